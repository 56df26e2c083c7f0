/*
 * Resets local x to 0 on every fixed step and, separately, hands out small random numbers.
 */
#include "presentation/fix_x_position.h"

#include "platform/core/reflect.h"

namespace lr {

FixXPosition* FixXPosition::instance = nullptr;

// Seeding takes one number from the global generator, so the order in which components are built
// affects their sequences.
FixXPosition::FixXPosition() : rand(Random::global().nextU64()) {}

int FixXPosition::GetRandomUniquenumber() { return rand.range(0, 5); }

void FixXPosition::awake() { publishInstance(instance, this); }
void FixXPosition::onDestroy() { unpublishInstance(instance, this); }

void FixXPosition::fixedUpdate() {
    Vec3 p = transform().localPosition();
    p.x = 0;
    transform().setLocalPosition(p);
}

LR_REFLECT(FixXPosition, &FixXPosition::instance, op("GetRandomUniquenumber", &FixXPosition::GetRandomUniquenumber));

}  // namespace lr
