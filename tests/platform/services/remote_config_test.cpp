#include "platform/services/remote_config.h"

#include "platform/services/detail/remote_config_state.h"
#include "platform/services/service_queue.h"
#include "support/world.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace lr {
namespace {

namespace fs = std::filesystem;
using Values = RemoteConfigService::Values;

// Every switch key the game reads.
const char* const kSwitchKeys[] = {
    "adDelay",    "openAd",        "OnNextAd",      "Rwd2xPanel",     "maxAdmobAd",
    "bannerAd",   "RectBanner",    "WinLose",       "levelWiseAd",    "AppSwitch",
    "resetTimer", "interNetwork",  "rewardNetwork", "openAdNetwork",  "smllBnrNetwork",
    "rectBnrNetwork", "levelWiseOpenAd", "removead", "mainrestart"};

// An answer nested 50,000 levels deep in 100 KB: a reader that recurses over it runs
// out of stack.
std::string deepAnswer() {
    return R"({"adDelay":)" + std::string(50'000, '[') + std::string(50'000, ']') + "}";
}

// A loopback server answering well, slowly, with an error status and with bad bodies.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/good", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"adDelay":"7","openAd":"2"})", "application/json");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            released_.wait_for(lock, std::chrono::seconds(5), [this] { return release_; });
            res.set_content(R"({"adDelay":"99"})", "application/json");
        });
        server_.Get("/error", [](const httplib::Request&, httplib::Response& res) {
            res.status = 503;
            res.set_content(R"({"adDelay":"99"})", "application/json");
        });
        server_.Get("/not-json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>busy</html>", "text/html");
        });
        server_.Get("/non-string", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"adDelay":7})", "application/json");
        });
        server_.Get("/deep", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(deepAnswer(), "application/json");
        });
        // An answer that never ends, in 64 KB chunks, until the client hangs up (64 MB at most).
        server_.Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [](std::size_t offset, httplib::DataSink& sink) {
                static const std::string chunk = "{\"adDelay\":\"" + std::string(64 * 1024, '9');
                return offset < (64u << 20) && sink.write(chunk.data(), chunk.size());
            });
        });
        // A byte every 50 ms, each read well inside any timeout, for 10 s at most.
        server_.Get("/drip", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("application/json", [this](std::size_t offset, httplib::DataSink& sink) {
                ++drips_;
                std::unique_lock lock(mutex_);
                if (released_.wait_for(lock, std::chrono::milliseconds(50), [this] { return release_; })) return false;
                return offset < 200 && sink.write(" ", 1);
            });
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    /// Bytes the drip has sent so far, all requests together.
    int drips() const { return drips_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::atomic<int> drips_{0};
};

// A loopback port that is bound but not listening: connecting is refused.
class RefusingPort {
public:
    // Holding the socket open also keeps other programs from taking the port while the test relies
    // on the refusal.
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&addr), len), 0);
        // The port was left at zero, so bind chose one; getsockname reads back which, and len is
        // both input and output here.
        EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len), 0);
        port_ = ntohs(addr.sin_port);
    }
    ~RefusingPort() { ::close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_;
    int port_ = 0;
};

class RemoteConfigTest : public test::WorldTest {
protected:
    ~RemoteConfigTest() override {
        for (const auto& p : files_) fs::remove(p);
    }

    // Runs frames (with real pauses, for the HTTP worker) until flag is set or 5 s pass.
    void runUntil(const bool& flag) {
        // The deadline uses the real steady clock, since simulated frames can pass faster than the
        // worker replies.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!flag && std::chrono::steady_clock::now() < deadline) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A fatal assertion leaves just this function, so callers go on after a timeout.
        ASSERT_TRUE(flag) << "the service never completed";
    }

    /// Fetches with expiry 0 and, on success, activates; returns the fetch outcome.
    bool fetchAndActivate(double expiry = 0) {
        bool done = false, ok = false;
        RemoteConfigService::fetch(expiry, [&](bool success) {
            ok = success;
            done = true;
        });
        runUntil(done);
        // A failed fetch returns before any activation, so the caller can still inspect the active
        // set and activate by itself.
        if (!ok) return false;
        bool activated = false;
        // The changed flag is ignored: a true result means the fetch succeeded, even if it was
        // answered from the cache and brought nothing new.
        RemoteConfigService::activate([&](bool) { activated = true; });
        runUntil(activated);
        return true;
    }

    std::string writeFile(const std::string& text) {
        // The count of files so far makes each name unique within the process. The temporary
        // stream is closed at the end of its statement, so the text is written out before the path
        // is used.
        const auto path = fs::temp_directory_path() /
                          ("lr_remote_config_" + std::to_string(::getpid()) + "_" +
                           std::to_string(files_.size()) + ".json");
        std::ofstream(path) << text;
        files_.push_back(path);
        return path.string();
    }

    std::vector<fs::path> files_;
};

TEST_F(RemoteConfigTest, ServerWithoutKeysGivesEmptyTextForEverySwitch) {
    // These starting values also show that no state of an earlier test is left over.
    EXPECT_EQ(RemoteConfigService::lastFetchStatus(), FetchStatus::NoFetchYet);
    EXPECT_EQ(RemoteConfigService::lastFetchTimeUtcTicks(), 0);
    ASSERT_TRUE(fetchAndActivate());
    EXPECT_EQ(RemoteConfigService::lastFetchStatus(), FetchStatus::Success);
    EXPECT_NE(RemoteConfigService::lastFetchTimeUtcTicks(), 0);
    EXPECT_EQ(RemoteConfigService::lastFetchTimeText().size(), 19u);
    for (const char* key : kSwitchKeys) EXPECT_EQ(RemoteConfigService::getString(key), "") << key;
    EXPECT_TRUE(RemoteConfigService::allValues().empty());
}

TEST_F(RemoteConfigTest, FetchCompletesOnALaterFrameAndValuesWaitForActivation) {
    RemoteConfigService::setServerValue("adDelay", "8");
    RemoteConfigService::setServerValue("openAd", "3");
    bool done = false;
    RemoteConfigService::fetch(0, [&](bool ok) {
        EXPECT_TRUE(ok);
        done = true;
    });
    EXPECT_FALSE(done);  // never inside the call
    EXPECT_EQ(RemoteConfigService::lastFetchStatus(), FetchStatus::Pending);
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(RemoteConfigService::getString("adDelay"), "");  // fetched, not active

    bool activated = false, changed = false;
    RemoteConfigService::activate([&](bool c) {
        activated = true;
        changed = c;
    });
    EXPECT_FALSE(activated);
    frames(1);
    EXPECT_TRUE(activated);
    EXPECT_TRUE(changed);
    EXPECT_EQ(RemoteConfigService::getString("adDelay"), "8");
    EXPECT_EQ(RemoteConfigService::allValues(), (Values{{"adDelay", "8"}, {"openAd", "3"}}));

    // A second activation has nothing new; a key the server drops reads empty again.
    RemoteConfigService::activate([&](bool c) { changed = c; });
    // The flag is still true from the first activation, so the callback has to have run to make it
    // false.
    frames(1);
    EXPECT_FALSE(changed);
    // Activation replaces the whole set and does not merge: openAd disappears while adDelay, still
    // served, stays.
    RemoteConfigService::unsetServerValue("openAd");
    ASSERT_TRUE(fetchAndActivate());
    EXPECT_EQ(RemoteConfigService::getString("openAd"), "");
    EXPECT_EQ(RemoteConfigService::getString("adDelay"), "8");
}

TEST_F(RemoteConfigTest, LatencyFetchesJoiningAndGoneReceivers) {
    RemoteConfigService::setServerValue("WinLose", "3");
    RemoteConfigService::setFetchLatency(1.0);
    engine.setTimeScale(0);  // latency runs on real time
    int calls = 0;
    auto& host = Object::create("receiver").addComponent<Component>();
    RemoteConfigService::fetch(0, [&](bool) { ++calls; });
    // Starts while the first fetch is pending. Its receiver is destroyed before the latency of 1 s
    // is over, so of two callbacks one runs, at a time between 0.9 and 1.1 s.
    RemoteConfigService::fetch(0, Weak<Component>(&host), [&](bool) { ++calls; });
    host.gameObject().destroy();
    advance(0.9);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(RemoteConfigService::lastFetchStatus(), FetchStatus::Pending);
    advance(0.2);
    EXPECT_EQ(calls, 1);  // the gone receiver's callback is dropped, the fetch is not
    EXPECT_EQ(RemoteConfigService::lastFetchStatus(), FetchStatus::Success);
}

TEST_F(RemoteConfigTest, CacheExpiryAnswersFromTheLastFetch) {
    RemoteConfigService::setServerValue("adDelay", "8");
    ASSERT_TRUE(fetchAndActivate());
    RemoteConfigService::setServerValue("adDelay", "9");
    // The last fetch is younger than 3600 s, so this one succeeds without asking and the 9 stays
    // unseen; after 3601 s the cache is too old.
    ASSERT_TRUE(fetchAndActivate(3600));
    EXPECT_EQ(RemoteConfigService::getString("adDelay"), "8");
    WallClock::advance(3601);
    ASSERT_TRUE(fetchAndActivate(3600));
    EXPECT_EQ(RemoteConfigService::getString("adDelay"), "9");
    RemoteConfigService::setServerValue("adDelay", "10");
    ASSERT_TRUE(fetchAndActivate(0));  // the game's expiry: always ask
    EXPECT_EQ(RemoteConfigService::getString("adDelay"), "10");
    WallClock::resetToReal();
}

TEST_F(RemoteConfigTest, DefaultsFillKeysTheActiveSetLacks) {
    RemoteConfigService::setDefaults({{"adDelay", "5"}, {"openAd", "1"}});
    // Defaults are readable at once, with no fetch or activation.
    EXPECT_EQ(RemoteConfigService::getString("openAd"), "1");
    RemoteConfigService::setServerValue("openAd", "2");
    ASSERT_TRUE(fetchAndActivate());
    // The served 2 wins over the default 1, and adDelay falls back to its default.
    EXPECT_EQ(RemoteConfigService::allValues(), (Values{{"adDelay", "5"}, {"openAd", "2"}}));
}

// Quitting drops a fetch under way: the game never waits for a server still sending.
TEST_F(RemoteConfigTest, TheServiceGoesWithoutWaitingForItsFetch) {
    LoopbackServer server;
    using Clock = std::chrono::steady_clock;
    Clock::time_point gone;
    {
        detail::RemoteConfigState state;
        state.source = server.url("/drip");
        state.startFetch(0, {});
        for (const auto until = Clock::now() + std::chrono::seconds(5); server.drips() < 2 && Clock::now() < until;)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_GE(server.drips(), 2) << "the request never reached the server";
        gone = Clock::now();
    }
    // The drip lasts 10 s; a state that waited for its worker would take that long to go.
    EXPECT_LT(Clock::now() - gone, std::chrono::seconds(2));
}

TEST(RemoteConfigAddress, TheLogShowsNoPasswordAndNoQuery) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://ops:s3cr3t@example.test/rc.json", "http://example.test/rc.json"},
        {"https://ops@example.test:8443/rc.json", "https://example.test:8443/rc.json"},
        {"https://a:b@c:d@example.test", "https://example.test"},
        {"http://example.test/rc.json?key=s3cr3t", "http://example.test/rc.json?..."},
        {"http://example.test?u=a@b", "http://example.test?..."},
        {"http://example.test/people/@me.json", "http://example.test/people/@me.json"},
        {"http://[::1]:8080/rc.json", "http://[::1]:8080/rc.json"},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(detail::loggedAddress(url), shown) << url;
}

TEST_F(RemoteConfigTest, FileAndHttpSourcesDeliverTheirValues) {
    LoopbackServer server;
    const std::string sources[] = {writeFile(R"({"adDelay":"7","openAd":"2"})"), server.url("/good")};
    for (const auto& src : sources) {
        SCOPED_TRACE(src);
        RemoteConfigService::setSource(src);
        RemoteConfigService::setServerValue("adDelay", "1");  // the knob server is not asked
        ASSERT_TRUE(fetchAndActivate());
        EXPECT_EQ(RemoteConfigService::allValues(), (Values{{"adDelay", "7"}, {"openAd", "2"}}));
        RemoteConfigService::setSource("");
        ASSERT_TRUE(fetchAndActivate());
        // Back on the values set in the process, adDelay becomes 1, so the 7 of the next round
        // cannot be a leftover from this one.
        EXPECT_EQ(RemoteConfigService::getString("adDelay"), "1");
    }
}

TEST_F(RemoteConfigTest, FailedFetchLogsAndKeepsEveryValue) {
    LoopbackServer server;
    RefusingPort refusing;
    RemoteConfigService::setHttpTimeout(0.3);
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* logged;
    };
    const Case cases[] = {
        {"fail next", [] { RemoteConfigService::setFailNextFetch(true); }, "simulated server error"},
        {"network off", [] { Application::setInternetReachable(false); }, "network unreachable"},
        {"network off, file source",
         [&] {
             Application::setInternetReachable(false);
             RemoteConfigService::setSource(writeFile(R"({"adDelay":"99"})"));
         },
         "network unreachable"},
        {"missing file", [] { RemoteConfigService::setSource("/nonexistent/lr/remote.json"); }, "cannot open"},
        {"file not JSON", [&] { RemoteConfigService::setSource(writeFile("adDelay=99")); }, "not JSON"},
        // Its place and size are logged, never its text: it may be any file at all.
        {"file not JSON, secret inside", [&] { RemoteConfigService::setSource(writeFile("password=s3cr3t\n")); },
         "is not JSON (16 bytes): syntax error at byte 1"},
        {"file nested deep", [&] { RemoteConfigService::setSource(writeFile(deepAnswer())); },
         "value of \"adDelay\" is not a string: an array"},
        {"file nested deep, no object",
         [&] { RemoteConfigService::setSource(writeFile(std::string(50'000, '[') + std::string(50'000, ']'))); },
         "answer is not a JSON object: an array"},
        {"file over the limit",
         [&] { RemoteConfigService::setSource(writeFile(R"({"adDelay":")" + std::string(2 << 20, '9') + "\"}")); },
         "over the limit of 1048576 bytes"},
        {"file without end", [] { RemoteConfigService::setSource("/dev/zero"); }, "over the limit of 1048576 bytes"},
        {"file not an object", [&] { RemoteConfigService::setSource(writeFile(R"(["adDelay","99"])")); },
         "not a JSON object"},
        {"file non-string value",
         [&] { RemoteConfigService::setSource(writeFile(R"({"openAd":"3","adDelay":99})")); },
         "value of \"adDelay\" is not a string: 99"},
        {"http slow", [&] { RemoteConfigService::setSource(server.url("/slow")); }, "failed: Read"},
        {"http error status", [&] { RemoteConfigService::setSource(server.url("/error")); }, "HTTP status 503"},
        {"http not JSON", [&] { RemoteConfigService::setSource(server.url("/not-json")); }, "not JSON"},
        {"http non-string", [&] { RemoteConfigService::setSource(server.url("/non-string")); }, "not a string"},
        {"http nested deep", [&] { RemoteConfigService::setSource(server.url("/deep")); }, "not a string: an array"},
        {"http without end", [&] { RemoteConfigService::setSource(server.url("/endless")); },
         "over the limit of 1048576 bytes"},
        {"http drip", [&] { RemoteConfigService::setSource(server.url("/drip")); }, "no whole answer within 1 s"},
        {"http bad port", [] { RemoteConfigService::setSource("http://127.0.0.1:99999999999/x"); }, "bad port"},
        {"http refused", [&] { RemoteConfigService::setSource(refusing.url()); }, "failed: Connection"},
        // A key in the address never reaches the log.
        {"http refused, keyed", [&] { RemoteConfigService::setSource(refusing.url() + "?key=s3cr3t"); },
         "?... failed: Connection"},
        {"http refused, password in the address",
         [&] { RemoteConfigService::setSource("http://ops:s3cr3t@" + refusing.url().substr(7)); },
         "fetch from http://127.0.0.1:"},
    };
    RemoteConfigService::setHttpDeadline(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application::setInternetReachable(true);
        RemoteConfigService::setSource("");
        RemoteConfigService::clearServerValues();
        RemoteConfigService::setServerValue("adDelay", "8");
        RemoteConfigService::setServerValue("openAd", "2");
        ASSERT_TRUE(fetchAndActivate());
        RemoteConfigService::setServerValue("adDelay", "99");  // must never arrive

        c.setUp();
        Log::clearCapture();
        EXPECT_FALSE(fetchAndActivate());
        EXPECT_EQ(RemoteConfigService::lastFetchStatus(), FetchStatus::Failure);
        EXPECT_TRUE(Log::contains(c.logged)) << RemoteConfigService::lastFetchError();
        EXPECT_TRUE(Log::contains("RemoteConfig: fetch from"));
        EXPECT_FALSE(Log::contains("s3cr3t"));
        bool changed = true;
        RemoteConfigService::activate([&](bool ch) { changed = ch; });
        frames(1);
        EXPECT_FALSE(changed);
        EXPECT_EQ(RemoteConfigService::allValues(), (Values{{"adDelay", "8"}, {"openAd", "2"}}));
    }
}

}  // namespace
}  // namespace lr
