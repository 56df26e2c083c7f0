#include "menus/disable_me.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/tween/tween.h"

namespace lr {

DisableMe* DisableMe::instance = nullptr;

void DisableMe::awake() { publishInstance(instance, this); }
void DisableMe::onDestroy() { unpublishInstance(instance, this); }

void DisableMe::onEnable() {
    if (time < 0) {
        Log::info("DisableMe.time is {}; 0 used", time);
        time = 0;
    }
    // A tween, not a routine: the panel is usually this component's own object, and a
    // routine would die with it if something else hid it first.
    tween::timer(*this, time).onComplete([this] { killMe(); });
}

void DisableMe::killMe() {
    if (Object* p = panel.get()) p->setActive(false);
}

LR_REFLECT(DisableMe, &DisableMe::instance,
           field("panel", &DisableMe::panel),
           field("time", &DisableMe::time),
           op("killMe", &DisableMe::killMe));

}  // namespace lr
