/*
 * Keeps the police car in a road-aligned frame under the player car's body and turns its contact
 * with the player into a respawn. PoliceCarManager parents it to the mount from mountUnder; each
 * physics step then re-pins that mount before the sideways follow, and lateUpdate pins it once
 * more. Once the police car is detached from the mount, the pinning stops.
 */
#include "hazards/police_car.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics.h"
#include "presentation/hit_feedback.h"
#include "run/level_manager.h"
#include "shell/sound_manager.h"
#include "vehicle/player_car.h"

#include <algorithm>
#include <cmath>

namespace lr {

PoliceCar* PoliceCar::instance = nullptr;

namespace {

constexpr float kTinyScale = 1e-6f;

// Guards the division in pinMount: one zero, tiny or non-finite axis rejects the whole scale.
bool usableScale(const Vec3& s) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(s[i]) || std::abs(s[i]) < kTinyScale) return false;
    return true;
}

}  // namespace

void PoliceCar::awake() { publishInstance(instance, this); }

void PoliceCar::onDestroy() { unpublishInstance(instance, this); }

void PoliceCar::start() { doFollowX = false; }

void PoliceCar::TryToHitPlayer() { doFollowX = false; }

void PoliceCar::setColliderEnabled(bool on) {
    Object* first = gameObject().child(0);
    Collider* c = first ? first->getComponent<Collider>() : nullptr;
    if (!c) {
        Log::info("PoliceCar collider is Null");
        return;
    }
    c->setEnabled(on);
}

Object& PoliceCar::mountUnder(Object& body) {
    Object* m = mount_.get();
    // A mount that is gone, being destroyed or under another body is replaced, so a new player car
    // body gets its own.
    if (!m || m->destroyPending() || m->parent() != &body) {
        m = &Object::create("PoliceCarMount", &body);
        mount_ = m;
    }
    pinMount();
    return *m;
}

void PoliceCar::pinMount() {
    Object* m = mount_.get();
    if (!m || !m->parent()) return;
    Transform& t = m->transform;
    t.setRotation(Quat(1, 0, 0, 0));
    // While the body is shrunk to nothing (a respawn), keep the last scale: the chase
    // shrinks with the car instead of blowing up.
    const Vec3 bodyScale = m->parent()->transform.lossyScale();
    // Cancels the body's scale so that local units are metres: a body scale of (2, 2, 4) gives the
    // mount (0.5, 0.5, 0.25).
    if (usableScale(bodyScale)) t.setLocalScale(Vec3(1) / bodyScale);
    // Returns to the body's origin first, then overrides world x alone, so y and z keep following
    // the body.
    t.setLocalPosition(Vec3(0));
    Vec3 p = t.position();
    p.x = kRoadCentreX;
    t.setPosition(p);
}

void PoliceCar::fixedUpdate() {
    // Pinning comes before the follow because moving the mount also carries the police car, its
    // child.
    if (transform().parent() && mount_.is(&transform().parent()->gameObject())) pinMount();
    if (!doFollowX) return;
    const PlayerCar* car = PlayerCar::instance;
    if (!car) return;
    Transform& t = transform();
    Vec3 p = t.position();
    // With a 0.02 s step and speed 1.2, f is 0.024, so a 3 m gap closes by 0.072 m; the clamp
    // stops a long step from overshooting.
    const float f = std::clamp(Time::deltaTime() * speed, 0.f, 1.f);
    p.x += (car->transform().position().x - p.x) * f;
    t.setPosition(p);
}

void PoliceCar::lateUpdate() {
    // The car's tweens and heading moved the body since the step; draw the chase where
    // the next step will find it.
    if (transform().parent() && mount_.is(&transform().parent()->gameObject())) pinMount();
}

void PoliceCar::onTriggerEnter(Collider& other) {
    if (!other.compareTag("Player")) return;
    if (HitFeedback* feedback = HitFeedback::instance) feedback->ShowCatch(other.transform().position());
    SoundManager::Vibrate(SoundManager::kCatchBuzz);
    if (LevelManager* run = LevelManager::instance) {
        run->ShakeCamera();
        run->Respawn();
    }
}

LR_REFLECT(PoliceCar, &PoliceCar::instance,
           field("doFollowX", &PoliceCar::doFollowX),
           field("speed", &PoliceCar::speed),
           op("TryToHitPlayer", &PoliceCar::TryToHitPlayer));

}  // namespace lr
