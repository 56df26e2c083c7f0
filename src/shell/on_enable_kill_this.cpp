#include "shell/on_enable_kill_this.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace lr {

namespace {
// The object's own components do not count: only its children's, depth first, skipping
// switched-off branches. Walked by hand because during an activation the children's
// in-hierarchy state is not settled yet.
Animator* firstChildAnimator(const Object& o) {
    for (const Object* child : o.children()) {
        if (!child->activeSelf()) continue;
        if (Animator* a = child->getComponent<Animator>()) return a;
        if (Animator* a = firstChildAnimator(*child)) return a;
    }
    return nullptr;
}
}  // namespace

void OnEnableKillThis::onEnable() {
    Animator* a = firstChildAnimator(gameObject());
    childAnimator = Weak<Animator>(a);
    if (a) a->speed = 0;  // stepped by hand below, on the real clock
    animationTime = 0;
    if (a) a->play("loading", 0);
    startRoutine(showThenHide());
}

Routine OnEnableKillThis::showThenHide() {
    float elapsed = 0;
    while (elapsed < kShowSeconds) {
        const float dt = Time::unscaledDeltaTime();
        if (Animator* a = childAnimator.get()) {
            const float length = a->firstClipLength();
            if (length > 0) animationTime += dt / length;
            a->play("loading", animationTime);
        }
        elapsed += dt;
        co_await nextFrame();
    }
    gameObject().setActive(false);
}

LR_REFLECT(OnEnableKillThis, nullptr,
           field("childAnimator", &OnEnableKillThis::childAnimator),
           field("animationTime", &OnEnableKillThis::animationTime));

}  // namespace lr
