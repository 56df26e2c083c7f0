#pragma once
// The one shape of a scene template: scenes/ builds the look, game code holds the
// function and calls it whenever it needs a copy (a pickup, a shot, a pooled item).
#include "platform/core/object.h"

#include <functional>

namespace lr {

/// Makes one copy of a scene template under parent (null: a scene root) and returns it;
/// the copy lives until it, or its parent, is destroyed.
using ObjectTemplate = std::function<Object&(Object* parent)>;

}  // namespace lr
