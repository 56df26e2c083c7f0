#pragma once
// The autopilot: a player made of code. It drives the run through the lane buttons and
// the taps a player has, reading the road to decide, and can play a whole session of
// runs (one level, endless runs for a span of game time, or the campaign for several
// seeds), printing a summary per run and, for the campaign, a table at the end.
//
// It is an engine system acting at the start of every frame, so the same code plays
// headless and in the window. Frames: whatever the loop ticks; headless ticks are one
// physics step long.
#include "app/detail/autopilot_choice.h"
#include "app/detail/autopilot_hands.h"
#include "app/detail/autopilot_report.h"
#include "app/detail/autopilot_world.h"
#include "platform/core/engine.h"

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace lr {

struct AutoplayPlan {
    enum class Mode { Level, Endless, AllLevels };
    Mode mode = Mode::Level;
    /// Mode::Level: the campaign level 1..40.
    int level = 1;
    /// Mode::Endless: runs follow one another until this many minutes of game time (the
    /// runs' clocks) have passed; 0 plays one run of kSingleEndlessMinutes. Once the time
    /// is up the autopilot leaves the fuel cans on the road, so the game ends the run.
    double minutes = 0;
    static constexpr double kSingleEndlessMinutes = 5;
    /// One pass per seed (Mode::AllLevels plays every level for each); a run reseeds the
    /// world's random source as its scene is built.
    std::vector<std::uint64_t> seeds{1};
};

class Autopilot final : public EngineSystem {
public:
    /// Game seconds after which a run is given up (its result reads "failed").
    static constexpr float kRunTimeLimit = 1800;

    /// Plays (or stops playing) whatever run is on; the session, if any, is unaffected.
    void setPlaying(bool on);
    bool playing() const { return playing_; }
    /// Whether the autopilot ends a full-screen ad that stays up (on by default); off when
    /// a finger closes them with their own button (the --session measure).
    void setClosesAds(bool on) { closesAds_ = on; }

    /// Starts a session: the autopilot sets up the store, loads each run's scene once the
    /// menu is up, plays, and writes the summaries to `out`, which must outlive the
    /// session. With quitWhenDone the app is asked to quit at the end.
    void startSession(AutoplayPlan plan, std::ostream& out, bool quitWhenDone);
    /// The runs finished so far in this session.
    const std::vector<autopilot::RunSummary>& runs() const { return runs_; }

    int order() const override { return -50; }
    void beginFrame() override;
    void sceneUnloaded() override;

private:
    enum class Stage { Idle, WaitMenu, Launch, Starting, Playing, Leaving, Done };
    struct RunSlot {
        int level;  // 0: endless
        std::uint64_t seed;
    };

    void drive();
    void session();
    void launch();
    void watchRun();
    void finishRun(autopilot::RunResult result, bool timedOut);
    bool nextSlot();
    autopilot::Wants wantsOf(int level) const;

    bool playing_ = false;
    bool closesAds_ = true;
    autopilot::RoadReader reader_;
    autopilot::Hands hands_;
    autopilot::Wants wants_;
    int showingFrames_ = 0;
    bool wasTrapped_ = false;
    int lastDestroyed_ = 0;
    autopilot::RoadView road_;  // this frame's read when the car is off the road
    autopilot::RoadView lastView_;

    AutoplayPlan plan_;
    std::ostream* out_ = nullptr;
    bool quitWhenDone_ = false;
    Stage stage_ = Stage::Idle;
    std::vector<RunSlot> slots_;
    std::size_t slot_ = 0;
    double endlessSeconds_ = 0;
    int endlessRuns_ = 0;
    bool reseedPending_ = false;
    std::uint64_t pendingSeed_ = 0;
    bool sceneBuilt_ = false;
    bool sceneGone_ = false;
    autopilot::RunSummary current_;
    int adsAtStart_ = 0;
    bool carWasOnRoad_ = false;
    double leaveAt_ = 0;
    double wallStart_ = 0;
    std::vector<autopilot::RunSummary> runs_;
};

}  // namespace lr
