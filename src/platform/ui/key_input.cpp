// Keys from the window, delivered to listeners held by the current engine.
#include "platform/core/log.h"
#include "platform/ui/detail/ui_system.h"

namespace lr {
namespace {

int indexOf(Key k) {
    const int i = static_cast<int>(k);
    return i >= 0 && i < 3 ? i : -1;
}

}  // namespace

ListenerId KeyInput::onKey(Listener fn, const Entity* guard) {
    return detail::uiSystem().keys.addListener(std::move(fn), guard);
}

void KeyInput::remove(ListenerId token) { detail::uiSystem().keys.removeListener(token); }

void KeyInput::deliver(Key key, bool down) {
    const int i = indexOf(key);
    if (i < 0) {
        Log::warning("KeyInput: key {} is not known; ignored", static_cast<int>(key));
        return;
    }
    auto& sys = detail::uiSystem();
    if (sys.keyDown[i] == down) return;  // auto-repeat, or a release of a key never pressed
    sys.keyDown[i] = down;
    sys.keys.invoke(key, down);
}

bool KeyInput::isDown(Key key) {
    const int i = indexOf(key);
    return i >= 0 && detail::uiSystem().keyDown[i];
}

}  // namespace lr
