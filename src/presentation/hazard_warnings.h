#pragma once
// The run's warnings of the hazards that cost a respawn or come from off screen: the
// police car, the train and the helicopter. Each gets a sign at the screen edge it comes
// from and a sound, LeadSeconds before the earliest moment it can touch the car (police
// car, train) or come into view (helicopter), read from the schedule's next-send times.
// A send nobody could see coming (one due at once, or asked for from outside the
// schedule) is warned of as it happens. It only reads the schedule and the hazards.
//
// Clock: scaled game time, the schedule's own; a pause holds the signs where they are.
#include "platform/audio/audio.h"
#include "platform/core/object.h"
#include "run/items_spawn_manager.h"

#include <array>
#include <optional>
#include <string_view>

namespace lr {

class HazardWarnings final : public Component {
public:
    static HazardWarnings* instance;
    static constexpr int kCount = 3;

    /// One hazard's sign, sound and state.
    struct Warning {
        /// The sign; shown (active) only while it warns.
        Weak<Object> sign;
        /// Played once as the warning begins; none plays nothing.
        ClipRef sound;
        /// Game time the sign came up.
        float shownAt = 0;
        /// Game time of the send it warns of, once that send has begun.
        std::optional<float> sentAt;
        bool showing = false;
        /// Warnings begun in this scene (the driver and tests read it).
        int count = 0;
    };

    /// Seconds of warning before the earliest moment a hazard can touch the car or come
    /// into view; a frame's lateness still leaves more than 1.5 s.
    float LeadSeconds = 2;
    /// Seconds a sign stays once its hazard can first reach the car.
    float HoldSeconds = 1.5f;

    /// By ScheduledHazard: helicopter, train, police car.
    std::array<Warning, kCount> warnings;

    Warning& of(ScheduledHazard kind) { return warnings[static_cast<std::size_t>(kind)]; }
    const Warning& of(ScheduledHazard kind) const { return warnings[static_cast<std::size_t>(kind)]; }
    /// Seconds from a send to the earliest moment its hazard can touch the car (police
    /// car: the approach; train: the track's warning time) or be seen (helicopter: at once).
    static float reachSeconds(ScheduledHazard kind);

    /// A send of kind has begun: its warning, if none is up, comes at once.
    void Sent(ScheduledHazard kind);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "HazardWarnings"; }

private:
    void show(Warning& w, float now);
    void hide(Warning& w);
    void pulse(Warning& w, float now);
};

}  // namespace lr
