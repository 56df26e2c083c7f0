// Kills the game with SIGKILL at random moments while the autopilot plays endless mode
// and the store flushes every few milliseconds, then checks what the next start finds.
// The store reports each flush on a pipe (LR_PREFS_ACK_FD): "begin <seq> <digest>" before
// committing, "done <seq> <digest>" once durable; LR_PREFS_SOAK_KEYS adds a two-key change
// to every frame, so nearly every kill lands near a multi-key commit. After each kill the file must pass
// SQLite's integrity check and hold exactly the last acknowledged flush, or the one that
// had begun: anything else is a lost flush or a torn multi-key change.
//
// Most kills are timed from the first commit of play, so a slow start-up cannot make
// them all land before the store has anything to lose. CI runs 50 kills; the full soak is
// LR_SOAK_KILLS=1000 (tools/store_soak.sh).
#include "support/temp_dir.h"
#include "platform/prefs/detail/prefs_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>

namespace lr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Clock = std::chrono::steady_clock;

std::string gameBinary() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (self.parent_path() / "lanerush").string();
}

int envOr(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

// What the file holds, read without the store and without a checkpoint on close, so the
// next start finds the journal exactly as the kill left it.
struct Found {
    std::string integrity;
    std::uint64_t digest = 0;
    int coins = -1;
    int soakSeq = 0;
    std::string soakPair;
};

Found inspect(const std::string& path) {
    Found out;
    // Killed before the store made its file: the empty store, which is all it had.
    if (!fs::exists(path)) {
        out.integrity = "ok";
        out.digest = detail::digestOf({});
        return out;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        out.integrity = "cannot open";
        sqlite3_close(db);
        return out;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) out.integrity += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    detail::PrefsMap values;
    // A store killed before its first commit may have no table yet: that is the empty store.
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
            if (sqlite3_column_type(st, 1) == SQLITE_INTEGER) {
                values.insert_or_assign(key, detail::PrefsValue(sqlite3_column_int(st, 1)));
            } else {
                const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
                values.insert_or_assign(key, detail::PrefsValue(std::string(
                                                 p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 1)))));
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    out.digest = detail::digestOf(values);
    const auto coins = values.find("Coins");
    if (coins != values.end() && std::holds_alternative<int>(coins->second)) out.coins = std::get<int>(coins->second);
    if (const auto seq = values.find("SoakSeq"); seq != values.end() && std::holds_alternative<int>(seq->second))
        out.soakSeq = std::get<int>(seq->second);
    if (const auto pair = values.find("SoakPair");
        pair != values.end() && std::holds_alternative<std::string>(pair->second))
        out.soakPair = std::get<std::string>(pair->second);
    return out;
}

struct Round {
    std::uint64_t lastDone = 0;  // digest of the last acknowledged flush
    std::uint64_t begun = 0;     // digest of a flush begun after it, not acknowledged
    bool anyDone = false;
    bool pending = false;
    int commits = 0;
    std::string partial;  // an unfinished line

    void feed(const char* data, std::size_t n) {
        partial.append(data, n);
        for (std::size_t nl; (nl = partial.find('\n')) != std::string::npos;) {
            std::istringstream line(partial.substr(0, nl));
            partial.erase(0, nl + 1);
            std::string what, hex;
            unsigned long long seq = 0;
            line >> what >> seq >> hex;
            const std::uint64_t digest = std::stoull(hex, nullptr, 16);
            if (what == "begin") {
                begun = digest;
                pending = true;
            } else if (what == "done") {
                lastDone = digest;
                anyDone = true;
                pending = false;
                ++commits;
            }
        }
    }
};

TEST(StoreSoakTest, SigkillAtRandomMomentsNeverLosesAnAcknowledgedFlush) {
    const std::string game = gameBinary();
    if (!fs::exists(game)) GTEST_SKIP() << "the game binary is not built beside the tests: " << game;
    const int kills = envOr("LR_SOAK_KILLS", 50);
    const int maxDelayMs = envOr("LR_SOAK_MAX_DELAY_MS", 400);
    const unsigned seed = static_cast<unsigned>(envOr("LR_SOAK_SEED", static_cast<int>(std::random_device{}() >> 1)));
    std::mt19937 rng(seed);

    const TempDir tmp("lr-store-soak-");
    const std::string dir = tmp.path().string();
    const std::string file = dir + "/prefs.sqlite";

    const auto start = Clock::now();
    std::uint64_t onDisk = detail::digestOf({});
    int roundsWithCommit = 0, killsMidFlush = 0, commits = 0, losses = 0, exitedEarly = 0, begunFound = 0;
    int lastCoins = -1, lastSeq = 0;
    for (int k = 0; k < kills; ++k) {
        int fds[2];
        ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        const int delayMs = static_cast<int>(rng() % static_cast<unsigned>(maxDelayMs + 1));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
            const int devnull = ::open("/dev/null", O_WRONLY);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::setenv("LR_PREFS_ACK_FD", "3", 1);
            ::setenv("LR_PREFS_FLUSH_MS", "2", 1);
            ::setenv("LR_PREFS_SOAK_KEYS", "1", 1);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            const std::string seedArg = std::to_string(k + 1);
            ::execl(game.c_str(), game.c_str(), "--headless", "--autoplay", "--endless", "--minutes", "60",
                    "--seed", seedArg.c_str(), "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        Round round;
        char buf[4096];
        bool eof = false;
        // Reads acknowledgements until the deadline, or until the run's play has committed.
        // The first commit comes at start-up; the second is the first of the run's play.
        const auto listen = [&](Clock::time_point until, bool toPlay) {
            while (!eof && !(toPlay && round.commits >= 2)) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
                if (left <= 0) return;
                pollfd p{fds[0], POLLIN, 0};
                if (::poll(&p, 1, static_cast<int>(left)) <= 0) continue;
                const ssize_t n = ::read(fds[0], buf, sizeof buf);
                if (n <= 0) eof = true;
                else round.feed(buf, static_cast<std::size_t>(n));
            }
        };
        // On a loaded machine start-up alone can outlast the whole delay, and every kill would
        // land before play began. So most rounds count their delay from the first commit of
        // play; every fifth counts it from the start, to kill during start-up as well.
        const bool fromStart = k % 5 == 0;
        if (!fromStart) listen(Clock::now() + std::chrono::seconds(60), true);
        listen(Clock::now() + std::chrono::milliseconds(delayMs), false);
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) round.feed(buf, static_cast<std::size_t>(n));
        ::close(fds[0]);
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            ++exitedEarly;
            ADD_FAILURE() << "kill " << k << ": the game ended by itself, status " << status;
        }

        const Found found = inspect(file);
        ASSERT_EQ(found.integrity, "ok") << "kill " << k << " (seed " << seed << ")";
        if (found.soakSeq != 0) {
            EXPECT_EQ(found.soakPair, std::to_string(-found.soakSeq)) << "kill " << k << ": a two-key change torn";
        }
        const std::uint64_t acked = round.anyDone ? round.lastDone : onDisk;
        const bool ok = found.digest == acked || (round.pending && found.digest == round.begun);
        if (!ok) {
            ++losses;
            ADD_FAILURE() << "kill " << k << " after " << delayMs << " ms (seed " << seed
                          << "): the file holds neither the acknowledged flush nor the one under way";
        }
        if (round.pending && found.digest == round.begun && found.digest != acked) ++begunFound;
        roundsWithCommit += round.anyDone;
        killsMidFlush += round.pending;
        commits += round.commits;
        onDisk = found.digest;
        lastCoins = found.coins;
        lastSeq = found.soakSeq;
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("damaged"), std::string::npos) << e.path();
    std::printf("store soak: %d kills in %.1f s (seed %u): %d commits acknowledged, %d runs committed, %d kills "
                "between begin and done (%d of those had reached the disk), %d losses, %d early exits, coins at "
                "the end %d, two-key writes on disk %d\n",
                kills, seconds, seed, commits, roundsWithCommit, killsMidFlush, begunFound, losses, exitedEarly,
                lastCoins, lastSeq);
    EXPECT_GE(roundsWithCommit, kills - (kills + 4) / 5) << "a run that waited for its first commit never made one";
}

}  // namespace
}  // namespace lr
