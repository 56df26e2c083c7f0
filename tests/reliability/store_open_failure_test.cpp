// A store that cannot be opened for a reason that is not damage (a full disk, a read-only
// disk, a journal that is a folder) on real file systems: every file stays exactly as it
// was, the game plays with what it could read, each flush fails and says so, and the
// first flush once the cause is gone saves everything. The full and read-only disks are a
// small tmpfs, mounted where the machine lets the tests mount one.
#include "support/temp_dir.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string bytesOf(const std::string& path) {
    std::string out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

bool run(const std::string& cmd) { return std::system((cmd + " >/dev/null 2>&1").c_str()) == 0; }

class StoreOpenFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::resetForTests();
        Log::clearCapture();
        root = tmp.path().string();
        dir = root + "/data";
        fs::create_directories(dir);
    }
    void TearDown() override {
        Prefs::resetForTests();
        if (mounted) run("umount '" + dir + "'");
    }
    std::string file() const { return dir + "/prefs.sqlite"; }

    void saveProgress() {
        ASSERT_TRUE(Prefs::open(dir));
        Prefs::setInt("Coins", 5001);
        Prefs::setInt("UnlockedLevels", 12);
        for (int i = 0; i < 40; ++i) Prefs::setString("AdsWatched_" + std::to_string(i), std::string(60, 'w'));
        Prefs::close();  // folds the journal into the file
        Prefs::resetForTests();
        ASSERT_TRUE(fs::exists(file()));
        ASSERT_FALSE(fs::exists(file() + "-wal"));
    }

    // The failed open as the player meets it: nothing set aside, nothing changed, the
    // progress there to play with, and a flush that says it did not save.
    void expectLeftAsItIs(const std::string& before) {
        EXPECT_FALSE(Prefs::isBackedByDisk());
        EXPECT_TRUE(Log::contains("cannot be opened for saving")) << (Log::count() ? Log::lastLines(1)[0] : "");
        EXPECT_FALSE(fs::exists(file() + ".damaged-1"));
        EXPECT_EQ(bytesOf(file()), before);
        EXPECT_EQ(Prefs::getInt("Coins"), 5001);
        EXPECT_EQ(Prefs::getInt("UnlockedLevels"), 12);
        Prefs::setInt("Coins", 5101);
        EXPECT_FALSE(Prefs::flush());
        EXPECT_FALSE(Prefs::flush());
        EXPECT_FALSE(fs::exists(file() + ".damaged-1"));
        EXPECT_EQ(bytesOf(file()), before);
    }
    // Once the cause is gone the next flush saves, and the next launch finds it all.
    void expectSavedOnceItCan() {
        EXPECT_TRUE(Prefs::flush());
        EXPECT_TRUE(Prefs::isBackedByDisk());
        Prefs::resetForTests();
        ASSERT_TRUE(Prefs::open(dir));
        EXPECT_EQ(Prefs::getInt("Coins"), 5101);
        EXPECT_EQ(Prefs::getInt("UnlockedLevels"), 12);
        EXPECT_FALSE(fs::exists(file() + ".damaged-1"));
        Prefs::close();
        Prefs::resetForTests();
    }

    TempDir tmp{"lr-store-open-"};
    std::string root, dir;
    bool mounted = false;
};

TEST_F(StoreOpenFailureTest, AJournalThatIsAFolderLeavesTheStoreAsItIs) {
    saveProgress();
    const std::string before = bytesOf(file());
    fs::create_directory(file() + "-wal");
    EXPECT_FALSE(Prefs::open(dir));
    expectLeftAsItIs(before);
    fs::remove(file() + "-wal");
    expectSavedOnceItCan();
}

TEST_F(StoreOpenFailureTest, AFullDiskOrAReadOnlyDiskAtLaunchLeavesTheStoreAsItIs) {
    if (!run("mount -t tmpfs -o size=2m tmpfs '" + dir + "'"))
        GTEST_SKIP() << "this machine does not let the tests mount a tmpfs";
    mounted = true;
    saveProgress();
    const std::string before = bytesOf(file());

    {
        SCOPED_TRACE("full disk");
        // Fill every block the disk has left.
        const std::string filler = dir + "/filler";
        std::FILE* f = std::fopen(filler.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        const std::vector<char> block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
        }
        std::fclose(f);
        Log::clearCapture();
        const bool opened = Prefs::open(dir);
        // Whether the open itself still finds room depends on the SQLite build; either
        // way, nothing is set aside, and what cannot be saved is said to have failed.
        if (opened) {
            EXPECT_FALSE(fs::exists(file() + ".damaged-1"));
            EXPECT_EQ(Prefs::getInt("Coins"), 5001);
            Prefs::setInt("Coins", 5101);
            EXPECT_FALSE(Prefs::flush());
        } else {
            expectLeftAsItIs(before);
        }
        fs::remove(filler);
        expectSavedOnceItCan();
    }
    {
        SCOPED_TRACE("read-only disk");
        ASSERT_TRUE(Prefs::open(dir));
        Prefs::setInt("Coins", 5001);
        Prefs::close();
        Prefs::resetForTests();
        const std::string saved = bytesOf(file());
        ASSERT_TRUE(run("mount -o remount,ro '" + dir + "'"));
        Log::clearCapture();
        EXPECT_FALSE(Prefs::open(dir));
        expectLeftAsItIs(saved);
        ASSERT_TRUE(run("mount -o remount,rw '" + dir + "'"));
        expectSavedOnceItCan();
    }
}

}  // namespace
}  // namespace lr
