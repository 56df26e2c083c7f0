// Two launches of the real binary on one data folder: the store carries the first run
// into the second.
#include "support/launch.h"
#include "support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace lr::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Runs the game binary twice on one data folder and checks that the second run acts on what the
// first one stored. launch() feeds a script to a headless process and returns its replies, one per
// command, so a reply's index is its command's position in the script. gtest builds a new fixture
// for each test, so the two tests do not share a folder.
class SplashLaunchTest : public ::testing::Test {
protected:
    /// One launch: the script's replies, one JSON object per line.
    std::vector<Json> launch(const std::string& script) {
        const Launch run = launchBinary(dir, "--headless --drive --data-dir '" + (dir / "data").string() + "'", script);
        EXPECT_TRUE(run.clean()) << "status " << run.status;
        return jsonLines(run);
    }

    // tmp must stay declared before dir: members are initialised in declaration order, and dir
    // takes its path from tmp.
    TempDir tmp{"lr_splash_e2e_"};
    const fs::path dir = tmp.path();
};

constexpr const char* kLaunch =
    "advance 7.2\n"
    "scene\n"
    "prefs get firstTime\n"
    "prefs get dailyon\n"
    "prefs get isFirstSession\n"
    "prefs get FirstTime\n";

TEST_F(SplashLaunchTest, TheSecondLaunchIsNoLongerTheFirst) {
    const auto first = launch(kLaunch);
    ASSERT_EQ(first.size(), 6u);
    EXPECT_EQ(first[1]["name"], "MainMenu");
    EXPECT_EQ(first[2]["value"], 1);
    EXPECT_EQ(first[3]["value"], 0);
    EXPECT_EQ(first[4]["value"], 1);
    // FirstTime is a different key from firstTime; a first launch writes only the latter.
    EXPECT_EQ(first[5]["exists"], false);

    const auto second = launch(kLaunch);
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second[1]["name"], "MainMenu");
    EXPECT_EQ(second[2]["value"], 1);
    EXPECT_EQ(second[3]["value"], 1);
    EXPECT_EQ(second[4]["value"], 1);
    EXPECT_EQ(second[5]["value"], 2);
}

TEST_F(SplashLaunchTest, QuittingDuringTheSplashLeavesTheNextLaunchAFirstOne) {
    // Three seconds is short of the splash's seven, so the process quits before the keys are
    // written.
    const auto early = launch("advance 3\nprefs get firstTime\nquit\n");
    ASSERT_EQ(early.size(), 3u);
    EXPECT_EQ(early[1]["exists"], false);
    const auto next = launch(kLaunch);
    ASSERT_EQ(next.size(), 6u);
    EXPECT_EQ(next[3]["value"], 0) << "still the first launch";
    EXPECT_EQ(next[5]["exists"], false);
}

}  // namespace
}  // namespace lr::test
