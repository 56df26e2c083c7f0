#include "support/temp_dir.h"
#include "platform/prefs/prefs.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/prefs/detail/prefs_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::resetForTests();
        Log::clearCapture();
        root = tmp.path().string();
        dir = root + "/data";
    }
    void TearDown() override {
        Prefs::resetForTests();
    }

    std::string file() const { return dir + "/prefs.sqlite"; }

    // Opens, runs the writes, closes (which flushes) and forgets memory, so what a
    // later open shows came from the disk.
    template <class F>
    void writeStore(F&& writes) {
        // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper before
        // the writes run.
        ASSERT_TRUE(Prefs::open(dir));
        writes();
        Prefs::close();
        Prefs::resetForTests();
    }

    // Returns only the permission bits; the mask drops the file type, which would otherwise make a
    // comparison with 0700 fail for a folder. A failed stat is reported and yields 0, since st
    // starts zeroed.
    static mode_t modeOf(const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 0777;
    }

    // Opening for both reading and writing keeps the existing content, so n bytes are replaced in
    // place and the size stays the same while at + n lies within the file. The stream closes on
    // return, so the junk is written out before the caller looks at the file.
    static void overwrite(const std::string& path, std::streamoff at, std::size_t n) {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        ASSERT_TRUE(f) << path;
        f.seekp(at);
        const std::string junk(n, '\xA5');
        f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }

    TempDir tmp{"lr-prefs-"};
    std::string root;
    std::string dir;
};

// Each case runs once purely in memory and once after a round trip through the file.
TEST_F(PrefsTest, ReadsFollowTypeCaseAndDeletionRules) {
    auto writes = [] {
        Prefs::setInt("firstTime", 1);
        Prefs::setInt("FirstTime", 0);
        // This number is far beyond 32 bits, which is why it travels as a string and must come
        // back digit for digit.
        Prefs::setString("LastFreeTurnTimeTicks", "638460936000000000");
        Prefs::setInt("Coins", 250);
        Prefs::setString("Empty", "");
        // Written as a subtraction because the literal 2147483648 does not fit an int; the result
        // is the smallest 32-bit value.
        Prefs::setInt("Negative", -2147483647 - 1);
        // Shares its beginning with Coins, so deleting it also shows that a delete matches the
        // whole key: Coins must still read 250.
        Prefs::setString("Coins2", "x");
        Prefs::deleteKey("Coins2");
        Prefs::setInt("gone", 5);
        Prefs::deleteKey("gone");
    };
    // An empty optional means a read of that type must fall back to the caller's default, either
    // because the key is absent or because it holds the other type.
    struct Case {
        const char* key;
        std::optional<int> i;          // value read as an int, when it holds one
        std::optional<std::string> s;  // value read as a string, when it holds one
        PrefType type;
    };
    const Case cases[] = {
        {"firstTime", 1, std::nullopt, PrefType::Int},
        {"FirstTime", 0, std::nullopt, PrefType::Int},
        {"firsttime", std::nullopt, std::nullopt, PrefType::None},
        {"LastFreeTurnTimeTicks", std::nullopt, "638460936000000000", PrefType::String},
        {"Coins", 250, std::nullopt, PrefType::Int},
        {"Empty", std::nullopt, "", PrefType::String},
        {"Negative", -2147483647 - 1, std::nullopt, PrefType::Int},
        {"Coins2", std::nullopt, std::nullopt, PrefType::None},
        {"gone", std::nullopt, std::nullopt, PrefType::None},
    };
    for (const bool throughDisk : {false, true}) {
        SCOPED_TRACE(throughDisk ? "after reopening" : "in memory");
        // Values already in memory win over the file when it is opened, so leftovers from the
        // first pass could hide what the second one loads.
        Prefs::resetForTests();
        if (throughDisk) {
            writeStore(writes);
            ASSERT_TRUE(Prefs::open(dir));
        } else {
            writes();
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.key);
            EXPECT_EQ(Prefs::typeOf(c.key), c.type);
            EXPECT_EQ(Prefs::hasKey(c.key), c.type != PrefType::None);
            // 77 is stored nowhere, so getting it proves the default was used. Coins gives 250,
            // while Empty holds a string and gives 77 here and 0 in the call without a default.
            EXPECT_EQ(Prefs::getInt(c.key, 77), c.i.value_or(77));
            EXPECT_EQ(Prefs::getInt(c.key), c.i.value_or(0));
            EXPECT_EQ(Prefs::getString(c.key, "dflt"), c.s.value_or("dflt"));
            EXPECT_EQ(Prefs::getString(c.key), c.s.value_or(""));
        }
        // Keys come back in byte order, capitals before small letters, so FirstTime precedes
        // firstTime; the two deleted keys are gone.
        EXPECT_EQ(Prefs::keys(), (std::vector<std::string>{"Coins", "Empty", "FirstTime", "LastFreeTurnTimeTicks",
                                                           "Negative", "firstTime"}));
    }
}

TEST_F(PrefsTest, ChangesAndDeletionsSurviveReopenAndOverwriteTheFile) {
    writeStore([] {
        Prefs::setInt("Coins", 10);
        Prefs::setString("RewardClaimTime_0", "0");
        Prefs::setInt("LastFreeTurnTimeTicks", 3);
    });
    // The second session starts from the file the first one left, and must replace one row, remove
    // another and leave RewardClaimTime_0 untouched.
    writeStore([] {
        EXPECT_EQ(Prefs::getInt("Coins"), 10);
        Prefs::setString("Coins", "now text");  // a key may change type
        Prefs::deleteKey("LastFreeTurnTimeTicks");
    });
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(Prefs::getString("Coins"), "now text");
    EXPECT_EQ(Prefs::getString("RewardClaimTime_0"), "0");
    EXPECT_FALSE(Prefs::hasKey("LastFreeTurnTimeTicks"));
    // Loading rows from the file does not count as a change waiting to be written.
    EXPECT_EQ(Prefs::pendingChanges(), 0);
}

TEST_F(PrefsTest, WritesMadeBeforeOpeningWinOverTheFile) {
    writeStore([] {
        Prefs::setInt("Coins", 10);
        Prefs::setInt("car2", 2);
        Prefs::setInt("Sound", 1);
    });
    Prefs::setInt("Coins", 99);  // memory only: never opened since the reset
    Prefs::deleteKey("car2");   // absent in memory: nothing to delete
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(Prefs::getInt("Coins"), 99);
    // The delete made before opening left no mark behind, so the row in the file still loads. A
    // pending delete would have removed it.
    EXPECT_EQ(Prefs::getInt("car2"), 2);
    EXPECT_EQ(Prefs::getInt("Sound"), 1);
    // Closing must write the 99 that won over the file's 10; the reopening below reads it back
    // with memory wiped.
    Prefs::close();
    Prefs::resetForTests();
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(Prefs::getInt("Coins"), 99);
}

// The child process opens the store and flushes, then is killed. SIGKILL runs no destructors or
// exit handlers, so whatever the parent reads afterwards was put on disk by flush itself.
TEST_F(PrefsTest, FlushedValueSurvivesSigkillRightAfterFlush) {
    // The child sends one byte through this pipe once the flush has returned, so the parent cannot
    // kill it too early.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        const bool onDisk = Prefs::open(dir);
        Prefs::setInt("Coins", 1234);
        Prefs::setString("RewardClaimTime_3", "-8584911100854775808");
        Prefs::flush();
        Prefs::setInt("UnflushedWrite", 1);  // may be lost; nothing asserts on it
        // Exactly one pending change, the write made after the flush, means both earlier values
        // were taken by it.
        const char ok = onDisk && Prefs::pendingChanges() == 1 ? 'y' : 'n';
        // _exit skips the exit handlers inherited from the parent, which must not run a second
        // time in the child.
        if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
        // The child must never return into the test runner, or it would carry on with the
        // remaining tests; it waits here for the signal.
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char got = 0;
    // With the parent's copy of the write end closed, a child that dies early makes this read
    // return 0 instead of blocking forever.
    ASSERT_EQ(::read(ready[0], &got, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Rules out a child that left by itself, for instance through the exit with code 2.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Checked only after the child has been reaped, so a failure here leaves no process behind.
    ASSERT_EQ(got, 'y');

    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(Prefs::getInt("Coins"), 1234);
    EXPECT_EQ(Prefs::getString("RewardClaimTime_3"), "-8584911100854775808");
    // A file left by a killed process must open normally and not be mistaken for a damaged one.
    EXPECT_FALSE(Log::contains("damaged"));
}

// A file damaged in its header or in its pages is set aside and the game starts fresh.
TEST_F(PrefsTest, DamagedFileIsSetAsideAndTheStoreGoesOnFresh) {
    struct Case {
        const char* name;
        std::streamoff at;  // where junk overwrites the file
        std::size_t bytes;
    };
    // Enough keys for several pages, so the second case hits b-tree pages, not the header.
    const Case cases[] = {{"header", 0, 100}, {"pages", 4096, 8192}};
    // Both cases share one folder, so the files set aside pile up: the first becomes .damaged-1
    // and the second .damaged-2.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        writeStore([] {
            // The values alone take 400 * 40 = 16000 bytes, which pushes the file past the 12288
            // that the next check demands.
            for (int i = 0; i < 400; ++i) Prefs::setString("AdsWatched_" + std::to_string(i), std::string(40, 'v'));
            Prefs::setInt("Coins", 500);
        });
        // The second case overwrites bytes 4096 to 12288, so the file must be longer than that or
        // the junk would extend it.
        ASSERT_GT(fs::file_size(file()), 3 * 4096u);
        overwrite(file(), c.at, c.bytes);
        const auto damagedSize = fs::file_size(file());
        Log::clearCapture();

        EXPECT_TRUE(Prefs::open(dir));
        EXPECT_TRUE(Prefs::isBackedByDisk());
        const std::string aside = file() + ".damaged-" + std::to_string(n);
        EXPECT_TRUE(Log::contains("is damaged")) << (Log::count() ? Log::lastLines(1)[0] : "");
        EXPECT_TRUE(Log::contains(aside));
        ASSERT_TRUE(fs::exists(aside));
        // An equal size shows that the damaged file was kept whole rather than cut down or
        // recreated.
        EXPECT_EQ(fs::file_size(aside), damagedSize);
        EXPECT_FALSE(Prefs::hasKey("Coins"));
        EXPECT_TRUE(Prefs::keys().empty());

        Prefs::setInt("Coins", 7);  // the fresh store works and persists
        Prefs::close();
        Prefs::resetForTests();
        ASSERT_TRUE(Prefs::open(dir));
        EXPECT_EQ(Prefs::getInt("Coins"), 7);
        Prefs::close();
        Prefs::resetForTests();
    }
}

// A file that cannot be opened for another reason than damage (a full disk, a read-only
// file, a lock) is never set aside: the game plays on with what it could read, every
// flush says it failed and tries again, and the first that can open the file saves all.
TEST_F(PrefsTest, FileThatCannotBeOpenedIsLeftAsItIsAndSavedOnceItCan) {
    writeStore([] {
        Prefs::setInt("Coins", 500);
        Prefs::setInt("UnlockedLevels", 7);
    });
    const auto bytesOf = [](const std::string& p) {
        std::string out;
        if (std::FILE* f = std::fopen(p.c_str(), "rb")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
            std::fclose(f);
        }
        return out;
    };
    const std::string before = bytesOf(file());

    detail::failNextOpensForTests(2);  // the open at launch and the retry at the first flush
    EXPECT_FALSE(Prefs::open(dir));
    EXPECT_TRUE(Prefs::isOpen());
    EXPECT_FALSE(Prefs::isBackedByDisk());
    EXPECT_TRUE(Log::contains("cannot be opened for saving")) << (Log::count() ? Log::lastLines(1)[0] : "");
    {
        // A store that cannot save is a failure, not a refused value.
        const auto lines = Log::lastLines(200);
        const auto levels = Log::lastLevels(200);
        bool seen = false;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find("cannot be opened for saving") != std::string::npos) {
                EXPECT_EQ(levels[i], Log::Level::error) << lines[i];
                seen = true;
            }
        EXPECT_TRUE(seen);
    }
    EXPECT_TRUE(Log::contains("left as it is"));
    EXPECT_TRUE(Log::contains("CANTOPEN") || Log::contains("unable to open"));
    EXPECT_FALSE(fs::exists(file() + ".damaged-1"));
    EXPECT_EQ(Prefs::getInt("Coins"), 500);  // read without writing: the player keeps playing with it
    EXPECT_EQ(Prefs::getInt("UnlockedLevels"), 7);

    Prefs::setInt("Coins", 650);
    EXPECT_FALSE(Prefs::flush());
    EXPECT_EQ(bytesOf(file()), before);
    EXPECT_EQ(Prefs::pendingChanges(), 1);
    Log::clearCapture();
    EXPECT_TRUE(Prefs::flush());  // the file opens now: everything kept in memory is saved
    EXPECT_TRUE(Log::contains("opened at last"));
    EXPECT_TRUE(Prefs::isBackedByDisk());
    EXPECT_EQ(Prefs::pendingChanges(), 0);
    Prefs::resetForTests();
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(Prefs::getInt("Coins"), 650);
    EXPECT_EQ(Prefs::getInt("UnlockedLevels"), 7);
    EXPECT_FALSE(fs::exists(file() + ".damaged-1"));
    Prefs::resetForTests();

    // Nothing opens, ever: the game still runs, in memory, and every flush says so.
    Log::clearCapture();
    detail::setOpenFailureForTests(true);
    EXPECT_FALSE(Prefs::open(dir));
    EXPECT_TRUE(Prefs::isOpen());
    EXPECT_FALSE(Prefs::isBackedByDisk());
    Prefs::setInt("Coins", 3);
    EXPECT_FALSE(Prefs::flush());
    EXPECT_FALSE(Prefs::flush());
    EXPECT_EQ(Prefs::getInt("Coins"), 3);
    Prefs::close();
    Prefs::resetForTests();

    // The data folder is a plain file.
    Log::clearCapture();
    const std::string notDir = root + "/plain";
    std::ofstream(notDir) << "x";
    EXPECT_FALSE(Prefs::open(notDir + "/sub"));
    EXPECT_TRUE(Log::contains("not a folder"));
    Prefs::setString("k", "v");
    EXPECT_EQ(Prefs::getString("k"), "v");
    EXPECT_FALSE(Prefs::flush());
}

TEST_F(PrefsTest, MissingFoldersAreCreatedPrivateAndTheFileToo) {
    const std::string nested = root + "/a/b/lanerush";
    const mode_t old = ::umask(022);
    const bool ok = Prefs::open(nested);
    ::umask(old);
    ASSERT_TRUE(ok);
    EXPECT_EQ(modeOf(root + "/a"), 0700u);
    EXPECT_EQ(modeOf(nested), 0700u);
    EXPECT_EQ(modeOf(nested + "/prefs.sqlite"), 0600u);
    EXPECT_EQ(modeOf(root), 0700u);  // mkdtemp's own folder is left as it was
    EXPECT_EQ(Prefs::filePath(), nested + "/prefs.sqlite");
    EXPECT_FALSE(Log::contains("can be read by other users"));
}

// A folder the player made keeps the mode they gave it; that others can read it is said
// once a launch, however often the store retries.
TEST_F(PrefsTest, AFolderFoundReadableByOthersKeepsItsModeAndIsNamedOnce) {
    ASSERT_TRUE(fs::create_directory(dir));
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    detail::failNextOpensForTests(3);
    EXPECT_FALSE(Prefs::open(dir));
    Prefs::setInt("Coins", 1);
    EXPECT_FALSE(Prefs::flush());
    EXPECT_FALSE(Prefs::flush());
    EXPECT_TRUE(Prefs::flush());
    std::size_t said = 0;
    for (const auto& line : Log::lastLines(Log::count()))
        if (line.find("can be read by other users") != std::string::npos) ++said;
    EXPECT_EQ(said, 1u);
    EXPECT_TRUE(Log::contains("0755"));
    EXPECT_EQ(modeOf(dir), 0755u);
    EXPECT_EQ(modeOf(file()), 0600u);
}

TEST_F(PrefsTest, FailedFlushKeepsValuesAndTheNextFlushRetries) {
    ASSERT_TRUE(Prefs::open(dir));
    Prefs::setInt("Coins", 1);
    Prefs::flush();

    // Another connection holding the write lock makes the commit fail for real.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing anything, so the store's own
    // write is refused until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Prefs::setInt("Coins", 2);
    Prefs::deleteKey("Coins");
    Prefs::setInt("Coins", 3);
    Prefs::setString("ADSUNLOCK_note", "x");
    Log::clearCapture();
    Prefs::flush();
    EXPECT_TRUE(Log::contains("failed")) << (Log::count() ? Log::lastLines(1)[0] : "");
    EXPECT_TRUE(Log::contains(file()));
    // Changes are counted by key, not by call: set, delete and set on Coins make one, and
    // ADSUNLOCK_note is the other.
    EXPECT_EQ(Prefs::pendingChanges(), 2);
    EXPECT_EQ(Prefs::getInt("Coins"), 3);

    // The lock has to go before the retry, or the second flush would fail like the first.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    Prefs::flush();
    EXPECT_EQ(Prefs::pendingChanges(), 0);
    Prefs::resetForTests();  // no flush on the way out: the retry alone must have saved it
    ASSERT_TRUE(Prefs::open(dir));
    EXPECT_EQ(Prefs::getInt("Coins"), 3);
    EXPECT_EQ(Prefs::getString("ADSUNLOCK_note"), "x");
}

// No flush or close is called here, so a pending count of 0 can only come from the application
// events.
TEST_F(PrefsTest, PauseAndQuitFlush) {
    ASSERT_TRUE(Prefs::open(dir));
    Prefs::setInt("Music", 0);
    Application::notifyPause(true);
    EXPECT_EQ(Prefs::pendingChanges(), 0);
    Application::notifyPause(false);
    Prefs::setInt("Sound", 0);
    Application::notifyQuit();
    EXPECT_EQ(Prefs::pendingChanges(), 0);
    Application::reset();

    Prefs::resetForTests();  // reopening must not register a second hook
    ASSERT_TRUE(Prefs::open(dir));
    // The default of 1 differs from the stored 0, so a lost value would show.
    EXPECT_EQ(Prefs::getInt("Music", 1), 0);
    EXPECT_EQ(Prefs::getInt("Sound", 1), 0);
}

TEST_F(PrefsTest, DefaultDataDirFollowsXdgThenHome) {
    // Copies the value, because the pointer from getenv may stop being valid once setenv changes
    // the variable.
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(Prefs::defaultDataDir(), "/xdg/data/lanerush");
    ::setenv("XDG_DATA_HOME", "relative/data", 1);  // not absolute: ignored
    EXPECT_EQ(Prefs::defaultDataDir(), "/home/player/.local/share/lanerush");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Prefs::defaultDataDir(), "/home/player/.local/share/lanerush");
    // A variable that was not set is removed again rather than left empty. The checks above use
    // EXPECT, so even when one fails the test goes on to this restore.
    auto restore = [](const char* name, const std::optional<std::string>& v) {
        if (v) ::setenv(name, v->c_str(), 1);
        else ::unsetenv(name);
    };
    restore("XDG_DATA_HOME", xdg);
    restore("HOME", home);
}

}  // namespace
}  // namespace lr
