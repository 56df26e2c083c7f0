#include "vehicle/magnet_sphere.h"

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "presentation/rotate_around.h"
#include "vehicle/coin.h"

namespace lr {

void MagnetSphere::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Coin")) return;
    Coin* coin = other.getComponent<Coin>();
    if (!coin) return;
    coin->moveTowardsPlayer = true;
    Log::info("<color=Yellow>COIN TRIGGERED: </color>{}", other.gameObject().name);
}

namespace {

constexpr Rgba kField{0.75f, 0.35f, 1, 0.35f};

// A slowly turning violet ring on the road around the car while the magnet pulls: two
// squares of flats at 45 degrees. The volume rides in the car's frame, so the ring
// undoes the car's turn and scale to lie flat in metres.
void addMagnetField(Object& volume) {
    if (volume.find("MagnetField")) return;
    const Vec3 s = volume.transform.lossyScale();
    const float k = s.x > 0 ? 1 / s.x : 1;
    Object& field = Object::create("MagnetField", &volume);
    field.transform.setLocalEulerAngles({90, 0, 0});
    field.transform.setLocalScale(Vec3(k));
    field.addComponent<RotateAround>().eular = Vec3(0, 45, 0);
    constexpr float r = 3.2f, w = 0.18f;
    for (float turn : {0.f, 45.f}) {
        Object& square = Object::create("Ring", &field);
        square.transform.setLocalPosition({0, 0.05f, 0});
        square.transform.setLocalEulerAngles({0, turn, 0});
        for (float side : {-1.f, 1.f})
            for (int axis = 0; axis < 2; ++axis) {
                Object& bar = Object::create("Bar", &square);
                bar.transform.setLocalPosition(axis == 0 ? Vec3(side * r, 0, 0) : Vec3(0, 0, side * r));
                auto& v = bar.addComponent<Visual>();
                v.shape = VisualShape::Flat;
                v.color = kField;
                v.size = axis == 0 ? Vec3(w, 0, 2 * r * 0.83f) : Vec3(2 * r * 0.83f, 0, w);
            }
    }
}

}  // namespace

void attachMagnetSphere(Object& magnetVolume) {
    if (!magnetVolume.getComponent<MagnetSphere>()) magnetVolume.addComponent<MagnetSphere>();
    addMagnetField(magnetVolume);
}

}  // namespace lr
