// The front end's --first-frame flag: the start-up measure (tools/startup_time.py) relies on
// it printing its line after one splash frame and quitting cleanly.
#include "app/desktop/front_end.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace lr::test {
namespace {

namespace fs = std::filesystem;

// The flag is valid only beside --headless and without --drive or --autoplay; the second row shows
// that order does not matter and that a seed may come along.
TEST(FirstFrameFlagTest, OnlyAcceptedHeadlessAndAlone) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
    };
    const Case cases[] = {
        {{"--headless", "--first-frame"}, true},
        {{"--first-frame", "--headless", "--seed", "4"}, true},
        {{"--first-frame"}, false},  // the window loop has no first-frame exit
        {{"--drive", "--first-frame"}, false},
        {{"--headless", "--first-frame", "--autoplay", "--level", "1"}, false},
    };
    for (const Case& c : cases) {
        // A fresh string for each row, so a message left by an earlier refusal cannot satisfy the
        // search below.
        std::string error;
        const auto o = parseFrontEndArgs(c.args, error);
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(o.has_value(), c.accepted) << joined << error;
        if (o) {
            EXPECT_TRUE(o->firstFrame) << joined;
        } else {
            // The refusal has to name the flag, so a row turned down on some other ground still
            // fails here.
            EXPECT_NE(error.find("--first-frame"), std::string::npos) << joined << error;
        }
    }
    std::string error;
    // Dereferenced without a check, which relies on --headless alone being accepted.
    EXPECT_FALSE(parseFrontEndArgs({"--headless"}, error)->firstFrame);
}

TEST(CountAllocationsFlagTest, OnlyAcceptedWithTheHeadlessLoop) {
    struct Case {
        std::vector<std::string> args;
        bool accepted;
    };
    const Case cases[] = {
        {{"--headless", "--autoplay", "--endless", "--minutes", "60", "--count-allocations"}, true},
        {{"--count-allocations", "--headless"}, true},
        {{"--count-allocations"}, false},  // the window's frames wait on the display
        {{"--drive", "--count-allocations"}, false},
        {{"--headless", "--first-frame", "--count-allocations"}, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto o = parseFrontEndArgs(c.args, error);
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(o.has_value(), c.accepted) << joined << error;
        // An accepted row must also set the option: parsing the flag and then dropping it would
        // fail here.
        if (o) EXPECT_TRUE(o->countAllocations) << joined;
        else EXPECT_NE(error.find("--count-allocations"), std::string::npos) << joined << error;
    }
    std::string error;
    EXPECT_FALSE(parseFrontEndArgs({"--headless", "--autoplay", "--endless"}, error)->countAllocations)
        << "off by default: the autopilot's output stays as it was";
}

TEST(SessionFlagTest, TheSessionGoesWithAutoplayAloneAndTakesItsMinutesAndSeed) {
    std::string error;
    const auto o = parseFrontEndArgs({"--headless", "--autoplay", "--session", "--minutes", "20", "--seed", "3",
                                      "--switch-defaults", "d.json"},
                                     error);
    // Both asserts end the test before the lines below read through an empty option.
    ASSERT_TRUE(o) << error;
    ASSERT_TRUE(o->session);
    EXPECT_DOUBLE_EQ(o->session->minutes, 20);
    EXPECT_EQ(o->session->seed, 3u);
    EXPECT_FALSE(o->autoplay) << "the session is its own player";
    EXPECT_EQ(o->switchDefaults, "d.json");
    const std::vector<std::string> refused[] = {{"--session"},
                                                {"--autoplay", "--session", "--level", "2"},
                                                {"--autoplay", "--session", "--endless"},
                                                {"--switch-defaults"}};
    // Only the refusal counts here, not its wording, and a failure is labelled with the row's last
    // argument, such as "2" for the --level row.
    for (const auto& args : refused) EXPECT_FALSE(parseFrontEndArgs(args, error)) << args.back();
}

TEST(FirstFrameFlagTest, BinaryPrintsTheLineAndExitsCleanly) {
    // mkdtemp replaces the six X's in place, hence the writable string; each run gets its own
    // directory, so no earlier save or output can leak in.
    std::string templ = (fs::temp_directory_path() / "lr_first_frame_XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    const fs::path dir = templ;
    // The quotes keep paths with spaces whole. Standard output goes to a file beside the data
    // folder, while the log on standard error is dropped so that it cannot mix with the lines
    // checked below.
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(LR_BINARY_PATH) +
                            "' --headless --first-frame --data-dir '" + (dir / "data").string() + "' > '" +
                            (dir / "out.txt").string() + "' 2> /dev/null";
    // system() returns a wait status, not an exit code: an exit with 3 typically arrives as 768,
    // so it has to be unpacked with the two macros.
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::vector<std::string> lines;
    std::ifstream out(dir / "out.txt");
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_FALSE(lines.empty());
    // Only the last line is fixed, so other output may come before it but none after.
    EXPECT_EQ(lines.back(), "first frame");
    // With an error code remove_all does not throw, so a failed clean-up leaves the test's result
    // alone.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace lr::test
