/*
 * Carries a shot forward one physics step at a time, until its first collision or the end of its
 * lifetime destroys it.
 */
#include "hazards/bullet.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics.h"

namespace lr {

void Bullet::awake() {
    // A body assigned beforehand is kept; otherwise the object's own is used.
    if (rg.empty()) rg = getComponent<Rigidbody>();
    gameObject().destroy(kLifetime);
}

void Bullet::fixedUpdate() {
    Rigidbody* body = rg.get();
    if (!body) return;
    body->movePosition(body->position() + Vec3(0, 0, Time::deltaTime() * BulletSpeed));
}

void Bullet::onCollisionEnter(const Collision&) { gameObject().destroy(); }

LR_REFLECT(Bullet, nullptr, field("BulletSpeed", &Bullet::BulletSpeed), field("rg", &Bullet::rg));

}  // namespace lr
