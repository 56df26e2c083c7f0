#pragma once
// The check every word list the helicopter is given passes before use.
#include "hazards/heli_manager.h"

#include <vector>

namespace lr::word_list {

/// Upper-cases each word and drops, with a log line naming it, any empty word or one
/// with a character outside A-Z. Returns how many were dropped.
int validate(std::vector<Word>& words);

}  // namespace lr::word_list
