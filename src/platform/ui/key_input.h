#pragma once
// Key presses from the window (arrow keys steer, Escape is Back), as events.
//
// A listener is held by the current engine. The owner of a listener removes it with
// remove(token) in its onDestroy, or registers with a guard (the listening component)
// so the listener is dropped by itself once the guard is destroyed.
#include "platform/core/handle.h"
#include "platform/ui/ui_event.h"

#include <functional>

namespace lr {

enum class Key { Left, Right, Back };

class KeyInput {
public:
    using Listener = std::function<void(Key, bool down)>;

    /// Registers a listener; with a guard, it is dropped once the guard is destroyed.
    static ListenerId onKey(Listener fn, const Entity* guard = nullptr);
    static void remove(ListenerId token);
    /// Delivers a press (down) or release; a repeated down while held is ignored, as is
    /// a release of a key not held.
    static void deliver(Key key, bool down);
    static bool isDown(Key key);
};

}  // namespace lr
