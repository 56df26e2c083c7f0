// Damaged store and journal files: whatever the damage, opening never crashes; damage
// that SQLite would read past is caught, set aside, and the game starts fresh; a journal
// cut short is a torn tail and leaves the store at an earlier whole commit.
#include "platform/core/log.h"
#include "platform/prefs/detail/prefs_file.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace lr {
namespace {

namespace fs = std::filesystem;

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
        std::string tmpl = (fs::temp_directory_path() / "lr-store-damage-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        dir = root + "/data";
        saved = root + "/saved";
        fs::create_directories(saved);
    }
    void TearDown() override {
        Prefs::resetForTests();
        std::error_code ec;
        fs::remove_all(root, ec);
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

    std::string root, dir, saved;
    std::vector<std::uint64_t> commits;
};

TEST_F(StoreDamageTest, DamagedFilesAreSetAsideAndCutJournalsFallBackToAWholeCommit) {
    enum class Expect { SetAside, EarlierCommit, LastCommit };
    struct Case {
        const char* name;
        bool inJournal;  // damage the -wal of a crashed store, else the checkpointed file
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
        {"journal: header byte flipped", true, [](const std::string& p) { flipByte(p, 13); }, Expect::SetAside},
        {"journal: first frame's page flipped", true,
         [](const std::string& p) { flipByte(p, kWalHeader + 24 + 700); }, Expect::SetAside},
        {"journal: a middle frame's salt flipped", true,
         [](const std::string& p) { flipByte(p, kWalHeader + 3 * kFrame + 9); }, Expect::SetAside},
        {"journal: all junk", true,
         [](const std::string& p) {
             std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(5 * kFrame, '\x7f');
         },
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

        ASSERT_TRUE(Prefs::open(dir));  // never a crash, always a working store
        ASSERT_TRUE(Prefs::isBackedByDisk());
        const std::uint64_t got = Prefs::digest();
        const bool aside = fs::exists(file() + ".damaged-1");
        switch (c.expect) {
            case Expect::SetAside:
                EXPECT_TRUE(aside);
                EXPECT_TRUE(Log::contains("set aside as"));
                EXPECT_TRUE(Prefs::keys().empty());
                if (c.inJournal) {
                    EXPECT_TRUE(fs::exists(file() + ".damaged-1-wal"));
                }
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
        Prefs::close();
        Prefs::resetForTests();
        ASSERT_TRUE(Prefs::open(dir));
        EXPECT_EQ(Prefs::getInt("Coins"), 42);
        Prefs::close();
    }
}

}  // namespace
}  // namespace lr
