/*
 * Checks how the application version becomes an event suffix and which analytics events and saved
 * counters follow from it. Start-up parses the version, multiplies it by ten, raises PlayCount and
 * sends one launch event; later calls append the same suffix to their own events. Saved
 * preferences hold the launch count and the once-only flags, so they carry over between launches
 * and must be reset around each test.
 */
#include "ads/version_code.h"

#include "platform/prefs/prefs.h"
#include "platform/services/analytics.h"
#include "support/world.h"

namespace lr::test {
namespace {

class VersionCodeTest : public WorldTest {
protected:
    VersionCodeTest() { Prefs::resetForTests(); }
    ~VersionCodeTest() override {
        // The override is static and would otherwise carry over into the next test.
        VersionCode::overrideVersionForTests("");
        Prefs::resetForTests();
    }
    VersionCode& launch() {
        auto& v = Object::create("Analytics").addComponent<VersionCode>();
        // Start-up runs in this frame, so the launch event and count already exist when the caller
        // gets the component.
        frames(1);
        return v;
    }
    static std::vector<std::string> designIds() {
        std::vector<std::string> ids;
        for (const auto& e : AnalyticsService::events(1000))
            if (e.kind == AnalyticsEvent::Kind::Design) ids.push_back(e.id);
        return ids;
    }
};

TEST(VersionText, TimesTenInFloatPrintedShortest) {
    // Whole results print without a decimal point, while 1.25 keeps its fraction as 12.5.
    const std::pair<const char*, const char*> cases[] = {
        {"1.0", "10"}, {"1.3", "13"}, {"1.25", "12.5"}, {"2", "20"}, {"0.7", "7"}, {"1.1", "11"}};
    for (const auto& [version, text] : cases) {
        float v = 0;
        ASSERT_TRUE(parseVersionTimesTen(version, v)) << version;
        EXPECT_EQ(shortestFloatText(v), text) << version;
    }
    for (const char* bad : {"", "1.0.2", "v1", "abc", "1e99"}) {
        // The -1 shows that a refused text leaves the output untouched; 1e99 is refused because it
        // exceeds the range of float.
        float v = -1;
        EXPECT_FALSE(parseVersionTimesTen(bad, v)) << bad;
        EXPECT_EQ(v, -1) << bad;
    }
}

TEST_F(VersionCodeTest, FirstLaunchCountsAndSendsTheLaunchEvent) {
    auto& v = launch();
    EXPECT_EQ(VersionCode::instance, &v);
    EXPECT_TRUE(AnalyticsService::initialized());
    EXPECT_FLOAT_EQ(v._CurrentVersionCode, 10);
    EXPECT_TRUE(Log::contains("Application.version: 10"));
    EXPECT_EQ(Prefs::getInt("PlayCount", 0), 1);
    const auto events = AnalyticsService::events(10);
    // Asserted rather than expected, since events[0] is read next.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, AnalyticsEvent::Kind::Progression);
    EXPECT_EQ(events[0].status, ProgressionStatus::Complete);
    EXPECT_EQ(events[0].part1, "Splash_V10");
    EXPECT_EQ(events[0].part2, "count_1");
    EXPECT_TRUE(Log::contains("<color=#00B5FF><b>Splash_V10count_1</b></color>"));
    EXPECT_TRUE(v.gameObject().persistent());
}

TEST_F(VersionCodeTest, SecondLaunchCountsOn) {
    // A stored 4 stands for earlier launches: start-up raises it to 5 and the event carries
    // count_5.
    Prefs::setInt("PlayCount", 4);
    launch();
    EXPECT_EQ(Prefs::getInt("PlayCount", 0), 5);
    EXPECT_EQ(AnalyticsService::events(1).at(0).part2, "count_5");
}

TEST_F(VersionCodeTest, VersionSuffixFollowsTheVersion) {
    // Must come before launch(), because start-up computes the suffix: 1.3 becomes 13, giving
    // _V13.
    VersionCode::overrideVersionForTests("1.3");
    auto& v = launch();
    v.MainMenu();
    v.Restart();
    EXPECT_EQ(designIds(), (std::vector<std::string>{"MainMenu_V13", "Restart_V13"}));
}

TEST_F(VersionCodeTest, OnceOnlyEventsAreSentOncePerInstallation) {
    struct Case {
        void (VersionCode::*op)();
        // The saved flag and the event id are separate names, for example modeScreen guards
        // SelectClicked. Renaming a flag would make existing installations send its event again.
        const char* flag;
        const char* id;
    };
    const Case cases[] = {
        {&VersionCode::MainMenu, "MainScreen", "MainMenu_V10"},
        {&VersionCode::ModeScreen, "modeScreen", "SelectClicked_V10"},
        {&VersionCode::LevelScreen, "levelScreen", "ModeClicked_V10"},
        {&VersionCode::LevelClicked, "levelScreena", "LevelClicked_V10"},
        {&VersionCode::Play, "GerageScreen", "PlayClicked_V10"},
        {&VersionCode::GamePlayStart, "GamePlayStart", "GamePlayStart_V10"},
    };
    auto& v = launch();
    // Each operation runs twice, yet the final list must hold a single id per row, in this order.
    for (const auto& c : cases) {
        (v.*c.op)();
        (v.*c.op)();
        EXPECT_EQ(Prefs::getInt(c.flag, 0), 1) << c.flag;
    }
    std::vector<std::string> want;
    for (const auto& c : cases) want.push_back(c.id);
    EXPECT_EQ(designIds(), want);

    // A flag already set (a later launch) sends nothing; any non-zero value counts.
    Prefs::setInt("MainScreen", 7);
    // Deleting the flag makes its event new again, so of the two calls below only ModeScreen()
    // sends, and the list grows by one.
    Prefs::deleteKey("modeScreen");
    v.MainMenu();
    v.ModeScreen();
    EXPECT_EQ(designIds().back(), "SelectClicked_V10");
    EXPECT_EQ(designIds().size(), want.size() + 1);
}

TEST_F(VersionCodeTest, ProgressionEventsAndTheirLogLines) {
    auto& v = launch();
    v.ClassicLevelStart(3);
    v.ClassicLevelEnd(3);
    v.Endless(2);
    v.TimeLevelStart(4);
    v.TimeLevelEnd(4);
    v.TutorialStart();
    v.TutorialEnd();
    // Six events exist by now. Asking for five returns the newest ones in sending order, which
    // leaves out the launch event and lines up with the rows of want.
    const auto events = AnalyticsService::events(5);
    ASSERT_EQ(events.size(), 5u);
    const struct {
        ProgressionStatus status;
        const char* part1;
        const char* part2;
        // Log text is pinned separately from the event: level rows log Count_ where the event says
        // Level_, and the time mode lines have no colour markup.
        const char* logLine;
    } want[] = {
        {ProgressionStatus::Start, "GameStart_V10", "Level_3", "<color=#00B5FF><b>GameStart_V10Count_3</b></color>"},
        {ProgressionStatus::Complete, "GameEnd_V10", "Level_3", "<color=#00B5FF><b>GameEnd_V10Count_3</b></color>"},
        {ProgressionStatus::Start, "Endless_V10", "Count_2", "<color=#00B5FF><b>Endless_V10Count_2</b></color>"},
        {ProgressionStatus::Start, "GameStartTime_V10", "Level_4", "GameStartTime_V10Count_4"},
        {ProgressionStatus::Complete, "GameEndTime_V10", "Level_4", "GameEndTime_V10Count_4"},
    };
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(events[i].kind, AnalyticsEvent::Kind::Progression);
        EXPECT_EQ(events[i].status, want[i].status) << i;
        EXPECT_EQ(events[i].part1, want[i].part1);
        EXPECT_EQ(events[i].part2, want[i].part2);
        EXPECT_TRUE(Log::contains(want[i].logLine)) << want[i].logLine;
    }
    // One launch event plus the five above makes six, so neither tutorial call added any.
    EXPECT_EQ(AnalyticsService::eventCount(), 6u) << "the tutorial sends nothing";
}

TEST_F(VersionCodeTest, VersionThatDoesNotParseCountsNoLaunchButStaysSafe) {
    VersionCode::overrideVersionForTests("beta");
    auto& v = launch();
    EXPECT_TRUE(AnalyticsService::initialized());
    // A version that cannot be parsed leaves the code at 0, and start-up then skips both the count
    // and the launch event, though analytics is initialized and the object persists.
    EXPECT_EQ(v._CurrentVersionCode, 0);
    EXPECT_FALSE(Prefs::hasKey("PlayCount"));
    EXPECT_EQ(AnalyticsService::eventCount(), 0u);
    EXPECT_TRUE(Log::contains("'beta' is not a decimal number"));
    EXPECT_TRUE(v.gameObject().persistent());
    v.Pause();
    v.Endless(1);
    // Design events still go out after the failed parse, with 0 as the suffix.
    EXPECT_EQ(designIds(), (std::vector<std::string>{"Pause_V0"}));
}

}  // namespace
}  // namespace lr::test
