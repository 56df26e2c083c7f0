#include "app/autopilot_session.h"

#include "app/autopilot.h"
#include "app/screen_buttons.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/screen.h"
#include "platform/backends/software/software_renderer.h"
#include "platform/services/service_overlay.h"
#include "platform/ui/ui.h"
#include "run/ftue_manager.h"
#include "run/level_manager.h"
#include "scenes/scenes.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ostream>

namespace lr {
namespace {

/// Real seconds between two decisions of the finger: a player's pace, not a machine's.
constexpr double kFingerPace = 0.4;
constexpr double kWindowSeconds = 600;
/// The pause and the focus change come this far into their run (run clock, seconds).
constexpr float kPauseAt = 20;
constexpr double kPausedFor = 5;
constexpr float kLeaveAppAt = 35;
constexpr double kAwayFor = 8;

// The menu panels a trip home opens and leaves, each by its own button.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kMenuPanels{{
    {"MainPanel/ShopButton", "/ShopCloseButton"},
    {"MainPanel/SpinButton", "/backBnt"},
    {"/SettingsButton", "/CloseButton"},
    {"MainPanel/DailyButton", "/BackButton"},
}};

// Pop-ups a player dismisses before anything else on the screen beneath.
constexpr std::array<std::string_view, 13> kDismiss{
    "/RewardOkButton",     "/CongoCloseButton",   "/PromotionCloseButton",  "/RemoveAdCloseButton",
    "/NotEnoughCoinsOkButton", "/QuitNoButton",   "/CongratulatoryOkButton", "/PopCloseButton",
    "/RewardedOkButton",   "/SkipButton",         "/ContinueButton",        "/CollectButton",
    "/OkButton"};

// Panels that offer a rewarded video.
constexpr std::array<std::string_view, 3> kOffers{"DoubleGoldButton", "TwoXRewardPanel", "RemoveAdPanel"};

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

const char* formatWord(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::AppOpen: return "app-open";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    return "ad";
}

bool fullScreen(AdFormat f) { return f != AdFormat::Banner; }

}  // namespace

std::string formatSessionReport(const SessionRecord& r) {
    std::string out;
    const auto windows = static_cast<std::size_t>(std::max(1.0, std::ceil(r.seconds / kWindowSeconds - 0.01)));
    out += "session: full-screen ads as they opened (real seconds)\n";
    for (const auto& a : r.ads) out += fmt::format("  {:7.1f} s  {:<12} {}\n", a.at, formatWord(a.format), a.where);
    for (double t : r.deadEnds)
        out += fmt::format("  {:7.1f} s  a screen without a way on (the first clear's card), hidden by the measure\n", t);
    for (const std::string& line : r.stuck) out += "  stuck at " + line + "\n";
    out += fmt::format("levels cleared: {}; first clear at {}\n", r.clears.size(),
                       r.clears.empty() ? std::string("-") : fmt::format("{:.1f} s", r.clears.front()));
    out += "minutes    inter  app-open  rewarded  offers  closest gap  small banner  large banner\n";
    double prev = -1;
    std::size_t next = 0;
    for (std::size_t w = 0; w < windows; ++w) {
        const double from = static_cast<double>(w) * kWindowSeconds;
        const double to = std::min(r.seconds, from + kWindowSeconds);
        int inter = 0, open = 0, rewarded = 0;
        double gap = std::numeric_limits<double>::infinity();
        for (; next < r.ads.size() && r.ads[next].at < to + 1e-9; ++next) {
            const auto& a = r.ads[next];
            if (!fullScreen(a.format)) continue;
            inter += a.format == AdFormat::Interstitial;
            open += a.format == AdFormat::AppOpen;
            rewarded += a.format == AdFormat::Rewarded;
            if (prev >= 0) gap = std::min(gap, a.at - prev);
            prev = a.at;
        }
        const auto offers = std::count_if(r.offers.begin(), r.offers.end(),
                                          [&](double t) { return t >= from && t < to + 1e-9; });
        const double span = std::max(1e-9, to - from);
        const auto& banner = w < r.bannerSeconds.size() ? r.bannerSeconds[w] : std::array<double, 2>{0, 0};
        out += fmt::format("{:>3.0f}-{:<3.0f}  {:>6}  {:>8}  {:>8}  {:>6}  {:>11}  {:>11.0f}%  {:>11.0f}%\n", from / 60,
                           to / 60, inter, open, rewarded, offers,
                           std::isfinite(gap) ? fmt::format("{:.1f} s", gap) : std::string("-"),
                           100 * banner[0] / span, 100 * banner[1] / span);
    }
    return out;
}

void SessionPlayer::start(SessionPlan plan, std::ostream& out) {
    plan_ = plan;
    out_ = &out;
    record_ = {};
    start_ = -1;
    stage_ = Stage::Running;
    // Ads wait for their close button, and the dialogs for a finger, as on a phone.
    AdNetwork::setAutoClose(false);
    ServiceOverlay::install();
    Autopilot& pilot = Engine::current().system<Autopilot>();
    pilot.setClosesAds(false);
    pilot.setPlaying(true);
}

void SessionPlayer::beginFrame() {
    if (stage_ != Stage::Running) return;
    Engine& engine = Engine::current();
    const double now = engine.unscaledTime();
    if (start_ < 0) start_ = now;
    const double t = now - start_;
    measure(t, engine.unscaledDeltaTime());
    if (t >= nextDecision_) {
        nextDecision_ = t + kFingerPace;
        decide(t);
    }
    if (t >= plan_.minutes * 60) {
        record_.seconds = t;
        if (refocusAt_ >= 0) Application::notifyFocus(true);
        *out_ << formatSessionReport(record_);
        out_->flush();
        stage_ = Stage::Done;
        Application::quit();
    }
}

void SessionPlayer::measure(double now, double dt) {
    AdNetwork::info(info_);
    for (std::size_t f = 0; f < kAdFormatCount; ++f) {
        for (int k = shows_[f]; k < info_.shows[f]; ++k) {
            Engine& engine = Engine::current();
            std::string where = engine.activeSceneName();
            if (const LevelManager* run = LevelManager::instance)
                where += fmt::format(", run clock {:.0f} s", run->timeTookFloat);
            record_.ads.push_back({now, static_cast<AdFormat>(f), std::move(where)});
        }
        shows_[f] = info_.shows[f];
    }
    const auto window = static_cast<std::size_t>(now / kWindowSeconds);
    if (record_.bannerSeconds.size() <= window) record_.bannerSeconds.resize(window + 1, {0, 0});
    for (const BannerInfo& b : info_.banners)
        if (b.visible && b.hasAd) record_.bannerSeconds[window][b.size == AdSize::Kind::AnchoredAdaptive ? 0 : 1] += dt;

    if (now < nextOfferCheck_) return;
    nextOfferCheck_ = now + 0.25;
    std::vector<std::string> up;
    for (std::string_view name : kOffers)
        for (Object* o : Engine::current().findAll(std::string(name)))
            if (o->activeInHierarchy()) up.push_back(o->path());
    for (const std::string& p : up)
        if (std::find(offersUp_.begin(), offersUp_.end(), p) == offersUp_.end()) record_.offers.push_back(now);
    offersUp_ = std::move(up);
}

// Whether a finger could press o now (the touch itself is left to touchObject).
bool touchAllowed(const Object& o) {
    for (const ReachableButton& b : reachableButtons())
        if (b.object == &o) return true;
    return false;
}

bool SessionPlayer::press(Object* o) {
    if (!o) return false;
    // With LR_SESSION_SHOTS=DIR, the screen as the finger saw it before each touch.
    static const char* shots = std::getenv("LR_SESSION_SHOTS");
    if (shots && touchAllowed(*o)) {
        std::string error;
        const std::string file = fmt::format("{}/{:03}-{}.png", shots, ++shotCount_, o->name);
        if (!saveScreenshotPng(file, Screen::width(), Screen::height(), error)) Log::error("session: {}", error);
    }
    const TouchResult r = touchObject(*o);
    // With LR_SESSION_TRACE set, every touch that took goes to the error stream.
    static const bool trace = std::getenv("LR_SESSION_TRACE") != nullptr;
    if (trace && r.ok())
        std::fprintf(stderr, "%s\n", fmt::format("{:7.1f} s touch {}", Engine::current().unscaledTime(), r.hitPath).c_str());
    return r.ok();
}

bool SessionPlayer::touch(std::string_view ending) {
    for (const ReachableButton& b : reachableButtons())
        if (endsWith(b.path, ending)) return press(b.object);
    return false;
}

// A full-screen ad stays until its countdown has run, then its own close button ends it.
bool SessionPlayer::closeAd(double now) {
    if (!info_.showing) {
        adSince_ = -1;
        return false;
    }
    if (adSince_ < 0) adSince_ = now;
    const bool over = info_.showing->secondsLeft <= 0 || now - adSince_ > 30;
    if (over && ServiceOverlay::current()) press(ServiceOverlay::current()->closeButton());
    return true;
}

void SessionPlayer::decide(double now) {
    if (closeAd(now)) return;
    if (ServiceOverlay* overlay = ServiceOverlay::current()) {
        // Consent given only where the form asks (press refuses a hidden button).
        if (press(overlay->consentButton(true)) || press(overlay->reviewButton(0))) return;
    }
    const int scene = Engine::current().activeSceneIndex();
    if (scene == kSceneMainMenu) inMenu();
    else if (scene == kSceneGameplay) inRun(now);
}

void SessionPlayer::inMenu() {
    if (panelStep_ >= 0 && panelStep_ < static_cast<int>(kMenuPanels.size()) * 2) {
        const auto& [open, close] = kMenuPanels[static_cast<std::size_t>(panelStep_ / 2)];
        if (panelStep_ % 2 == 0) {
            panelStep_ += touch(open) ? 1 : 2;  // a panel the menu does not offer is skipped
        } else if (touch(close)) {
            ++panelStep_;
            closeTries_ = 0;
        } else {
            for (std::string_view d : kDismiss)
                if (touch(d)) return;
            // No way back in reach (something covers it): the phone's Back key, and in
            // the end the report names the panel that kept the player.
            if (++closeTries_ == 8) {
                std::string reach;
                for (const ReachableButton& b : reachableButtons()) reach += " " + b.path;
                record_.stuck.push_back(fmt::format("{:.1f} s: no {} in reach; reachable:{}", Engine::current().unscaledTime() - start_, close, reach));
                pressBack();
            } else if (closeTries_ > 16) {
                ++panelStep_;
                closeTries_ = 0;
            }
        }
        return;
    }
    panelStep_ = -1;
    for (std::string_view d : kDismiss)
        if (touch(d)) return;
    // On the level grid a player picks the newest level open to them (the grid shows
    // the others locked), then STARTs it.
    if (!levelPicked_) {
        const int open = Prefs::getInt(LevelManager::UNLOCKED_LEVELS_STR, 1);
        Object* newest = nullptr;
        int best = 0;
        for (const ReachableButton& b : reachableButtons()) {
            const auto slash = b.path.rfind("/Level");
            if (slash == std::string::npos || b.path.find("LevelsPanel/") == std::string::npos) continue;
            const std::string_view digits = std::string_view(b.path).substr(slash + 6);
            int n = 0;
            const auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
            if (ec == std::errc() && p == digits.data() + digits.size() && n > best && n <= open) {
                best = n;
                newest = b.object;
            }
        }
        // The row does not scroll under a finger, so a newer level past its visible part
        // is out of reach: the newest one in view is played instead.
        if (newest && press(newest)) {
            levelPicked_ = true;
            return;
        }
    }
    if (touch("LevelsPanel/StartButton")) {
        levelPicked_ = false;
        return;
    }
    if (campaignChosen_ && touch("ModesPanel/NextButton")) return;
    if (touch("ModesPanel/CampaignButton")) {
        campaignChosen_ = true;
        return;
    }
    if (touch("MainPanel/PlayButton")) campaignChosen_ = false;
}

void SessionPlayer::inRun(double now) {
    const LevelManager* run = LevelManager::instance;
    if (!run) return;
    if (refocusAt_ >= 0) {
        if (now >= refocusAt_) {
            Application::notifyFocus(true);
            refocusAt_ = -1;
        }
        return;  // away from the app: no finger on the screen
    }
    if (resumeAt_ >= 0) {
        if (now >= resumeAt_ && touch("PausePanel/ResumeButton")) resumeAt_ = -1;
        return;
    }
    for (std::string_view d : kDismiss)
        if (touch(d)) return;
    // The first clear's "WELL DONE" card of a first launch offers no button where a build
    // lacks its way on; a player could only end the app there. The measure hides it as
    // that way on would, and says so, so the session can go on.
    if (Object* card = run->FirstTimeTutorialCampaign.get();
        card && card->activeInHierarchy() && reachableButtons().empty()) {
        if (deadEndSince_ < 0) deadEndSince_ = now;
        if (now - deadEndSince_ >= 10) {
            card->setActive(false);
            record_.deadEnds.push_back(now);
            deadEndSince_ = -1;
        }
        return;
    }
    deadEndSince_ = -1;
    if (touch("/EnableCountDownButton")) return;
    if (const FTUEManager* tutorial = FTUEManager::instance) {
        const Object* right = tutorial->FTUEHAND1.get();
        const Object* left = tutorial->FTUEHAND2.get();
        if (right && right->activeInHierarchy() && touch("GameplayButtons/RightButton")) return;
        if (left && left->activeInHierarchy() && touch("GameplayButtons/LeftButton")) return;
    }
    if (touch(goHome_ ? "LevelClearPanel/HomeButton" : "LevelClearPanel/nextButton")) {
        record_.clears.push_back(now);
        const int c = ++clears_;
        if (goHome_) {
            goHome_ = false;
            panelStep_ = 0;
        }
        pauseDue_ = c % 4 == 1;
        focusDue_ = c % 4 == 2;
        goHome_ = c % 12 == 3;
        return;
    }
    if (touch("LevelFailPanel/RestartButton") || touch("LevelEndedPanel/RestartButton")) return;
    if (!run->isLevelCleared && pauseDue_ && run->timeTookFloat >= kPauseAt && touch("/pauseButton")) {
        pauseDue_ = false;
        resumeAt_ = now + kPausedFor;
        return;
    }
    if (!run->isLevelCleared && focusDue_ && run->timeTookFloat >= kLeaveAppAt) {
        focusDue_ = false;
        Application::notifyFocus(false);
        refocusAt_ = now + kAwayFor;
    }
}

}  // namespace lr
