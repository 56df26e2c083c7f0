// The ad-load measure (--autoplay --session) run as the binary: a new player's first
// minutes through the front door, with the game's own switch defaults and with the
// empty meanings of a server that defines no key.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace lr::test {
namespace {

namespace fs = std::filesystem;

// What one run's printed report yields. firstClear stays at -1 when the report has no "first clear
// at" line, which is why the tests first assert that it is above 0.
struct Session {
    std::string text;
    std::vector<double> adTimes;  // full-screen ads as they opened
    double firstClear = -1;
};

// Blocks until the binary exits, then parses its saved output. The process id in the file name
// keeps test processes running side by side apart. The extra text goes into the shell command as
// it is, so a caller must quote any path in it.
Session runSession(const std::string& extra) {
    const fs::path out = fs::temp_directory_path() / ("lr_session_" + std::to_string(::getpid()) + ".txt");
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(LR_BINARY_PATH) +
                            "' --headless --autoplay --session --minutes 4 --seed 1 " + extra + " > '" +
                            out.string() + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::ifstream in(out);
    std::stringstream all;
    all << in.rdbuf();
    Session s;
    s.text = all.str();
    fs::remove(out);
    // Takes only lines that start with white space and have two spaces before the kind: "  12.5 s
    // rewarded" gives 12.5.
    const std::regex ad(R"(^\s+([0-9.]+) s  (interstitial|app-open|rewarded))");
    const std::regex clear(R"(first clear at ([0-9.]+) s)");
    std::istringstream lines(s.text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, ad)) s.adTimes.push_back(std::stod(m[1]));
        if (std::regex_search(line, m, clear)) s.firstClear = std::stod(m[1]);
    }
    return s;
}

TEST(SessionMeasureTest, WithTheGamesDefaultsNoFullScreenAdComesBeforeTheFirstClear) {
    const Session s = runSession("");
    ASSERT_GT(s.firstClear, 0) << s.text;
    // A run without any full-screen ad passes here too.
    for (double t : s.adTimes) EXPECT_GT(t, s.firstClear) << s.text;
    EXPECT_NE(s.text.find("minutes    inter  app-open  rewarded  offers  closest gap  small banner  large banner"),
              std::string::npos)
        << s.text;
}

TEST(SessionMeasureTest, WithEmptySwitchesTheSamePlayerMeetsAdsBeforeDriving) {
    const fs::path empty = fs::temp_directory_path() / ("lr_empty_defaults_" + std::to_string(::getpid()) + ".json");
    // The temporary stream closes at the end of this statement, so the braces are on disk before
    // the binary starts.
    std::ofstream(empty) << "{}";
    const Session s = runSession("--switch-defaults '" + empty.string() + "'");
    fs::remove(empty);
    ASSERT_GT(s.firstClear, 0) << s.text;
    ASSERT_FALSE(s.adTimes.empty()) << s.text;
    // Times keep the order of the report's lines, so front() is the first ad printed.
    EXPECT_LT(s.adTimes.front(), s.firstClear) << "the start-up and menu ads of the empty meanings\n" << s.text;
}

}  // namespace
}  // namespace lr::test
