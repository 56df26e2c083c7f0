#include "app/autopilot.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/services/ad_network.h"
#include "run/detail/level_table.h"
#include "run/ftue_manager.h"
#include "run/level_manager.h"
#include "scenes/scenes.h"
#include "vehicle/coins_manager.h"
#include "vehicle/controller_manager.h"
#include "vehicle/nitro_manager.h"
#include "vehicle/player_car.h"
#include "platform/kits/racing.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <utility>

namespace lr {

namespace {

using namespace autopilot;

constexpr int kCampaign = 2;
constexpr int kEndless = 1;
/// Game seconds the end screen stays before the next run, so its ads get their turn.
constexpr double kLingerSeconds = 5;
/// Frames a full-screen ad may stay up before the autopilot closes it, as a player would.
constexpr int kAdPatienceFrames = 120;

int adsShown() {
    int n = 0;
    for (int s : AdNetwork::shows()) n += s;
    return n;
}

bool isUp(const Weak<Object>& o) {
    const Object* p = o.get();
    return p && p->activeInHierarchy();
}

// With LR_AUTOPILOT_TRACE set, what the car saw around it when something happened goes
// to the error stream (kind, lane, metres ahead, km/h of each thing), for tuning.
void trace(const char* what, float runSeconds, const RoadView& v) {
    static const bool on = std::getenv("LR_AUTOPILOT_TRACE") != nullptr;
    if (!on) return;
    std::string near;
    for (const Thing& t : v.things)
        if (t.ahead > -8 && t.ahead < 25)
            near += fmt::format(" [kind {} lane {} ahead {:.1f} speed {:.0f}]", static_cast<int>(t.kind), t.lane, t.ahead,
                                t.speedKmh);
    std::fprintf(stderr, "%s\n",
                 fmt::format("{} at {:.1f} s: lane {} body {} speed {:.0f}:{}", what, runSeconds, v.lane, v.bodyLane,
                             v.speedKmh, near)
                     .c_str());
}

// The lane step a tutorial prompt on screen asks for: +1 for its right hand, -1 for its
// left one, 0 when no prompt is up.
int tutorialPrompt() {
    const FTUEManager* ftue = FTUEManager::instance;
    if (!ftue) return 0;
    if (isUp(ftue->FTUEHAND2)) return -1;
    if (isUp(ftue->FTUEHAND1)) return 1;
    return 0;
}

double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void Autopilot::setPlaying(bool on) {
    if (!on) hands_.letGo();
    playing_ = on;
}

Wants Autopilot::wantsOf(int level) const {
    Wants w;
    const level_table::LevelObjective* o = level_table::objectiveOf(level);
    if (!o) return w;
    w.coins = o->kind == level_table::ObjectiveKind::Coins;
    w.noCoins = o->kind == level_table::ObjectiveKind::DriveWithoutCoins;
    w.nitro = o->kind == level_table::ObjectiveKind::Nitro;
    w.hitTraffic = o->kind == level_table::ObjectiveKind::TankMission;
    return w;
}

// One frame of play in whatever run is on.
void Autopilot::drive() {
    // In the window ads wait for a tap on their close button; a player taps it.
    if (closesAds_ && AdNetwork::showing()) {
        if (++showingFrames_ > kAdPatienceFrames) {
            AdNetwork::closeShowing();
            showingFrames_ = 0;
        }
    } else {
        showingFrames_ = 0;
    }
    const LevelManager* run = LevelManager::instance;
    const ControllerManager* controls = ControllerManager::instance;
    if (!run || !controls) return;
    if (stage_ == Stage::Idle) wants_ = wantsOf(Prefs::getInt(LevelManager::_CURRENTMODE, kEndless) == kEndless
                                                    ? 0
                                                    : LevelManager::CurrentLevel);
    // The view read last with the car on the road stays for the traces; the two views
    // trade places instead of copying, so their buffers are kept.
    reader_.read(road_);
    const bool onRoad = road_.carOnRoad;
    if (onRoad) std::swap(road_, lastView_);
    const RoadView& road = onRoad ? lastView_ : road_;
    if (road.trapped) {
        if (!wasTrapped_) trace("bear trap", run->timeTookFloat, lastView_);
        wasTrapped_ = true;
        hands_.tapTrap();
        return;
    }
    wasTrapped_ = false;
    if (!road.carOnRoad || !controls->canUseControls || run->isLevelCleared) {
        hands_.letGo();
        return;
    }
    // A tutorial prompt holds the road until its own button is pressed: a player
    // presses the one the hand points at, whatever lane they would rather take.
    if (const int prompted = tutorialPrompt(); prompted != 0) {
        hands_.steer(road.lane, road.lane + prompted);
        return;
    }
    hands_.steer(road.lane, chooseLane(road, wants_));
}

void Autopilot::beginFrame() {
    if (stage_ != Stage::Idle && stage_ != Stage::Done) session();
    if (playing_) drive();
}

void Autopilot::sceneUnloaded() {
    // The unload runs just before the next scene's builder, so the seed reaches it.
    sceneBuilt_ = stage_ == Stage::Starting;
    if (stage_ == Stage::Playing) sceneGone_ = true;
    if (!reseedPending_) return;
    reseedPending_ = false;
    Random::global().reseed(pendingSeed_);
}

void Autopilot::startSession(AutoplayPlan plan, std::ostream& out, bool quitWhenDone) {
    plan_ = std::move(plan);
    if (plan_.seeds.empty()) plan_.seeds.push_back(1);
    out_ = &out;
    quitWhenDone_ = quitWhenDone;
    slots_.clear();
    runs_.clear();
    switch (plan_.mode) {
        case AutoplayPlan::Mode::Level: slots_.push_back({plan_.level, plan_.seeds[0]}); break;
        case AutoplayPlan::Mode::Endless: slots_.push_back({0, plan_.seeds[0]}); break;
        case AutoplayPlan::Mode::AllLevels:
            for (int level = 1; level <= level_table::kLevelCount; ++level)
                for (std::uint64_t seed : plan_.seeds) slots_.push_back({level, seed});
            break;
    }
    slot_ = 0;
    endlessSeconds_ = 0;
    endlessRuns_ = 0;
    wallStart_ = wallSeconds();
    playing_ = true;
    stage_ = Stage::WaitMenu;
}

void Autopilot::session() {
    Engine& engine = Engine::current();
    switch (stage_) {
        case Stage::WaitMenu:
            // The splash hands over to the menu once the services are up; runs start there.
            if (engine.activeSceneIndex() == kSceneMainMenu && engine.pendingSceneLoad() < 0) stage_ = Stage::Launch;
            break;
        case Stage::Launch: launch(); break;
        case Stage::Starting:
            if (sceneBuilt_ && engine.activeSceneIndex() == kSceneGameplay && LevelManager::instance &&
                engine.pendingSceneLoad() < 0) {
                carWasOnRoad_ = false;
                lastDestroyed_ = 0;
                stage_ = Stage::Playing;
            }
            break;
        case Stage::Playing: watchRun(); break;
        case Stage::Leaving:
            if (engine.frameTime() < leaveAt_) break;
            if (nextSlot()) {
                stage_ = Stage::Launch;
            } else {
                stage_ = Stage::Done;
                hands_.letGo();
                if (plan_.mode == AutoplayPlan::Mode::AllLevels) {
                    *out_ << "\n" << formatTable(runs_, plan_.seeds);
                    *out_ << fmt::format("wall time: {:.0f} s for {} runs\n", wallSeconds() - wallStart_, runs_.size());
                }
                out_->flush();
                if (quitWhenDone_) Application::quit();
            }
            break;
        default: break;
    }
}

void Autopilot::launch() {
    const RunSlot& s = slots_[slot_];
    Prefs::setInt(LevelManager::_FIRSTIME, 2);  // the tutorial does not hold the run
    Prefs::setInt("dailyon", 1);                 // a returning player: the mode stays as set
    if (s.level > 0) {
        Prefs::setInt(LevelManager::_CURRENTMODE, kCampaign);
        Prefs::setInt(LevelManager::CURRENTLEVEL_LEVELS_STR, s.level);
        if (Prefs::getInt(LevelManager::UNLOCKED_LEVELS_STR, 1) < s.level)
            Prefs::setInt(LevelManager::UNLOCKED_LEVELS_STR, s.level);
    } else {
        Prefs::setInt(LevelManager::_CURRENTMODE, kEndless);
    }
    current_ = {};
    current_.level = s.level;
    current_.seed = s.level > 0 ? s.seed : s.seed + static_cast<std::uint64_t>(endlessRuns_);
    current_.objective = std::string(s.level > 0 ? level_table::objectiveText(s.level) : level_table::fallbackText());
    wants_ = wantsOf(s.level);
    pendingSeed_ = current_.seed;
    reseedPending_ = true;
    adsAtStart_ = adsShown();
    hands_.letGo();
    sceneBuilt_ = false;
    sceneGone_ = false;
    Engine::current().loadScene(kSceneGameplay);
    stage_ = Stage::Starting;
}

void Autopilot::watchRun() {
    LevelManager* run = LevelManager::instance;
    if (!run || sceneGone_) {
        finishRun(RunResult::Failed, true);  // the run went away under us
        return;
    }
    const PlayerCar* car = PlayerCar::instance;
    const bool onRoad = car && car->gameObject().activeInHierarchy();
    if (run->DestroyedCars != lastDestroyed_) {
        lastDestroyed_ = run->DestroyedCars;
        trace("car destroyed", run->timeTookFloat, lastView_);
    }
    if (carWasOnRoad_ && !onRoad) {
        ++current_.respawns;
        trace("respawn", run->timeTookFloat, lastView_);
    }
    carWasOnRoad_ = onRoad;
    if (current_.level == 0) {
        const double budget = (plan_.minutes > 0 ? plan_.minutes : AutoplayPlan::kSingleEndlessMinutes) * 60;
        wants_.noFuel = endlessSeconds_ + run->timeTookFloat >= budget;
    }
    if (run->isLevelCleared) finishRun(RunResult::Cleared, false);
    else if (isUp(run->LevelFailPanel)) finishRun(RunResult::Failed, false);
    else if (isUp(run->FailedPopUp) || isUp(run->LevelEndedPanel)) finishRun(RunResult::GameOver, false);
    else if (run->timeTookFloat > kRunTimeLimit) finishRun(current_.level > 0 ? RunResult::Failed : RunResult::GameOver, true);
}

void Autopilot::finishRun(RunResult result, bool timedOut) {
    const LevelManager* run = LevelManager::instance;
    current_.result = result;
    current_.timedOut = timedOut;
    if (run) {
        current_.runSeconds = run->timeTookFloat;
        current_.carsDestroyed = run->DestroyedCars;
    }
    if (const CoinsManager* c = CoinsManager::instance) current_.coins = c->coinsCollected;
    if (const NitroManager* n = NitroManager::instance) current_.nitros = n->NitroUsed;
    if (const PlayerCar* car = PlayerCar::instance)
        if (const PlayerHandler* record = car->playerHandler.get()) current_.distanceKm = record->distance();
    hands_.letGo();
    leaveAt_ = Engine::current().frameTime() + kLingerSeconds;
    stage_ = Stage::Leaving;
}

// Counts the ads of the run that just ended, prints it, and picks the next run; false
// when the session is over.
bool Autopilot::nextSlot() {
    current_.adsSeen = adsShown() - adsAtStart_;
    runs_.push_back(current_);
    *out_ << formatSummary(current_, static_cast<int>(runs_.size())) << '\n';
    out_->flush();
    if (plan_.mode == AutoplayPlan::Mode::Endless) {
        ++endlessRuns_;
        endlessSeconds_ += current_.runSeconds;
        return endlessSeconds_ < plan_.minutes * 60;
    }
    return ++slot_ < slots_.size();
}

}  // namespace lr
