#pragma once
// The ad-load measure: a new player's session played through the front door. From a
// fresh store it goes through the menus by touch (hit-tested, at the button's centre),
// plays campaign levels in a row with the autopilot at the wheel, pauses now and then,
// leaves the app and comes back, takes a trip home through the menu panels, and closes
// every full-screen ad with its own close button once its countdown has run. Meanwhile
// it logs each full-screen ad as it opens and the time each banner is on screen, and at
// the end prints them per 10 minutes of real session time.
#include "platform/core/engine.h"
#include "platform/services/ad_network.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

struct SessionPlan {
    /// Real minutes of session; the report cuts them into 10-minute windows.
    double minutes = 10;
    std::uint64_t seed = 1;
};

/// What the session met: every full-screen ad that opened and the banners' screen time.
struct SessionRecord {
    struct AdOpen {
        double at = 0;  // real seconds since the session started
        AdFormat format = AdFormat::Interstitial;
        std::string where;  // the scene, and the panel for context
    };
    std::vector<AdOpen> ads;
    std::vector<double> offers;     // times a rewarded offer came on screen
    std::vector<double> clears;     // times a level was cleared
    std::vector<double> deadEnds;   // times the measure had to hide a screen without a way on
    std::vector<std::string> stuck; // a panel whose way back was out of reach
    double seconds = 0;
    /// Per 10-minute window: seconds the small and the large banner were on screen.
    std::vector<std::array<double, 2>> bannerSeconds;
};

/// The per-window table and the timeline, as --session prints them.
std::string formatSessionReport(const SessionRecord& r);

class SessionPlayer final : public EngineSystem {
public:
    /// Starts the session at the splash; writes the report to out (which must outlive the
    /// session) and asks the app to quit at the end.
    void start(SessionPlan plan, std::ostream& out);
    bool done() const { return stage_ == Stage::Done; }
    const SessionRecord& record() const { return record_; }

    /// After the autopilot, so its hands have acted when the finger decides.
    int order() const override { return -40; }
    void beginFrame() override;

private:
    enum class Stage { Idle, Running, Done };

    void measure(double now, double dt);
    void decide(double now);
    void inMenu();
    void inRun(double now);
    bool closeAd(double now);
    bool touch(std::string_view ending);
    bool press(Object* o);

    SessionPlan plan_;
    std::ostream* out_ = nullptr;
    Stage stage_ = Stage::Idle;
    SessionRecord record_;
    double start_ = -1;
    double nextDecision_ = 0;
    std::array<int, kAdFormatCount> shows_{};
    AdNetworkInfo info_;
    std::vector<std::string> offersUp_;
    double nextOfferCheck_ = 0;
    double adSince_ = -1;
    double deadEndSince_ = -1;

    // The player's plan as the session goes.
    int clears_ = 0;
    bool campaignChosen_ = false;
    bool levelPicked_ = false;
    int closeTries_ = 0;
    int shotCount_ = 0;
    int panelStep_ = -1;        // >= 0 while walking the menu panels on a trip home
    bool goHome_ = false;       // the next clear goes home instead of NEXT
    bool pauseDue_ = false;     // this level pauses once
    double resumeAt_ = -1;
    bool focusDue_ = false;     // this level loses the focus once
    double refocusAt_ = -1;
};

}  // namespace lr
