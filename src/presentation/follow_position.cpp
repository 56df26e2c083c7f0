/*
 * Copies the target's position plus the offset each frame, with no easing.
 */
#include "presentation/follow_position.h"

#include "platform/core/reflect.h"

namespace lr {

FollowPosition* FollowPosition::instance = nullptr;

void FollowPosition::awake() { publishInstance(instance, this); }
void FollowPosition::onDestroy() { unpublishInstance(instance, this); }

void FollowPosition::update() {
    // The offset is added in world axes, so it does not turn with the target. Without a target the
    // object stays where it is.
    if (const Object* t = target.get()) transform().setPosition(t->transform.position() + offset);
}

LR_REFLECT(FollowPosition, &FollowPosition::instance,
           field("target", &FollowPosition::target),
           field("offset", &FollowPosition::offset),
           field("SmoothTime", &FollowPosition::SmoothTime));

}  // namespace lr
