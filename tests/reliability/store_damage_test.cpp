// Damaged store and journal files: whatever the damage, opening never crashes. A damaged
// file is set aside and the game starts fresh; a damaged journal is copied aside and the
// store keeps the file and every whole flush before the damage, as SQLite's own recovery
// would, saying what was dropped; a journal cut short is a torn tail and leaves the store
// at an earlier whole commit. A store file laid out by another program is damage too.
#include "support/temp_dir.h"
#include "platform/core/log.h"
#include "platform/prefs/detail/prefs_file.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace lr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr std::uintmax_t kFrame = 24 + 4096;  // one journal frame of a 4 KiB page
constexpr std::uintmax_t kWalHeader = 32;

void flipByte(const std::string& path, std::uintmax_t at) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(f) << path;
    f.seekg(static_cast<std::streamoff>(at));
    char c = 0;
    f.read(&c, 1);
    c = static_cast<char>(c ^ 0x5A);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(&c, 1);
}

class StoreDamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::resetForTests();
        Log::clearCapture();
        root = tmp.path().string();
        dir = root + "/data";
        saved = root + "/saved";
        fs::create_directories(saved);
    }
    void TearDown() override {
        Prefs::resetForTests();
    }
    std::string file() const { return dir + "/prefs.sqlite"; }

    // Several commits, the last ones still in the journal as a crash leaves them; every
    // commit's contents are remembered. With `checkpointed` the store is closed instead,
    // which folds the journal into the file.
    void buildStore(bool checkpointed) {
        ASSERT_TRUE(Prefs::open(dir));
        for (int i = 0; i < 300; ++i) Prefs::setString("AdsWatched_" + std::to_string(i), std::string(40, 'v'));
        Prefs::setInt("Coins", 0);
        Prefs::flush();
        commits.push_back(Prefs::digest());
        for (int c = 1; c <= 4; ++c) {
            Prefs::setInt("Coins", c * 100);
            Prefs::setInt("Car" + std::to_string(c), 1);
            Prefs::flush();
            commits.push_back(Prefs::digest());
        }
        if (checkpointed) {
            Prefs::close();
        } else {
            // Copies taken while the connection is open are what a kill would leave.
            fs::copy_file(file(), saved + "/db", fs::copy_options::overwrite_existing);
            fs::copy_file(file() + "-wal", saved + "/wal", fs::copy_options::overwrite_existing);
        }
        Prefs::resetForTests();
        if (!checkpointed) {
            fs::remove(file() + "-shm");
            fs::copy_file(saved + "/db", file(), fs::copy_options::overwrite_existing);
            fs::copy_file(saved + "/wal", file() + "-wal", fs::copy_options::overwrite_existing);
        }
    }

    TempDir tmp{"lr-store-damage-"};
    std::string root, dir, saved;
    std::vector<std::uint64_t> commits;
};

TEST_F(StoreDamageTest, DamagedFilesAreSetAsideAndCutJournalsFallBackToAWholeCommit) {
    enum class Expect { SetAside, KeptBeforeTheDamage, EarlierCommit, LastCommit };
    struct Case {
        const char* name;
        bool inJournal;  // damage the -wal of a crashed store (or its file beside it), else the checkpointed file
        std::function<void(const std::string& path)> damage;
        Expect expect;
    };
    auto truncateTo = [](double part) {
        return [part](const std::string& p) {
            fs::resize_file(p, static_cast<std::uintmax_t>(static_cast<double>(fs::file_size(p)) * part));
        };
    };
    const Case cases[] = {
        {"file: header byte flipped", false, [](const std::string& p) { flipByte(p, 18); }, Expect::SetAside},
        {"file: page type flipped", false, [](const std::string& p) { flipByte(p, 4096 * 2); }, Expect::SetAside},
        {"file: cell pointer flipped", false, [](const std::string& p) { flipByte(p, 4096 * 3 + 9); },
         Expect::SetAside},
        {"file: cut to a third", false, truncateTo(1.0 / 3), Expect::SetAside},
        {"file: cut inside the header", false, [](const std::string& p) { fs::resize_file(p, 60); },
         Expect::SetAside},
        {"journal: header byte flipped", true, [](const std::string& p) { flipByte(p, 13); },
         Expect::KeptBeforeTheDamage},
        {"journal: first frame's page flipped", true,
         [](const std::string& p) { flipByte(p, kWalHeader + 24 + 700); }, Expect::KeptBeforeTheDamage},
        {"journal: a middle frame's salt flipped", true,
         [](const std::string& p) { flipByte(p, kWalHeader + 3 * kFrame + 9); }, Expect::KeptBeforeTheDamage},
        {"journal: all junk", true,
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(5 * kFrame, '\x7f');
         },
         Expect::KeptBeforeTheDamage},
        // SQLite deletes the journal of an empty file unread; the flushes in it are the store.
        {"file beside its journal: emptied", true,
         [](const std::string& wal) { fs::resize_file(wal.substr(0, wal.size() - 4), 0); }, Expect::SetAside},
        {"file beside its journal: gone", true, [](const std::string& wal) { fs::remove(wal.substr(0, wal.size() - 4)); },
         Expect::SetAside},
        {"journal: last frame cut short", true, [](const std::string& p) { fs::resize_file(p, fs::file_size(p) - 100); },
         Expect::EarlierCommit},
        {"journal: cut in half", true, truncateTo(0.5), Expect::EarlierCommit},
        {"journal: cut inside its header", true, [](const std::string& p) { fs::resize_file(p, 20); },
         Expect::EarlierCommit},
        {"journal: last frame flipped", true, [](const std::string& p) { flipByte(p, fs::file_size(p) - 50); },
         Expect::EarlierCommit},
        {"journal: gone", true, [](const std::string& p) { fs::remove(p); }, Expect::EarlierCommit},
        {"journal: junk after the last frame", true,
         [](const std::string& p) { std::ofstream(p, std::ios::binary | std::ios::app) << std::string(9000, 'j'); },
         Expect::LastCommit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::resetForTests();
        Log::clearCapture();
        commits.clear();
        fs::remove_all(dir);
        buildStore(!c.inJournal);
        if (c.inJournal) {
            ASSERT_GT(fs::file_size(file() + "-wal"), 6 * kFrame);
        } else {
            ASSERT_GT(fs::file_size(file()), 4 * 4096u);
        }
        c.damage(c.inJournal ? file() + "-wal" : file());
        const auto damagedWal = fs::exists(file() + "-wal") ? fs::file_size(file() + "-wal") : 0;

        ASSERT_TRUE(Prefs::open(dir));  // never a crash, always a working store
        ASSERT_TRUE(Prefs::isBackedByDisk());
        const std::uint64_t got = Prefs::digest();
        const bool aside = fs::exists(file() + ".damaged-1");
        switch (c.expect) {
            case Expect::SetAside:
                EXPECT_TRUE(aside || c.inJournal);  // a file that is gone leaves only its journal to keep
                EXPECT_TRUE(Log::contains("set aside as"));
                EXPECT_TRUE(Log::contains("is damaged"));
                EXPECT_TRUE(Prefs::keys().empty());
                if (c.inJournal) {
                    EXPECT_TRUE(fs::exists(file() + ".damaged-1-wal"));
                }
                break;
            case Expect::KeptBeforeTheDamage:
                // The damaged pair is kept whole for a look later; the store goes on from
                // the file and the flushes before the damage, never from the last one.
                EXPECT_TRUE(aside);
                EXPECT_TRUE(fs::exists(file() + ".damaged-1-wal"));
                EXPECT_EQ(fs::file_size(file() + ".damaged-1-wal"), damagedWal);
                EXPECT_TRUE(Log::contains("flushes before the damage")) << (Log::count() ? Log::lastLines(1)[0] : "");
                EXPECT_TRUE(Prefs::keys().empty() ||
                            std::find(commits.begin(), commits.end() - 1, got) != commits.end() - 1)
                    << "coins " << Prefs::getInt("Coins");
                break;
            case Expect::EarlierCommit:
                EXPECT_FALSE(aside);
                // Nothing committed yet is a whole state too: the first commit may be the one cut.
                EXPECT_TRUE(Prefs::keys().empty() ||
                            std::find(commits.begin(), commits.end() - 1, got) != commits.end() - 1)
                    << "coins " << Prefs::getInt("Coins");
                break;
            case Expect::LastCommit:
                EXPECT_FALSE(aside);
                EXPECT_EQ(got, commits.back());
                break;
        }
        // Whatever it found, the store saves again.
        Prefs::setInt("Coins", 42);
        EXPECT_TRUE(Prefs::flush());
        Prefs::close();
        Prefs::resetForTests();
        ASSERT_TRUE(Prefs::open(dir));
        EXPECT_EQ(Prefs::getInt("Coins"), 42);
        Prefs::close();
    }
}

// Damage in the frames of the flush before the last one: SQLite would drop both without a
// word (5001 coins back to 1). Wherever in that flush's frame the damage is, it is found,
// and the store keeps the file and every flush before it.
TEST_F(StoreDamageTest, DamageInTheFlushBeforeTheLastKeepsEveryFlushBeforeIt) {
    struct Case {
        const char* name;
        std::uintmax_t offsetInFrame;
    };
    const Case cases[] = {
        {"its page", 24 + 2000},
        {"its page number", 2},
        {"its salt", 9},
        {"its end-of-flush mark", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::resetForTests();
        Log::clearCapture();
        fs::remove_all(dir);
        ASSERT_TRUE(Prefs::open(dir));
        // One small key a flush: every flush is one frame, which ends it.
        const int coins[] = {1, 20, 300, 5001, 5002};
        for (const int n : coins) {
            Prefs::setInt("Coins", n);
            ASSERT_TRUE(Prefs::flush());
        }
        fs::copy_file(file(), saved + "/db", fs::copy_options::overwrite_existing);
        fs::copy_file(file() + "-wal", saved + "/wal", fs::copy_options::overwrite_existing);
        Prefs::resetForTests();
        fs::remove(file() + "-shm");
        fs::copy_file(saved + "/db", file(), fs::copy_options::overwrite_existing);
        fs::copy_file(saved + "/wal", file() + "-wal", fs::copy_options::overwrite_existing);
        const std::uintmax_t frames = (fs::file_size(file() + "-wal") - kWalHeader) / kFrame;
        ASSERT_GE(frames, 5u);
        flipByte(file() + "-wal", kWalHeader + (frames - 2) * kFrame + c.offsetInFrame);

        ASSERT_TRUE(Prefs::open(dir));
        EXPECT_EQ(Prefs::getInt("Coins"), 300);
        EXPECT_TRUE(Log::contains("dropped 2 flushes")) << (Log::count() ? Log::lastLines(1)[0] : "");
        EXPECT_TRUE(Log::contains(file() + ".damaged-1"));
        EXPECT_TRUE(fs::exists(file() + ".damaged-1-wal"));
        // What it kept is saved on: a later launch finds it with no word of damage.
        Prefs::setInt("Coins", 310);
        EXPECT_TRUE(Prefs::flush());
        Prefs::resetForTests();
        Log::clearCapture();
        ASSERT_TRUE(Prefs::open(dir));
        EXPECT_EQ(Prefs::getInt("Coins"), 310);
        EXPECT_FALSE(Log::contains("damaged"));
        Prefs::close();
    }
}

// A store file whose "prefs" table another program laid out would fail every save for
// ever: it is set aside as damage and a fresh store saves.
TEST_F(StoreDamageTest, ATableOfAnotherLayoutIsSetAsideAndAFreshStoreSaves) {
    const char* layouts[] = {
        "CREATE TABLE prefs(key TEXT, value); INSERT INTO prefs VALUES('Coins', 9)",
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
        "CREATE TRIGGER no_writes BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'read only'); END",
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
        "CREATE UNIQUE INDEX one_value ON prefs(value); INSERT INTO prefs VALUES('Other', 5)",
        "CREATE TABLE settings(key, value); CREATE VIEW prefs AS SELECT key, value FROM settings",
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        Prefs::resetForTests();
        Log::clearCapture();
        fs::remove_all(dir);
        fs::create_directories(dir);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, layout, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);

        ASSERT_TRUE(Prefs::open(dir));
        EXPECT_TRUE(Log::contains("another program's layout")) << (Log::count() ? Log::lastLines(1)[0] : "");
        EXPECT_TRUE(fs::exists(file() + ".damaged-1"));
        Prefs::setInt("Coins", 5);
        EXPECT_TRUE(Prefs::flush());
        Prefs::resetForTests();
        ASSERT_TRUE(Prefs::open(dir));
        EXPECT_EQ(Prefs::getInt("Coins"), 5);
        Prefs::close();
    }
}

// One byte flipped anywhere in the journal of a crashed store, at random offsets: the
// store always comes back at a whole flush, never a mix. A flip in the last flush mostly
// looks like a torn tail and drops that flush (nothing in the file tells them apart); a
// flip anywhere before it is found, said, and only the flushes from it on are dropped.
TEST_F(StoreDamageTest, AByteFlippedAnywhereInTheJournalKeepsEveryFlushBeforeIt) {
    ASSERT_TRUE(Prefs::open(dir));
    constexpr int kFlushes = 12;
    std::vector<std::uintmax_t> endOf;  // frames in the journal once flush i is made (0: before any)
    endOf.push_back((fs::file_size(file() + "-wal") - kWalHeader) / kFrame);
    for (int i = 1; i <= kFlushes; ++i) {
        Prefs::setInt("Coins", i);
        if (i % 4 == 0) Prefs::setString("Note" + std::to_string(i), std::string(3000, 'n'));  // some flushes span pages
        ASSERT_TRUE(Prefs::flush());
        endOf.push_back((fs::file_size(file() + "-wal") - kWalHeader) / kFrame);
    }
    fs::copy_file(file(), saved + "/db", fs::copy_options::overwrite_existing);
    fs::copy_file(file() + "-wal", saved + "/wal", fs::copy_options::overwrite_existing);
    Prefs::resetForTests();
    const std::uintmax_t walSize = fs::file_size(saved + "/wal");

    std::mt19937 rng(20261230);
    int tried = 0, found = 0;
    for (; tried < 160; ++tried) {
        const std::uintmax_t at = rng() % walSize;
        SCOPED_TRACE("byte " + std::to_string(at));
        Prefs::resetForTests();
        Log::clearCapture();
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(saved + "/db", file());
        fs::copy_file(saved + "/wal", file() + "-wal");
        flipByte(file() + "-wal", at);

        ASSERT_TRUE(Prefs::open(dir));
        // The flush whose frames hold the byte (0: the one that made the table); a flip
        // in the header breaks them all.
        int hit = 0;
        if (at >= kWalHeader) {
            const std::uintmax_t frame = (at - kWalHeader) / kFrame;
            while (hit <= kFlushes && endOf[static_cast<std::size_t>(hit)] <= frame) ++hit;
        }
        const bool lastFlush = hit == kFlushes;
        const int expected = std::max(hit - 1, 0);  // the flush before the one hit
        ASSERT_EQ(Prefs::getInt("Coins"), expected) << "flush hit " << hit;
        // In the last flush most flips look like a torn tail; a salt that changed under a
        // frame the next one follows on from is still told for damage. Either way it is the
        // same flush that goes.
        if (!lastFlush) {
            EXPECT_TRUE(Log::contains("dropped"));
            EXPECT_TRUE(fs::exists(file() + ".damaged-1-wal"));
            ++found;
            if (at >= kWalHeader) {
                EXPECT_TRUE(Log::contains(fmt::format("dropped {} flushes", kFlushes - hit + 1)))
                    << (Log::count() ? Log::lastLines(1)[0] : "");
            }
        }
        Prefs::resetForTests();
    }
    EXPECT_GT(found, tried / 2);
    std::printf("journal flips tried: %d, damage found and cut back: %d\n", tried, found);
}

}  // namespace
}  // namespace lr
