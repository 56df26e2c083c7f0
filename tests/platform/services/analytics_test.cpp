/*
 * Checks that analytics events keep their order in memory and, once a data folder is set, are also
 * appended to events.jsonl as one JSON object per line. The fixture reads that file back raw or
 * parsed and counts log lines to prove that a notice appears once. A test that expects a file must
 * call setDataDir() before its first event.
 */
#include "platform/services/analytics.h"

#include "support/world.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace lr {
namespace {

namespace fs = std::filesystem;

class AnalyticsTest : public test::WorldTest {
protected:
    // The process id in the name keeps test processes running side by side out of each other's
    // folder.
    AnalyticsTest()
        : dir_(fs::temp_directory_path() / ("lr_analytics_" + std::to_string(::getpid()))) {
        fs::remove_all(dir_);
    }
    ~AnalyticsTest() override {
        fs::remove_all(dir_);
        WallClock::resetToReal();
    }

    std::vector<std::string> rawLines() const {
        std::vector<std::string> out;
        std::ifstream in(dir_ / "events.jsonl");
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    std::vector<nlohmann::json> fileLines() const {
        std::vector<nlohmann::json> out;
        for (const auto& line : rawLines()) out.push_back(nlohmann::json::parse(line));
        return out;
    }

    // Counts over the whole log, since Log::contains() could not tell one notice from two.
    static std::size_t loggedLinesContaining(const std::string& text) {
        const auto lines = Log::lastLines(Log::count());
        return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }

    fs::path dir_;
};

TEST_F(AnalyticsTest, EventsKeepTheirOrderInMemoryAndInTheFile) {
    ASSERT_TRUE(WallClock::setLocal(2024, 3, 15, 12, 0, 0));
    AnalyticsService::setDataDir(dir_.string());  // created on the first event
    AnalyticsService::initialize();
    AnalyticsService::progressionEvent(ProgressionStatus::Complete, "Splash_V10", "count_1");
    AnalyticsService::designEvent("MainMenu_V10");
    AnalyticsService::progressionEvent(ProgressionStatus::Start, "GameStart_V10", "Level_3");

    const auto last2 = AnalyticsService::events(2);
    ASSERT_EQ(last2.size(), 2u);
    EXPECT_EQ(last2[0].id, "MainMenu_V10");
    EXPECT_EQ(last2[1].part2, "Level_3");
    EXPECT_EQ(AnalyticsService::events(100).size(), 3u);
    EXPECT_EQ(AnalyticsService::eventCount(), 3u);

    // A second writer of the same folder (the next launch) appends after these lines.
    AnalyticsService::setDataDir(dir_.string());
    AnalyticsService::designEvent("Pause_V10");

    const auto raw = rawLines();
    ASSERT_EQ(raw.size(), 4u);
    // The text before the time is 28 characters long: 9 for the sequence number, 8 for the time
    // key and 11 for the date with its T. The nine characters after it are copied from the line
    // itself, so the time of day is not checked.
    EXPECT_EQ(raw[0], R"({"seq":1,"time":"2024-03-15T)" + raw[0].substr(28, 9) +
                          R"(","kind":"progression","status":"complete","part1":"Splash_V10","part2":"count_1"})");
    const auto all = AnalyticsService::events(4);
    for (std::size_t i = 0; i < raw.size(); ++i) EXPECT_EQ(raw[i], all[i].toJson());
    const auto lines = fileLines();
    EXPECT_EQ(lines[1]["id"], "MainMenu_V10");
    EXPECT_EQ(lines[2]["status"], "start");
    EXPECT_EQ(lines[3]["id"], "Pause_V10");
    // Setting the folder again does not restart the numbering.
    EXPECT_EQ(lines[3]["seq"], 4);
}

TEST_F(AnalyticsTest, EventsBeforeInitializeAreRecordedWithOneNotice) {
    EXPECT_FALSE(AnalyticsService::initialized());
    AnalyticsService::designEvent("Early_V10");
    AnalyticsService::designEvent("Early2_V10");
    AnalyticsService::initialize();
    AnalyticsService::initialize();  // a second reporter initialises again: harmless
    EXPECT_TRUE(AnalyticsService::initialized());
    EXPECT_EQ(AnalyticsService::events(10).size(), 2u);
    EXPECT_EQ(loggedLinesContaining("before initialize"), 1u);
    EXPECT_EQ(loggedLinesContaining("Analytics: initialized"), 1u);
    EXPECT_TRUE(AnalyticsService::eventsFilePath().empty());  // memory only by default
}

TEST_F(AnalyticsTest, UnwritableFolderIsLoggedOnceAndMemoryGoesOn) {
    fs::create_directories(dir_);
    // A plain file stands where the folder should be, so opening a path below it fails whatever
    // rights the user has.
    std::ofstream(dir_ / "not_a_folder") << "x";
    AnalyticsService::setDataDir((dir_ / "not_a_folder").string());
    AnalyticsService::initialize();
    for (int i = 0; i < 3; ++i) AnalyticsService::designEvent("Restart_V10");
    EXPECT_EQ(AnalyticsService::events(10).size(), 3u);
    EXPECT_EQ(loggedLinesContaining("Analytics: cannot write"), 1u);
    EXPECT_TRUE(Log::contains("not_a_folder/events.jsonl"));
}

TEST_F(AnalyticsTest, BrokenTextStillGivesAValidLine) {
    AnalyticsService::setDataDir(dir_.string());
    // The length of 10 covers the whole literal. Byte 0xff is never valid UTF-8 and becomes the
    // three-byte replacement character U+FFFD, while the quote and line break are escaped, so the
    // event still fills one line.
    AnalyticsService::designEvent(std::string("Bad\xff\"Name\n", 10));
    AnalyticsService::progressionEvent(ProgressionStatus::Start, "Endless_V10", "");
    const auto lines = fileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["id"], "Bad\xEF\xBF\xBD\"Name\n");
    // An empty second part is written as an empty string, not left out.
    EXPECT_EQ(lines[1]["part2"], "");
}

}  // namespace
}  // namespace lr
