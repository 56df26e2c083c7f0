// Drives the real binary through its standard input, as outside scripts do.
#include "support/launch.h"
#include "support/temp_dir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace lr::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Launches within one test share a temporary folder, so a later launch finds the store and files
// an earlier one left, while another test starts from a folder of its own.
class DriverEndToEndTest : public ::testing::Test {
protected:
    // Non-empty flags replace the default command line whole: such a launch gets neither
    // --headless nor --drive nor a data folder unless the flags name them.
    Launch run(const std::string& script, const std::string& flags = "") {
        return launchBinary(
            dir, flags.empty() ? "--headless --drive --data-dir '" + (dir / "data").string() + "'" : flags, script);
    }

    TempDir tmp{"lr_driver_e2e_"};
    // Members are initialised in the order they are declared, so tmp has to stay above dir, which
    // reads its path.
    const fs::path dir = tmp.path();
};

TEST_F(DriverEndToEndTest, RepliesLineByLineAndTheStoreSurvivesIntoTheNextRun) {
    // Ten commands go in and nine replies come out, because the last scene comes after quit. The
    // greeting has two spaces in the middle on purpose; the second launch checks that both
    // survive.
    const Launch first = run(
        "prefs set Greeting str hello  there\n"
        "prefs set Level int 7\n"
        "scene\n"
        "advance 1\n"
        "frames 3\n"
        "find Nothing\n"
        "bogus\n"
        "screenshot shot.png\n"
        "quit\n"
        "scene\n");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(first.lines.size(), 9u) << "nothing is read after quit\n" << first.err;
    EXPECT_EQ(first.lines[0], R"({"ok":true})");
    EXPECT_EQ(first.lines[1], R"({"ok":true})");
    EXPECT_EQ(first.lines[2], R"({"ok":true,"index":0,"name":"Splash"})");
    // One second of advance is 60 frames of 1/60 s. The clock is compared with a tolerance since
    // summed steps need not land exactly on 1.0.
    const Json advanced = Json::parse(first.lines[3]);
    EXPECT_EQ(advanced["frames"], 60);
    EXPECT_NEAR(advanced["unscaledTime"].get<double>(), 1.0, 1e-9);
    EXPECT_EQ(Json::parse(first.lines[4])["frames"], 3);
    EXPECT_EQ(first.lines[5], R"({"ok":true,"paths":[]})");
    EXPECT_EQ(Json::parse(first.lines[6])["type"], "unknownCommand");
    const Json shot = Json::parse(first.lines[7]);
    EXPECT_EQ(shot["ok"], true) << first.lines[7];
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
    EXPECT_EQ(first.lines[8], R"({"ok":true})");

    // The end of input (no quit) also flushes and exits 0.
    const Launch second = run("prefs get Greeting\nprefs get Level\nprefs get Missing\n");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    ASSERT_EQ(second.lines.size(), 3u) << second.err;
    EXPECT_EQ(second.lines[0], R"({"ok":true,"exists":true,"type":"string","value":"hello  there"})");
    EXPECT_EQ(second.lines[1], R"({"ok":true,"exists":true,"type":"int","value":7})");
    // A missing key is a normal answer with exists false, not an error, so scripts must look at
    // exists before they read value.
    EXPECT_EQ(second.lines[2], R"({"ok":true,"exists":false})");
}

TEST_F(DriverEndToEndTest, ABadFlagExitsWithTwoAndSaysWhy) {
    for (const char* flags : {"--bogus", "--seed", "--seed -1", "--device-memory-mb 0"}) {
        // These flags stand alone on the command line, and the empty script gives the driver
        // nothing to answer, so the reason is looked for on standard error and standard output
        // must stay empty.
        const Launch r = run("", flags);
        EXPECT_EQ(r.exitCode, 2) << flags;
        EXPECT_FALSE(r.err.empty()) << flags;
        EXPECT_TRUE(r.lines.empty()) << flags;
    }
}

}  // namespace
}  // namespace lr::test
