// The saved progress store against a disk that loses power or fills up, through a VFS
// that plays the disk's part (store_test_vfs.h).
#include "support/temp_dir.h"
#include "platform/core/log.h"
#include "platform/prefs/detail/prefs_file.h"
#include "platform/prefs/prefs.h"
#include "store_test_vfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace lr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::StoreTestVfs;

// Opens the file as the game would not: no checkpoint on close, so the journal stays as found.
std::string integrityOf(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string verdict;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) verdict += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    } else {
        verdict = sqlite3_errmsg(db);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return verdict;
}

class StorePowerLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::resetForTests();
        Log::clearCapture();
        vfs().reset();
        dir = tmp.path().string();
    }
    void TearDown() override {
        Prefs::resetForTests();
        vfs().reset();
    }
    static StoreTestVfs& vfs() { return StoreTestVfs::get(); }
    std::string file() const { return dir + "/prefs.sqlite"; }
    bool openThroughVfs() {
        detail::setVfsForTests(StoreTestVfs::kName);
        return Prefs::open(dir);
    }
    // The connection dies with the power; what the reboot finds is what counts.
    void loseConnectionAndReboot() {
        vfs().cutPowerAtWrite(0);
        Prefs::resetForTests();
        vfs().restoreAfterPowerLoss();
    }

    TempDir tmp{"lr-store-power-"};
    std::string dir;
};

// One save of the game: coins and the car they paid for change together, and enough
// text rides along to spill over several pages.
void saveStep(int step) {
    Prefs::setInt("Coins", 10'000 - step * 10);
    Prefs::setInt("Car" + std::to_string(step % 7), step);
    Prefs::setString("Note" + std::to_string(step % 23), std::string(static_cast<std::size_t>(300 + step % 900), 'a' + step % 26));
    if (step % 5 == 0) Prefs::deleteKey("Note" + std::to_string((step + 3) % 23));
}

// The power goes at every write in turn of a flush, of a close (the checkpoint) and of
// the open that follows: the store always comes back whole, holding the last flush that
// returned or the one under way, never a mix.
TEST_F(StorePowerLossTest, PowerLossAtAnyWriteKeepsEveryFinishedFlushAndNoHalfOne) {
    std::mt19937 rng(1234);
    int step = 0;
    int losses = 0;
    ASSERT_TRUE(openThroughVfs());
    std::uint64_t acked = Prefs::digest();
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int action = round % 3;  // the power goes in 0: a flush, 1: a close's checkpoint, 2: both
        saveStep(++step);
        Prefs::flush();
        acked = Prefs::digest();
        saveStep(++step);
        const std::uint64_t next = Prefs::digest();
        if (action == 1) {
            Prefs::flush();
            acked = next;
        }
        const int before = vfs().writes;
        vfs().cutPowerAtWrite(1 + static_cast<int>(rng() % 12));
        if (action == 0) Prefs::flush();
        else Prefs::close();
        if (vfs().powerIsOut()) ++losses;
        else acked = next;
        loseConnectionAndReboot();
        ASSERT_GT(vfs().writes, before);

        ASSERT_EQ(integrityOf(file()), "ok");
        ASSERT_TRUE(openThroughVfs());
        EXPECT_FALSE(Log::contains("damaged"));
        const std::uint64_t got = Prefs::digest();
        // A flush cut short may have reached the disk whole before the cut: its sync ends it.
        EXPECT_TRUE(got == acked || got == next) << "digest " << got;
        acked = got;
        // The reopened store goes on from what it found.
        Prefs::resetForTests();
        ASSERT_TRUE(openThroughVfs());
        ASSERT_EQ(Prefs::digest(), acked);
    }
    EXPECT_GT(losses, 20);  // most rounds really lost power part-way
}

// A full disk or a failing write or sync: the game goes on with its values in memory, the
// failure is logged once however many flushes fail, and the first flush that can write
// saves everything.
TEST_F(StorePowerLossTest, FailedWritesAreLoggedOnceAndTheNextGoodFlushSavesAll) {
    struct Case {
        const char* name;
        int writeCode;
        int syncCode;
    };
    const Case cases[] = {
        {"disk full", SQLITE_FULL, 0},
        {"write error", SQLITE_IOERR_WRITE, 0},
        {"sync error", 0, SQLITE_IOERR_FSYNC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::resetForTests();
        vfs().reset();
        fs::remove_all(dir);
        Log::clearCapture();
        ASSERT_TRUE(openThroughVfs());
        Prefs::setInt("Coins", 100);
        Prefs::flush();

        vfs().failWrites = c.writeCode;
        vfs().failSyncs = c.syncCode;
        for (int i = 1; i <= 5; ++i) {
            Prefs::setInt("Coins", 100 + i);
            Prefs::setInt("Car" + std::to_string(i), 1);
            Prefs::flush();
            EXPECT_EQ(Prefs::getInt("Coins"), 100 + i);
        }
        EXPECT_EQ(Prefs::pendingChanges(), 6);
        int failures = 0;
        for (const auto& line : Log::lastLines(Log::count())) failures += line.find("failed") != std::string::npos;
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(Prefs::isBackedByDisk());

        vfs().failWrites = 0;
        vfs().failSyncs = 0;
        Prefs::setString("Name", "after");
        Prefs::flush();
        EXPECT_EQ(Prefs::pendingChanges(), 0);
        EXPECT_TRUE(Log::contains("works again"));
        const std::uint64_t saved = Prefs::digest();
        Prefs::resetForTests();  // no flush on the way out
        EXPECT_EQ(integrityOf(file()), "ok");
        ASSERT_TRUE(openThroughVfs());
        EXPECT_EQ(Prefs::digest(), saved);
        EXPECT_EQ(Prefs::getInt("Coins"), 105);
        EXPECT_EQ(Prefs::getInt("Car3"), 1);
    }
}

}  // namespace
}  // namespace lr
