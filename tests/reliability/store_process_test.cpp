// The store as whole processes of the game meet it: a stop signal (SIGTERM, SIGHUP,
// SIGINT) saves the session before the process ends, in the driver and headless; and a
// second copy of the game on a data folder already in use is refused, so it can never
// save over the first one's progress.
#include "support/temp_dir.h"
#include "platform/prefs/prefs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace lr {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using Clock = std::chrono::steady_clock;

// One copy of the game with its stdin and stdout on pipes (stderr too, for its refusal).
class Game {
public:
    explicit Game(const std::vector<std::string>& args) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(out[1], 2);
            ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv;
            const std::string binary = LR_BINARY_PATH;
            argv.push_back(const_cast<char*>(binary.c_str()));
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Game() {
        if (in_ >= 0) ::close(in_);
        if (out_ >= 0) ::close(out_);
        if (pid_ > 0 && status_ < 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    bool started() const { return pid_ > 0 && in_ >= 0; }
    pid_t pid() const { return pid_; }

    // Sends one driver command and waits (a generous bound) for its one-line reply.
    nlohmann::json command(const std::string& line) {
        const std::string text = line + "\n";
        if (::write(in_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
        const std::string reply = readLine(std::chrono::seconds(60));
        const auto j = nlohmann::json::parse(reply, nullptr, false);
        return j.is_discarded() ? nlohmann::json{{"unparsed", reply}} : j;
    }

    // Everything it writes until it ends, and its exit status (-1 if it never ends).
    int waitForExit(std::chrono::seconds bound, std::string* said = nullptr) {
        const auto until = Clock::now() + bound;
        std::string text;
        while (status_ < 0) {  // a reply that never came may have found it ended already
            int st = 0;
            const pid_t r = ::waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                status_ = st;
                break;
            }
            if (Clock::now() > until) return -1;
            drain(text, 50);
        }
        drain(text, 0);
        if (said) *said = skipped_ + output_ + text;
        return status_;
    }

private:
    void drain(std::string& text, int waitMs) {
        pollfd p{out_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return;
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n > 0) text.append(buf, static_cast<std::size_t>(n));
    }
    std::string readLine(std::chrono::seconds bound) {
        const auto until = Clock::now() + bound;
        for (;;) {
            const auto nl = output_.find('\n');
            if (nl != std::string::npos) {
                std::string line = output_.substr(0, nl);
                output_.erase(0, nl + 1);
                // Only the driver's replies are JSON objects; other lines (a log echo) are skipped.
                if (!line.empty() && line[0] == '{') return line;
                skipped_ += line + "\n";
                continue;
            }
            if (Clock::now() > until) return {};
            const std::size_t before = output_.size();
            drain(output_, 100);
            int st = 0;
            if (output_.size() == before && ::waitpid(pid_, &st, WNOHANG) == pid_) {
                status_ = st;
                return {};
            }
        }
    }

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    int status_ = -1;
    std::string output_;
    std::string skipped_;  // lines that were not replies
};

class StoreProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::resetForTests();
        // A copy that refuses to start closes its input: writing to it must not end the test.
        oldPipe = ::signal(SIGPIPE, SIG_IGN);
        root = tmp.path().string();
        dir = root + "/data";
    }
    void TearDown() override {
        Prefs::resetForTests();
        ::signal(SIGPIPE, oldPipe);
    }
    // What the next launch finds.
    int savedInt(const std::string& key) {
        Prefs::resetForTests();
        EXPECT_TRUE(Prefs::open(dir));
        const int v = Prefs::getInt(key, -1);
        Prefs::resetForTests();
        return v;
    }
    TempDir tmp{"lr-store-process-"};
    std::string root, dir;
    sighandler_t oldPipe = SIG_DFL;
};

TEST_F(StoreProcessTest, AStopSignalSavesTheSessionBeforeTheProcessEnds) {
    const int signals[] = {SIGTERM, SIGHUP, SIGINT};
    for (const int sig : signals) {
        SCOPED_TRACE(::strsignal(sig));
        fs::remove_all(dir);
        // The driver, waiting on its next command: a change made but never flushed.
        {
            Game game({"--headless", "--drive", "--data-dir", dir});
            ASSERT_TRUE(game.started());
            ASSERT_EQ(game.command("prefs set Coins int 4321").value("ok", false), true);
            ASSERT_EQ(::kill(game.pid(), sig), 0);
            const int status = game.waitForExit(std::chrono::seconds(60));
            ASSERT_NE(status, -1) << "the driver did not end";
            EXPECT_TRUE(WIFEXITED(status)) << "ended by the signal itself, without its way out";
            EXPECT_EQ(savedInt("Coins"), 4321);
        }
        // Headless play: the launch counter the game writes at start-up is saved.
        fs::remove_all(dir);
        {
            Game game({"--headless", "--data-dir", dir});
            ASSERT_TRUE(game.started());
            // The launch is counted in the store, then reported at once to the events
            // file: once an event is there, the count waits in memory for a save.
            const std::string events = dir + "/events.jsonl";
            const auto until = Clock::now() + std::chrono::seconds(60);
            while (!(fs::exists(events) && fs::file_size(events) > 0) && Clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_TRUE(fs::exists(events) && fs::file_size(events) > 0);
            ASSERT_EQ(::kill(game.pid(), sig), 0);
            const int status = game.waitForExit(std::chrono::seconds(60));
            ASSERT_NE(status, -1) << "the game did not end";
            EXPECT_TRUE(WIFEXITED(status));
            EXPECT_EQ(savedInt("PlayCount"), 1);
        }
    }
}

// Two copies on one data folder would each save over the other. The second is refused at
// once with a message and its own exit status; the first plays and saves on untouched.
TEST_F(StoreProcessTest, ASecondCopyOnTheSameDataFolderIsRefused) {
    Game first({"--headless", "--drive", "--data-dir", dir});
    ASSERT_TRUE(first.started());
    ASSERT_EQ(first.command("prefs set Coins int 5001").value("ok", false), true);
    ASSERT_EQ(first.command("prefs flush").value("ok", false), true);

    {
        Game second({"--headless", "--drive", "--data-dir", dir});
        ASSERT_TRUE(second.started());
        // Were it let in, these would overwrite the first copy's saved coins.
        second.command("prefs set Coins int 1");
        second.command("prefs flush");
        std::string said;
        const int status = second.waitForExit(std::chrono::seconds(60), &said);
        ASSERT_NE(status, -1) << "the second copy did not end";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        EXPECT_NE(said.find("another copy of the game"), std::string::npos) << said;
        EXPECT_NE(said.find(dir), std::string::npos) << said;
    }

    EXPECT_EQ(first.command("prefs get Coins").value("value", -1), 5001);
    ASSERT_EQ(first.command("prefs set Coins int 5002").value("ok", false), true);
    ASSERT_EQ(first.command("prefs flush").value("ok", false), true);
    ASSERT_EQ(first.command("quit").value("ok", false), true);
    ASSERT_NE(first.waitForExit(std::chrono::seconds(60)), -1);
    EXPECT_EQ(savedInt("Coins"), 5002);

    // Once the first has gone, a copy starts on the folder as ever.
    Game again({"--headless", "--drive", "--data-dir", dir});
    ASSERT_TRUE(again.started());
    EXPECT_EQ(again.command("prefs get Coins").value("value", -1), 5002);
}

}  // namespace
}  // namespace lr
