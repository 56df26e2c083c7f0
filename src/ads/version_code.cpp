/*
 * Builds analytics event names that end in the app's version times ten, sends them and logs them.
 * At start the version is parsed and stored, the saved launch count goes up by one and the launch
 * is reported; the suffix of later events reads that stored number. The public reporting methods
 * are thin: they go through one of three private helpers, for plain events, events sent once per
 * saved store, and progression events with a number.
 */
#include "ads/version_code.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/saturating.h"
#include "platform/prefs/prefs.h"
#include "platform/services/analytics.h"

#include <charconv>
#include <cmath>

namespace lr {

VersionCode* VersionCode::instance = nullptr;

namespace {
constexpr const char* kOpenTag = "<color=#00B5FF><b>";
constexpr const char* kCloseTag = "</b></color>";
std::string g_versionOverride;
}  // namespace

// The whole text must be one number: "1.25" gives 12.5, while "1.2.3" fails because parsing stops
// at the second dot, short of the end. Trailing zeros carry no weight, so "1.10" gives 11 just as
// "1.1" does.
bool parseVersionTimesTen(std::string_view version, float& out) {
    float v = 0;
    const char* end = version.data() + version.size();
    const auto [p, ec] = std::from_chars(version.data(), end, v);
    // from_chars also accepts "inf" and "nan", hence the finite test.
    if (version.empty() || ec != std::errc() || p != end || !std::isfinite(v)) return false;
    const float times = v * 10.0f;
    // A finite input can still overflow here: 1e38 fits a float, ten times that does not.
    if (!std::isfinite(times)) return false;
    out = times;
    return true;
}

std::string shortestFloatText(float f) { return fmt::format("{}", f); }

// Only start() reads the override, so it has to be set before the component starts.
void VersionCode::overrideVersionForTests(std::string version) { g_versionOverride = std::move(version); }

void VersionCode::awake() { publishInstance(instance, this); }

void VersionCode::onDestroy() { unpublishInstance(instance, this); }

void VersionCode::start() {
    AnalyticsService::initialize();
    // Kept alive first: a version that does not parse still leaves a reporter every
    // caller can reach safely.
    if (!gameObject().parent()) gameObject().dontDestroyOnLoad();
    const std::string version = g_versionOverride.empty() ? Application::version() : g_versionOverride;
    float code = 0;
    if (!parseVersionTimesTen(version, code)) {
        // Without a version the names cannot be told apart between releases; counting a
        // launch under "_V0" would only muddy the reports.
        Log::info("VersionCode: Application.version '{}' is not a decimal number; no launch is counted", version);
        // PlayCount stays as it was and the version code stays 0, so events sent later end in
        // "_V0".
        return;
    }
    // Must be set before Splash below, whose event name takes its suffix from this field.
    _CurrentVersionCode = code;
    Log::info("Application.version: {}", shortestFloatText(_CurrentVersionCode));
    // A saved count at the top of the range stays there rather than wrapping.
    const int saved = Prefs::getInt("PlayCount", 0);
    // With nothing saved the first launch counts as 1; for version 1.3 it is sent as "Splash_V13"
    // with "count_1".
    const int count = saturatingAdd(saved, 1);
    Prefs::setInt("PlayCount", count);
    Splash(count);
}

std::string VersionCode::versionSuffix() const { return "_V" + shortestFloatText(_CurrentVersionCode); }

void VersionCode::design(std::string_view name) {
    const std::string id = std::string(name) + versionSuffix();
    AnalyticsService::designEvent(id);
    Log::info("{}{}{}", kOpenTag, id, kCloseTag);
}

// The flag is stored without the version, so an event already sent stays silent after an app
// update too. It is set before the event goes out.
void VersionCode::onceOnly(const char* flag, std::string_view name) {
    if (Prefs::getInt(flag, 0) != 0) return;
    Prefs::setInt(flag, 1);
    design(name);
}

// Sends two parts, the versioned name and the prefixed number. For version 1.3,
// ClassicLevelStart(5) sends Start with "GameStart_V13" and "Level_5", while the log line reads
// "GameStart_V13Count_5".
void VersionCode::progression(bool complete, std::string_view name, std::string_view partPrefix, int p) {
    const std::string part1 = std::string(name) + versionSuffix();
    const std::string number = std::to_string(p);
    AnalyticsService::progressionEvent(complete ? ProgressionStatus::Complete : ProgressionStatus::Start, part1,
                                       std::string(partPrefix) + number);
    // The log writes the launch part as "count_" and every other as "Count_".
    const char* logPrefix = partPrefix == "count_" ? "count_" : "Count_";
    Log::info("{}{}{}{}{}", kOpenTag, part1, logPrefix, number, kCloseTag);
}

void VersionCode::Splash(int count) { progression(true, "Splash", "count_", count); }
void VersionCode::MainMenu() { onceOnly("MainScreen", "MainMenu"); }
// In these once-only calls the first text is the saved key and the second the event name, and the
// two often differ. Changing a key makes its event go out once more for players who already sent
// it.
void VersionCode::ModeScreen() { onceOnly("modeScreen", "SelectClicked"); }
void VersionCode::LevelScreen() { onceOnly("levelScreen", "ModeClicked"); }
void VersionCode::LevelClicked() { onceOnly("levelScreena", "LevelClicked"); }
void VersionCode::Play() { onceOnly("GerageScreen", "PlayClicked"); }
void VersionCode::GamePlayStart() { onceOnly("GamePlayStart", "GamePlayStart"); }
// Start and end events carry different names, "GameStart" and "GameEnd", so a level's pair shares
// only its "Level_" part.
void VersionCode::ClassicLevelStart(int p_value) { progression(false, "GameStart", "Level_", p_value); }
void VersionCode::ClassicLevelEnd(int p_value) { progression(true, "GameEnd", "Level_", p_value); }
void VersionCode::Endless(int p_value) { progression(false, "Endless", "Count_", p_value); }
void VersionCode::TimeLevelStart(int p_value) { progression(false, "GameStartTime", "Level_", p_value); }
void VersionCode::TimeLevelEnd(int p_value) { progression(true, "GameEndTime", "Level_", p_value); }
// From here on nothing is remembered: every call sends its event again.
void VersionCode::Restart() { design("Restart"); }
void VersionCode::Home() { design("Home"); }
void VersionCode::Pause() { design("Pause"); }
void VersionCode::Setting() { design("Setting"); }
void VersionCode::Store() { design("Store"); }
void VersionCode::Exit() { design("Exit"); }

// The texts are separate from the members they stand for, so renaming a method does not change its
// text here.
LR_REFLECT(VersionCode, &VersionCode::instance,
    field("_CurrentVersionCode", &VersionCode::_CurrentVersionCode),
    op("Splash", &VersionCode::Splash),
    op("MainMenu", &VersionCode::MainMenu),
    op("ModeScreen", &VersionCode::ModeScreen),
    op("LevelScreen", &VersionCode::LevelScreen),
    op("LevelClicked", &VersionCode::LevelClicked),
    op("Play", &VersionCode::Play),
    op("GamePlayStart", &VersionCode::GamePlayStart),
    op("ClassicLevelStart", &VersionCode::ClassicLevelStart),
    op("ClassicLevelEnd", &VersionCode::ClassicLevelEnd),
    op("Endless", &VersionCode::Endless),
    op("TimeLevelStart", &VersionCode::TimeLevelStart),
    op("TimeLevelEnd", &VersionCode::TimeLevelEnd),
    op("Restart", &VersionCode::Restart),
    op("Home", &VersionCode::Home),
    op("Pause", &VersionCode::Pause),
    op("Setting", &VersionCode::Setting),
    op("Store", &VersionCode::Store),
    op("Exit", &VersionCode::Exit),
    op("TutorialStart", &VersionCode::TutorialStart),
    op("TutorialEnd", &VersionCode::TutorialEnd))

}  // namespace lr
