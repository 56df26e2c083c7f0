// The remote configuration's HTTP(S) GET, through cpp-httplib. Debian builds that
// library with OpenSSL, so even a plain http:// address maps libssl and libcrypto: the
// desktop binary keeps this file in a module of its own (app/desktop/backend_modules.h),
// loaded by the first fetch of an http(s):// source.
#include "platform/services/detail/remote_config_state.h"

#include "platform/services/crash_reporter.h"

#include <fmt/format.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace lr::detail {
namespace {

RemoteConfigAnswer failed(std::string why) {
    RemoteConfigAnswer a;
    a.error = std::move(why);
    return a;
}

// Runs a check every 20 ms on a thread of its own until finish() (or destruction).
class Watcher {
public:
    explicit Watcher(std::function<void()> check)
        : thread_([this, check = std::move(check)] {
              const CrashThreadScope crashStack;
              std::unique_lock lock(mutex_);
              while (!finished_) {
                  lock.unlock();
                  check();
                  lock.lock();
                  wake_.wait_for(lock, std::chrono::milliseconds(20), [this] { return finished_; });
              }
          }) {}
    ~Watcher() { finish(); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    void finish() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace

RemoteConfigAnswer fetchRemoteConfigHttp(const std::string& url, double timeoutSeconds, double deadlineSeconds,
                                         const std::function<bool()>& abandoned) {
    // "scheme://host[:port]" goes to the client, the rest is the request path.
    const auto hostStart = url.find("://") + 3;
    const auto pathStart = url.find('/', hostStart);
    const std::string origin = url.substr(0, pathStart);
    const std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);

    // The client reads the port with std::stoi: refuse what it would throw on.
    const auto colon = origin.rfind(':');
    if (colon > hostStart && origin.find(']', colon) == std::string::npos) {
        const auto port = origin.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(port) > 65535)
            return failed(fmt::format("address \"{}\" has a bad port", loggedAddress(url)));
    }
    httplib::Client client(origin);
    if (!client.is_valid()) return failed(fmt::format("address \"{}\" is not usable", loggedAddress(url)));
    const auto timeout = std::chrono::microseconds(
        static_cast<std::int64_t>(std::max(0.001, timeoutSeconds) * 1e6));
    client.set_connection_timeout(timeout);
    client.set_read_timeout(timeout);
    client.set_write_timeout(timeout);
    client.set_follow_location(true);

    // The read timeout bounds each read, not the whole: a server that sends a byte now
    // and then would hold the request for ever. A watcher stops the client at the
    // deadline (or once the game no longer waits), again and again until the request
    // ends, since a stop that lands before the request has its socket does nothing.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<std::int64_t>(deadlineSeconds * 1e6));
    std::atomic<bool> stopped{false};
    Watcher watcher([&] {
        if (stopped || std::chrono::steady_clock::now() >= deadline || (abandoned && abandoned())) {
            stopped = true;
            client.stop();
        }
    });

    std::string body;
    bool overLimit = false;
    const auto res = client.Get(path, [&](const char* data, std::size_t length) {
        if (stopped) return false;
        if (length > kMaxRemoteConfigBytes - body.size()) {
            overLimit = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    watcher.finish();

    if (overLimit)
        return failed(fmt::format("answer from {} is over the limit of {} bytes", loggedAddress(url),
                                  kMaxRemoteConfigBytes));
    if (stopped)
        return failed(fmt::format("request to {} gave no whole answer within {} s", loggedAddress(url),
                                  deadlineSeconds));
    if (!res) return failed(fmt::format("request to {} failed: {} (timeout {} s)", loggedAddress(url),
                                          httplib::to_string(res.error()), timeoutSeconds));
    if (res->status != 200) return failed(fmt::format("{} answered HTTP status {}", loggedAddress(url), res->status));
    return parseRemoteConfigJson(body);
}

}  // namespace lr::detail
