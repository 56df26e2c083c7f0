#pragma once
// Private state of RemoteConfigService, one per Engine. An HTTP fetch runs on a
// worker thread that only fills `httpResult`; the main thread picks it up at the
// frame start and posts the completion, so nothing of the game is touched off the
// main thread and the worker never outlives the state (the destructor joins it).
#include "platform/core/engine.h"
#include "platform/services/remote_config.h"

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lr::detail {

/// The outcome of asking a source: values on success, else the reason.
struct RemoteConfigAnswer {
    bool ok = false;
    bool fromCache = false;  // a fetch inside the cache expiry: fetched values stay
    RemoteConfigService::Values values;
    std::string error;
};

/// Parses a JSON object whose every value is a string; anything else is refused
/// whole (a half-read configuration would mix two releases' switches).
RemoteConfigAnswer parseRemoteConfigJson(const std::string& text);
/// Reads and parses a file source.
RemoteConfigAnswer readRemoteConfigFile(const std::string& path);
/// A blocking GET of an http(s):// address with the given timeout (real seconds).
RemoteConfigAnswer fetchRemoteConfigHttp(const std::string& url, double timeoutSeconds);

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
    RemoteConfigService::Values server;
    bool failNext = false;
    double latency = 0;

private:
    void joinWorker();

    std::thread worker_;
    std::mutex mutex_;
    std::optional<RemoteConfigAnswer> httpResult_;  // guarded by mutex_
};

RemoteConfigState& remoteConfigState();

}  // namespace lr::detail
