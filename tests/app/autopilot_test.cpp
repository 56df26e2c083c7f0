// The autopilot: its flags, and the real binary playing runs to their result lines.
#include "app/autopilot.h"
#include "app/desktop/front_end.h"
#include "run/ftue_manager.h"
#include "shell/flow_world.h"
#include "support/launch.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lr::test {
namespace {

namespace fs = std::filesystem;

TEST(AutopilotArgsTest, FlagsMakeThePlanOrAClearRefusal) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // null: accepted
    };
    const Case cases[] = {
        {{"--headless", "--autoplay", "--level", "7"}, nullptr},
        {{"--autoplay", "--endless", "--minutes", "2.5", "--seed", "9"}, nullptr},
        {{"--autoplay", "--all-levels"}, nullptr},
        {{"--autoplay"}, "--autoplay needs one of --level N, --endless or --all-levels"},
        {{"--level", "3"}, "go with --autoplay"},
        {{"--autoplay", "--level", "0"}, "--level needs a campaign level 1..40, got '0'"},
        {{"--autoplay", "--level", "41"}, "--level needs a campaign level 1..40, got '41'"},
        {{"--autoplay", "--level", "x"}, "--level needs a campaign level 1..40, got 'x'"},
        {{"--autoplay", "--level"}, "--level needs a value"},
        {{"--autoplay", "--level", "2", "--endless"}, "exclude one another"},
        {{"--autoplay", "--level", "2", "--minutes", "3"}, "--minutes goes with --endless"},
        {{"--autoplay", "--endless", "--minutes", "0"}, "--minutes needs a positive number of minutes, got '0'"},
        {{"--autoplay", "--endless", "--minutes", "nan"}, "--minutes needs a positive number"},
        {{"--autoplay", "--drive", "--level", "1"}, "do not go together"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto o = parseFrontEndArgs(c.args, error);
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        if (!c.error) {
            ASSERT_TRUE(o) << joined << ": " << error;
            EXPECT_TRUE(o->autoplay) << joined;
        } else {
            EXPECT_FALSE(o) << joined;
            EXPECT_NE(error.find(c.error), std::string::npos) << joined << " gave: " << error;
        }
    }
    std::string error;
    const auto endless = parseFrontEndArgs({"--autoplay", "--endless", "--minutes", "2.5", "--seed", "9"}, error);
    ASSERT_TRUE(endless && endless->autoplay);
    EXPECT_EQ(endless->autoplay->mode, AutoplayPlan::Mode::Endless);
    EXPECT_DOUBLE_EQ(endless->autoplay->minutes, 2.5);
    EXPECT_EQ(endless->autoplay->seeds, std::vector<std::uint64_t>{9});
    // The campaign table is three seeds unless one is named.
    const auto all = parseFrontEndArgs({"--autoplay", "--all-levels"}, error);
    ASSERT_TRUE(all && all->autoplay);
    EXPECT_EQ(all->autoplay->seeds, (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_FALSE(parseFrontEndArgs({}, error)->autoplay);
}

class AutopilotRunTest : public ::testing::Test {
protected:
    // Runs the binary on a fresh store; returns its standard output, lines kept.
    std::vector<std::string> run(const std::string& flags, const std::string& input = "") {
        const fs::path data = dir / ("data" + std::to_string(++runs));
        const Launch r = launchBinary(dir, "--headless --data-dir '" + data.string() + "' " + flags, input);
        EXPECT_TRUE(r.clean()) << r.command;
        return r.lines;
    }

    // The autopilot's own lines: each run's summary from "run N:" to its result.
    static std::vector<std::string> summaries(const std::vector<std::string>& lines) {
        static const std::regex own(
            "^(run \\d+: .*|objective: .*|run time: .*|coins: .*|distance: .*|nitros: .*|cars destroyed: .*|"
            "ads seen: .*|respawns: .*|note: .*|result: .*)$");
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (std::regex_match(l, own)) out.push_back(l);
        return out;
    }
    static std::vector<std::string> results(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (l.rfind("result: ", 0) == 0) out.push_back(l);
        return out;
    }

    TempDir tmp{"lr_autopilot_"};
    const fs::path dir = tmp.path();
    int runs = 0;
};

TEST_F(AutopilotRunTest, OneLevelPlaysToOneResultLineAndTheSameSeedPlaysTheSameRun) {
    const auto first = summaries(run("--autoplay --level 4 --seed 7"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.front(), "run 1: level 4, seed 7");
    EXPECT_EQ(first[1], "objective: Collect 5 coins");
    const auto r = results(first);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0] == "result: cleared" || r[0] == "result: failed" || r[0] == "result: game over") << r[0];
    for (const char* field : {"run time: ", "coins: ", "distance: ", "nitros: ", "cars destroyed: ", "ads seen: "})
        EXPECT_TRUE(std::any_of(first.begin(), first.end(), [&](const std::string& l) { return l.rfind(field, 0) == 0; }))
            << field;
    EXPECT_EQ(summaries(run("--autoplay --level 4 --seed 7")), first);
}

TEST_F(AutopilotRunTest, EndlessRunsFollowOneAnotherUntilTheMinutesAreUp) {
    const auto lines = summaries(run("--autoplay --endless --minutes 0.2 --seed 3"));
    const auto r = results(lines);
    ASSERT_FALSE(r.empty());
    for (const auto& l : r) EXPECT_EQ(l, "result: game over");
    double total = 0, last = 0;
    for (const auto& l : lines)
        if (l.rfind("run time: ", 0) == 0) total += (last = std::stod(l.substr(10)));
    // Runs go on until the span is used up, and no further.
    EXPECT_GE(total, 12);
    EXPECT_LT(total - last, 12);
}

// The car starts in the middle lane, where the bear trap is laid: it is caught before
// the autopilot takes over, which must tap it free and then play the level out.
TEST_F(AutopilotRunTest, TheDriverSwitchesTheAutopilotOnInsideALevelReachedByTapping) {
    const auto lines = run("--drive", R"(prefs set FirstTime int 2
autoplay maybe
advance 9
tap MainMenu/Canvas/MainPanel/PlayButton
advance 7
tap MainMenu/Canvas/ModesPanel/CampaignButton
tap MainMenu/Canvas/ModesPanel/NextButton
advance 7
tap MainMenu/Canvas/LevelsPanel/StartButton
advance 16
call BearTrapManager.SendBearTrap
advance 4
field BearTrapManager.isLock
autoplay on
advance 3
field BearTrapManager.isLock
advance 60
field LevelManager.isLevelCleared
autoplay off
quit
)");
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_NE(lines[1].find("\"type\":\"badArgument\""), std::string::npos) << lines[1];
    EXPECT_EQ(lines[12], R"({"ok":true,"value":true})") << "the trap holds the car";
    EXPECT_EQ(lines[13], R"({"ok":true,"autoplay":true})");
    EXPECT_EQ(lines[15], R"({"ok":true,"value":false})") << "tapped free";
    EXPECT_EQ(lines[17], R"({"ok":true,"value":true})") << "level 1 is a short drive";
    EXPECT_EQ(lines[18], R"({"ok":true,"autoplay":false})");
}

// A fresh install's first level, played by the autopilot switched on as the driver's
// "autoplay on" does: each tutorial prompt stops the road until its one button is
// pressed, and the autopilot presses it, whichever lane it would rather take.
class AutopilotTutorialTest : public FlowTest {};

TEST_F(AutopilotTutorialTest, TheAutopilotAnswersEveryTutorialPromptOnEverySeed) {
    for (std::uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        Prefs::resetForTests();
        FTUEManager::MytimeScale = 1;
        Random::global().reseed(seed);
        engine.system<Autopilot>().setPlaying(true);
        engine.loadSceneImmediate(kSceneGameplay);
        // Headless frames are one physics step long. The tutorial takes some 13 s of
        // them when each prompt is answered at once; an unanswered one holds for good.
        auto nitroStep = [] { return FTUEManager::instance && FTUEManager::instance->canShowNitro; };
        for (int i = 0; i < 1500 && !nitroStep(); ++i) engine.tick(Engine::kFixedStep);
        EXPECT_TRUE(nitroStep());
        EXPECT_EQ(Prefs::getInt("FirstTime", -1), 0);
    }
    engine.system<Autopilot>().setPlaying(false);
}

}  // namespace
}  // namespace lr::test
