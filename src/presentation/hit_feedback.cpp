/*
 * Plays four kinds of sign through one pair of routines. Each public Show method hands show() its
 * scene-side Sign and its private Showing, which records the contact point relative to the car,
 * restarts the clock and plays the sound. update() then advances every running clock and lets
 * place() work out position, size and dissolve from the elapsed time alone. There is one slot per
 * kind, so a second hit of the same kind restarts its sign, while different kinds can show
 * together.
 */
#include "presentation/hit_feedback.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/render/render.h"
#include "shell/sound_manager.h"

#include <algorithm>
#include <string>

namespace lr {

HitFeedback* HitFeedback::instance = nullptr;

namespace {

// With SignSeconds at 1.2 the dissolve runs from 0.8 s to the end.
constexpr float kFadeShare = 1.f / 3;

Visual* wordOf(const HitFeedback::Sign& sign) {
    Object* o = sign.look.get();
    return o ? o->getComponent<Visual>() : nullptr;
}

void playSound(const ClipRef& clip) {
    if (!clip) return;
    if (SoundManager* sound = SoundManager::instance) sound->PlayClip(clip);
}

}  // namespace

void HitFeedback::awake() { publishInstance(instance, this); }

void HitFeedback::onDestroy() { unpublishInstance(instance, this); }

void HitFeedback::ShowCatch(const Vec3& at) { show(CatchSign, catch_, at); }

void HitFeedback::ShowTrainHit(const Vec3& at) { show(TrainHitSign, train_, at); }

void HitFeedback::ShowCrash(const Vec3& at) { show(CrashSign, crash_, at); }

void HitFeedback::ShowCoinsLost(int count, const Vec3& at) {
    if (count <= 0) return;
    // Written before show() activates the sign, so it never appears with the previous count.
    if (Visual* word = wordOf(CoinsLostSign)) word->label = "-" + std::to_string(count);
    show(CoinsLostSign, coins_, at);
}

void HitFeedback::show(const Sign& sign, Showing& state, const Vec3& at) {
    Object* look = sign.look.get();
    // A sign with no look is skipped whole, its sound included.
    if (!look) return;
    const Object* car = Car.get();
    // Stored relative to the car so the sign can ride along; with no car the offset is the world
    // position itself, and place() reads it the same way.
    state.offset = car ? at - car->transform.position() : at;
    state.time = 0;
    state.on = true;
    // Shown again from the start, as effects are replayed.
    look->setActive(false);
    look->setActive(true);
    // Placed at once, so the sign does not appear for a frame where its last showing ended. The
    // state's address tells the coins apart, the only kind that flies aside.
    place(sign, state, &state == &coins_ ? CoinsFlyAside : 0);
    playSound(sign.sound);
}

// Beside the car where it was shown, risen and grown by how far its time has run, and
// dissolving over the last part of it.
void HitFeedback::place(const Sign& sign, Showing& state, float aside) {
    Object* look = sign.look.get();
    if (!look) return;
    // The floor keeps the division below valid when SignSeconds is 0 or negative.
    const float seconds = std::max(SignSeconds, 0.01f);
    const float t = std::clamp(state.time / seconds, 0.f, 1.f);
    // Halfway through, at t 0.5, the rise is already 0.75.
    const float rise = 1 - (1 - t) * (1 - t);  // quick at first, settling
    const Object* car = Car.get();
    const Vec3 base = car ? car->transform.position() + state.offset : state.offset;
    // With the default lift and rise of 2.5 each, a rise share of 0.75 puts the word 2.5 + 1.875 =
    // 4.375 above the contact.
    const float up = (sign.lift < 0 ? SignLift : sign.lift) + SignRise * rise;
    look->transform.setPosition(base + Vec3(aside * rise, up, 0));
    // The burst (the sign's children) stays at the contact and swells there.
    const float grow = BurstStartScale + (1 - BurstStartScale) * rise;
    for (Object* part : look->children()) {
        // Undoes the parent's height, which holds the burst at the contact as long as look itself
        // is neither turned nor scaled.
        if (sign.burstStays) part->transform.setLocalPosition(Vec3(0, -up, 0));
        // From a start scale of 0.5, a rise share of 0.75 gives 0.875.
        part->transform.setLocalScale(Vec3(grow));
    }
    // The amount is 0 until the last third, so a replay also clears the dissolve left by the
    // previous showing; at t 5/6 it is 0.5.
    if (Visual* word = look->getComponent<Visual>())
        if (word->sharedMaterial)
            word->sharedMaterial->setFloat("_DissolveAmount",
                                           std::clamp((t - (1 - kFadeShare)) / kFadeShare, 0.f, 1.f));
}

void HitFeedback::update() {
    const float dt = Time::deltaTime();
    const std::pair<const Sign*, Showing*> signs[] = {
        {&CatchSign, &catch_}, {&TrainHitSign, &train_}, {&CrashSign, &crash_}, {&CoinsLostSign, &coins_}};
    for (auto [sign, state] : signs) {
        if (!state->on) continue;
        state->time += dt;
        // Placed before the end is checked, so the last step leaves the sign fully risen and
        // dissolved.
        place(*sign, *state, state == &coins_ ? CoinsFlyAside : 0);
        if (state->time >= SignSeconds) {
            state->on = false;
            if (Object* look = sign->look.get()) look->setActive(false);
        }
    }
}

LR_REFLECT(HitFeedback, &HitFeedback::instance,
           field("Car", &HitFeedback::Car),
           field("SignSeconds", &HitFeedback::SignSeconds),
           field("SignLift", &HitFeedback::SignLift),
           field("SignRise", &HitFeedback::SignRise),
           field("CoinsFlyAside", &HitFeedback::CoinsFlyAside),
           field("BurstStartScale", &HitFeedback::BurstStartScale),
           op("ShowCatch", &HitFeedback::ShowCatch),
           op("ShowTrainHit", &HitFeedback::ShowTrainHit),
           op("ShowCrash", &HitFeedback::ShowCrash),
           op("ShowCoinsLost", &HitFeedback::ShowCoinsLost));

}  // namespace lr
