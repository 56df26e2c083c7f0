#pragma once
// Private state of RemoteConfigService, one per Engine. An HTTP fetch runs on a
// detached worker thread that only fills its shared slot; the main thread picks the
// answer up at the frame start and posts the completion, so nothing of the game is
// touched off the main thread. The game never waits for a worker: past the deadline,
// or when the state goes at quit, the slot is abandoned and the worker, stopped by its
// watcher, ends on its own.
#include "platform/core/engine.h"
#include "platform/services/remote_config.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace lr::detail {

/// The outcome of asking a source: values on success, else the reason.
struct RemoteConfigAnswer {
    bool ok = false;
    bool fromCache = false;  // a fetch inside the cache expiry: fetched values stay
    RemoteConfigService::Values values;
    std::string error;
};

/// The largest answer read, from a file or a server (a real one is a few hundred bytes).
inline constexpr std::size_t kMaxRemoteConfigBytes = 1 << 20;

/// Parses a JSON object whose every value is a string; anything else is refused
/// whole (a half-read configuration would mix two releases' switches).
RemoteConfigAnswer parseRemoteConfigJson(const std::string& text);
/// Reads and parses a file source.
RemoteConfigAnswer readRemoteConfigFile(const std::string& path);
/// A blocking GET of an http(s):// address: timeoutSeconds bounds the connect and each
/// read, deadlineSeconds the whole request; it also ends soon after abandoned() turns
/// true. The body is read up to kMaxRemoteConfigBytes.
RemoteConfigAnswer fetchRemoteConfigHttp(const std::string& url, double timeoutSeconds, double deadlineSeconds,
                                         const std::function<bool()>& abandoned = {});
/// An address as the log may show it: no query, no "user:password@".
std::string loggedAddress(const std::string& url);

/// One HTTP fetch's meeting place, shared by the worker and the state: the side that
/// lets go last frees it.
struct HttpFetchSlot {
    std::mutex mutex;
    std::condition_variable finished;  // notified once done is set
    bool done = false;       // answer holds the worker's answer
    bool abandoned = false;  // nobody waits for the answer any more
    RemoteConfigAnswer answer;
};

class RemoteConfigState final : public EngineSystem {
public:
    ~RemoteConfigState() override;
    int order() const override { return -90; }
    void beginFrame() override;

    struct Waiter {
        bool hasReceiver = false;
        Weak<Component> receiver;
        RemoteConfigService::FetchCallback fn;
    };

    void startFetch(double cacheExpirySeconds, Waiter w);
    /// Applies an answer on the main thread and calls every waiter.
    void complete(RemoteConfigAnswer answer);

    RemoteConfigService::Values defaults;
    RemoteConfigService::Values fetched;  // last successful fetch, not yet active
    RemoteConfigService::Values active;
    bool hasFetched = false;              // fetched holds values never activated
    FetchStatus status = FetchStatus::NoFetchYet;
    std::int64_t lastFetchUtcTicks = 0;
    std::int64_t lastSuccessUtcTicks = 0;
    std::string lastError;
    std::vector<Waiter> waiters;

    std::string source;
    std::string pendingSource;  // the source the fetch under way asked
    double httpTimeout = 4.0;
    double httpDeadline = 10.0;
    RemoteConfigService::Values server;
    bool failNext = false;
    double latency = 0;

private:
    void abandonHttp();

    std::shared_ptr<HttpFetchSlot> http_;  // the HTTP fetch under way, if any
    std::chrono::steady_clock::time_point httpGiveUp_;
};

RemoteConfigState& remoteConfigState();

}  // namespace lr::detail
