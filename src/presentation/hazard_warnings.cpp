/*
 * Runs one small state machine per hazard: hidden, showing ahead of a send, and showing after it.
 * start() hooks the hazard managers so that each send reaches Sent(), which raises a missing sign
 * and stamps the send time. update() compares the clock with the schedule every frame and moves
 * each warning on through show() and hide(), and the stamp in sentAt decides which rule takes a
 * sign down. Managers must have published their instances before start() runs, or their sends go
 * unheard.
 */
#include "presentation/hazard_warnings.h"

#include "hazards/heli_manager.h"
#include "hazards/police_car_manager.h"
#include "hazards/train_manager.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "shell/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace lr {

HazardWarnings* HazardWarnings::instance = nullptr;

namespace {

// Only the set matters here, not the order, since of() finds a warning by the enum's own value. A
// new kind needs kCount raised too, as it also sizes the warnings array.
constexpr std::array<ScheduledHazard, HazardWarnings::kCount> kKinds{
    ScheduledHazard::Helicopter, ScheduledHazard::Train, ScheduledHazard::PoliceCar};

// The sign beats a little while it is up, three times a second, so it catches the eye.
constexpr float kPulseHz = 3;
// The scale swings between 0.94 and 1.06.
constexpr float kPulseDepth = 0.06f;
// Infinity survives adding the reach and taking off the lead, so with no send coming "now >=
// warnAt" stays false and "now < warnAt" true: no sign is raised ahead of a send, and one still
// waiting for its send is taken down.
constexpr float kNever = std::numeric_limits<float>::infinity();

// Whether the hazard exists in this scene and would take a send now.
bool couldCome(ScheduledHazard kind) {
    switch (kind) {
        case ScheduledHazard::Helicopter: return HeliManager::instance && HeliManager::instance->hasWordsLeft();
        case ScheduledHazard::Train: return TrainManager::instance != nullptr;
        case ScheduledHazard::PoliceCar: return PoliceCarManager::instance != nullptr;
    }
    return false;
}

}  // namespace

float HazardWarnings::reachSeconds(ScheduledHazard kind) {
    switch (kind) {
        case ScheduledHazard::PoliceCar: return PoliceCarManager::kApproachSeconds;
        case ScheduledHazard::Train: {
            const TrainManager* trains = TrainManager::instance;
            const float t = trains ? trains->trackToTrainTime : 0;
            // A NaN let through would make every comparison in update() false, and a sign whose
            // send had begun would never be hidden.
            return std::isfinite(t) ? std::max(t, 0.f) : 0.f;
        }
        // It may be parked anywhere, even in view: it can show from its send on.
        case ScheduledHazard::Helicopter: return 0;
    }
    return 0;
}

void HazardWarnings::awake() { publishInstance(instance, this); }

void HazardWarnings::onDestroy() { unpublishInstance(instance, this); }

void HazardWarnings::start() {
    // The hooks live in the managers and may be called after this component is gone, so they hold
    // it weakly and then do nothing.
    const Weak<HazardWarnings> self = this;
    auto hook = [self](ScheduledHazard kind) {
        return [self, kind] {
            if (HazardWarnings* w = self.get()) w->Sent(kind);
        };
    };
    // Assigning replaces whatever onSent held before.
    if (PoliceCarManager* police = PoliceCarManager::instance) police->onSent = hook(ScheduledHazard::PoliceCar);
    if (TrainManager* trains = TrainManager::instance) trains->onSent = hook(ScheduledHazard::Train);
    if (HeliManager* heli = HeliManager::instance) heli->onSent = hook(ScheduledHazard::Helicopter);
    // Signs may be left active in the scene, so all start hidden.
    for (Warning& w : warnings) {
        w.showing = false;
        w.sentAt.reset();
        if (Object* s = w.sign.get()) s->setActive(false);
    }
}

void HazardWarnings::Sent(ScheduledHazard kind) {
    Warning& w = of(kind);
    const float now = Time::time();
    // A sign already up keeps its start time and is not sounded or counted again.
    if (!w.showing) show(w, now);
    // Must follow show(), which clears sentAt. A further send while the sign is up moves the stamp
    // and so extends the stay.
    w.sentAt = now;
}

void HazardWarnings::show(Warning& w, float now) {
    w.showing = true;
    w.shownAt = now;
    w.sentAt.reset();
    ++w.count;
    if (Object* s = w.sign.get()) s->setActive(true);
    if (w.sound)
        if (SoundManager* sounds = SoundManager::instance) sounds->PlayClip(w.sound);
}

void HazardWarnings::hide(Warning& w) {
    w.showing = false;
    w.sentAt.reset();
    if (Object* s = w.sign.get()) {
        // Puts back the full size, since the pulse may have stopped at any point of its beat.
        s->transform.setLocalScale(Vec3(1));
        s->setActive(false);
    }
}

void HazardWarnings::pulse(Warning& w, float now) {
    Object* s = w.sign.get();
    if (!s) return;
    // Timed from the moment the sign came up, so each beat begins at normal size and first peaks
    // at 1.06 after 1/12 s.
    const float beat = std::sin((now - w.shownAt) * kPulseHz * 2 * std::numbers::pi_v<float>);
    s->transform.setLocalScale(Vec3(1 + kPulseDepth * beat, 1 + kPulseDepth * beat, 1));
}

void HazardWarnings::update() {
    const float now = Time::time();
    const ItemsSpawnManager* schedule = ItemsSpawnManager::instance;
    for (ScheduledHazard kind : kKinds) {
        Warning& w = of(kind);
        // With a lead of 2 s and a send due at 30, a helicopter (reach 0) is warned of at 28 and a
        // train with a reach of 1.5 s at 29.5. Where the reach is longer than the lead, the send
        // itself comes first and Sent() raises the sign.
        const float reach = reachSeconds(kind);
        // When the warning of the next send is due; never when none is coming.
        const float warnAt = schedule ? schedule->nextCallOutTime(kind).value_or(kNever) + reach - LeadSeconds : kNever;
        if (w.showing && w.sentAt) {
            // Once the send has begun the schedule no longer matters: a send at 30 with a reach of
            // 1.5 and a hold of 1.5 hides the sign at 33.
            if (now >= *w.sentAt + reach + HoldSeconds) hide(w);
        } else if (w.showing) {
            // The send it warned of went by without a hazard (refused, switched off, the
            // run over): the sign goes until the next one is near.
            if (now < warnAt) hide(w);
        } else if (now >= warnAt && couldCome(kind)) {
            // couldCome() is asked only before raising a sign, so a sign already up does not go
            // down because its answer changed.
            show(w, now);
        }
        // Comes after the state changes, so a sign hidden this frame keeps the scale hide()
        // restored.
        if (w.showing) pulse(w, now);
    }
}

LR_REFLECT(HazardWarnings, &HazardWarnings::instance,
           field("LeadSeconds", &HazardWarnings::LeadSeconds),
           field("HoldSeconds", &HazardWarnings::HoldSeconds),
           property<bool, HazardWarnings>(
               "policeWarning", [](HazardWarnings& h) { return h.of(ScheduledHazard::PoliceCar).showing; }, nullptr),
           property<bool, HazardWarnings>(
               "trainWarning", [](HazardWarnings& h) { return h.of(ScheduledHazard::Train).showing; }, nullptr),
           property<bool, HazardWarnings>(
               "heliWarning", [](HazardWarnings& h) { return h.of(ScheduledHazard::Helicopter).showing; }, nullptr),
           property<int, HazardWarnings>(
               "warningsShown",
               [](HazardWarnings& h) {
                   // Counts warnings begun, not signs now up; start() does not reset them.
                   int n = 0;
                   for (const auto& w : h.warnings) n += w.count;
                   return n;
               },
               nullptr));

}  // namespace lr
