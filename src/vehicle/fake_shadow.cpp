/*
 * Copies the target's x, z and heading to the shadow each physics step, at a fixed height, and
 * plays the shrink and regrowth of a jump on request.
 */
#include "vehicle/fake_shadow.h"

#include "platform/core/reflect.h"
#include "platform/tween/tween.h"

namespace lr {

FakeShadow* FakeShadow::instance = nullptr;

void FakeShadow::awake() { publishInstance(instance, this); }

void FakeShadow::onDestroy() { unpublishInstance(instance, this); }

void FakeShadow::start() { orignalScale = transform().localScale(); }

void FakeShadow::fixedUpdate() {
    const Object* target = Target.get();
    if (!target) return;
    const Vec3 p = target->transform.localPosition();
    transform().setLocalPosition({p.x, kHeight, p.z});
    transform().setLocalEulerAngles({0, target->transform.localEulerAngles().y, 0});
}

// The shrink goes to a tenth of the scale at the call, but the regrowth goes to the scale recorded
// in start(), so the size reached at the end does not depend on the size at the call.
void FakeShadow::FakeJumpShadow() {
    Transform& t = transform();
    tween::sequence(*this)
        .append(tween::scale(*this, t, t.localScale() * 0.1f, 1))
        .append(tween::scale(*this, t, orignalScale, 0.5f));
}

LR_REFLECT(FakeShadow, &FakeShadow::instance,
           field("Target", &FakeShadow::Target),
           field("orignalScale", &FakeShadow::orignalScale),
           op("FakeJumpShadow", &FakeShadow::FakeJumpShadow));

}  // namespace lr
