#include "hazards/back_collision.h"

#include "hazards/detail/police_links.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "run/level_manager.h"
#include "shell/sound_manager.h"
#include "vehicle/player_car.h"

#include <cstdint>
#include <limits>
#include <string>

namespace lr {

namespace {

constexpr float kDefaultExplosionSeconds = 1.5f;
constexpr float kExplosionSize = 4;

void replay(Object& o) {
    o.setActive(false);
    o.setActive(true);
}

}  // namespace

void BackCollision::start() { canTrigger = true; }

Object* BackCollision::trafficCar() const { return gameObject().parent(); }

Rigidbody* BackCollision::body() const {
    Object* car = trafficCar();
    return car ? car->getComponent<Rigidbody>() : nullptr;
}

void BackCollision::onTriggerEnter(Collider& other) {
    if (!canTrigger) return;
    if (other.compareTag("Player")) {
        canTrigger = false;
        if (police_links::nitroRunning() || police_links::tankPowerOn()) ThrowCarInSky();
        else shove();
        if (Effect* sparks = BackCollisionSparks.get()) {
            replay(sparks->gameObject());
            // The effect's picture stays up once shown; put it away after one play.
            const Weak<Object> shown = &sparks->gameObject();
            tween::timer(*this, sparks->duration).onComplete([shown] {
                if (Object* o = shown.get()) o->setActive(false);
            });
        }
        if (SoundManager* sound = SoundManager::instance) sound->PlayAudio(kHitSound);
    } else if (other.compareTag("Bullet")) {
        ThrowCarInSky();
        other.gameObject().destroy();
    } else if (other.compareTag("Police")) {
        ThrowCarInSky();
    }
}

void BackCollision::shove() {
    countDestroyedCar();
    if (PlayerCar* car = PlayerCar::instance) car->ChangePlayerDirection();
    Object* car = trafficCar();
    Rigidbody* rb = body();
    if (rb) rb->setKinematic(true);
    const Weak<Rigidbody> held = rb;
    if (car) {
        Transform& t = car->transform;
        tween::moveZ(*this, t, t.position().z + kShoveAhead, kShoveSeconds).onComplete([this, held] {
            canTrigger = true;
            if (Rigidbody* b = held.get()) b->setKinematic(false);
        });
    }
    police_links::dropCoins();
}

void BackCollision::ThrowCarInSky() {
    if (Object* chute = Parchute.get()) replay(*chute);
    setCanopies(kCanopyShown);
    canTrigger = false;
    explodeHere();
    Rigidbody* rb = body();
    if (rb) rb->setKinematic(true);
    const Weak<Rigidbody> held = rb;
    if (Object* car = trafficCar()) {
        Transform* t = &car->transform;
        tween::moveY(*this, *t, t->position().y + kRise, kRiseSeconds).onComplete([this, t, held] {
            setCanopies(kCanopyShown);
            if (Rigidbody* b = held.get()) b->setKinematic(false);
            // The rise's target died with the car if the car is gone, so t is live here.
            tween::moveY(*this, *t, kRoadY, kFallSeconds).onComplete([this] {
                canTrigger = true;
                foldCanopies();
            });
        });
    }
    countDestroyedCar();
    if (SoundManager* sound = SoundManager::instance) sound->PlayAudioSimple(kThrownSound);
}

void BackCollision::setCanopies(const Vec3& scale) {
    Object* chute = Parchute.get();
    if (!chute) return;
    for (std::size_t i = 0; i < 2; ++i)
        if (Object* half = chute->child(i)) half->transform.setLocalScale(scale);
}

void BackCollision::foldCanopies() {
    Object* chute = Parchute.get();
    if (!chute) return;
    for (std::size_t i = 0; i < 2; ++i)
        if (Object* half = chute->child(i)) tween::scale(*this, half->transform, kCanopyFolded, kFoldSeconds);
}

void BackCollision::countDestroyedCar() {
    LevelManager* run = LevelManager::instance;
    if (!run) return;
    if (run->DestroyedCars < std::numeric_limits<int>::max()) ++run->DestroyedCars;
    if (UiText* text = run->destoryedCarsText.get()) text->text = std::to_string(run->DestroyedCars);
}

// A copy of the run's explosion template where the trigger is, gone once it has played.
void BackCollision::explodeHere() {
    const LevelManager* run = LevelManager::instance;
    const Object* tmpl = run ? run->ExplosionFireParticles.get() : nullptr;
    if (!tmpl) return;
    Object& copy = Object::create(tmpl->name, tmpl->parent());
    copy.tag = tmpl->tag;
    copy.transform.setPosition(transform().position());
    copy.transform.setLocalRotation(tmpl->transform.localRotation());
    copy.transform.setLocalScale(tmpl->transform.localScale());
    float seconds = kDefaultExplosionSeconds;
    if (const Effect* e = tmpl->getComponent<Effect>()) seconds = e->duration;
    auto& effect = copy.addComponent<Effect>();
    effect.duration = seconds;
    auto& look = copy.addComponent<Visual>();
    if (const Visual* v = tmpl->getComponent<Visual>()) {
        look.color = v->color;
        look.size = v->size;
        look.label = v->label;
        look.shape = v->shape;
    } else {
        look.color = {1, 0.45f, 0.1f, 0.9f};
        look.size = Vec3(kExplosionSize, kExplosionSize * 0.5f, kExplosionSize);
        look.label = "BOOM";
    }
    copy.destroy(seconds > 0 ? seconds : kDefaultExplosionSeconds);
}

LR_REFLECT(BackCollision, nullptr,
           field("canTrigger", &BackCollision::canTrigger),
           field("Parchute", &BackCollision::Parchute),
           field("BackCollisionSparks", &BackCollision::BackCollisionSparks),
           op("ThrowCarInSky", &BackCollision::ThrowCarInSky));

}  // namespace lr
