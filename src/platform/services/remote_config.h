#pragma once
// The remote configuration service: a server of string values, fetched into a
// pending set and made visible by activation. The values come from a simulated
// server set by knobs, from a JSON file or from an http(s):// address (see setSource).
// Every completion reaches the game through ServiceQueue, on a later frame, on the
// main thread. State lives with the current Engine: a fresh Engine starts with no
// fetch, no values and an empty simulated server.
#include "platform/core/handle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace lr {

class Component;

enum class FetchStatus { NoFetchYet, Pending, Success, Failure };

/// "no fetch yet", "pending", "success", "failure" (for logs and the driver).
const char* fetchStatusName(FetchStatus s);

class RemoteConfigService {
public:
    using Values = std::map<std::string, std::string>;
    /// Gets true when the fetch succeeded (the values wait for activate()).
    using FetchCallback = std::function<void(bool success)>;
    /// Gets true when activation changed the active set to newly fetched values.
    using ActivateCallback = std::function<void(bool activated)>;

    /// In-app defaults, read for keys the active set lacks.
    static void setDefaults(Values defaults);
    static Values defaults();

    /// Asks the source for its values unless a successful fetch is younger than
    /// cacheExpirySeconds of wall-clock time (0: always ask). The status is Pending
    /// until the completion, which runs on a later frame; a fetch started while one
    /// is pending shares its result. A failure leaves every value as it was.
    static void fetch(double cacheExpirySeconds, FetchCallback done);
    /// As fetch, but the callback is dropped if receiver is gone by then (the
    /// fetch itself still completes and updates the service).
    static void fetch(double cacheExpirySeconds, Weak<Component> receiver, FetchCallback done);
    /// Makes the last successfully fetched values the active ones.
    static void activate(ActivateCallback done);
    static void activate(Weak<Component> receiver, ActivateCallback done);

    static FetchStatus lastFetchStatus();
    /// Wall-clock time of the last completed fetch (success or failure), UTC ticks;
    /// 0 before any fetch has completed.
    static std::int64_t lastFetchTimeUtcTicks();
    /// The same time as local "yyyy-MM-dd HH:mm:ss" text, empty before any fetch.
    static std::string lastFetchTimeText();
    /// Why the last fetch failed (empty after a success).
    static std::string lastFetchError();

    /// The active value of key, else its default, else empty text.
    static std::string getString(const std::string& key);
    /// Every active key with its value, defaults filled in, sorted by key.
    static Values allValues();

    // Source.
    /// Empty: the simulated server (the knobs below). "http://..." or "https://...":
    /// a GET on a worker thread, answer a JSON object of strings. Anything else: the
    /// path of a file with such an object, read at each fetch.
    static void setSource(std::string source);
    static std::string source();
    /// Bound on an HTTP fetch's connect and on each of its reads, real seconds.
    static void setHttpTimeout(double seconds);
    /// Bound on a whole HTTP fetch, real seconds (10 unless set): past it the fetch
    /// fails, however the server is still sending.
    static void setHttpDeadline(double seconds);

    // Knobs of the simulated server (tests and the driver).
    static void setServerValue(const std::string& key, const std::string& value);
    static void unsetServerValue(const std::string& key);
    static void clearServerValues();
    static Values serverValues();
    /// The next fetch (from any source) fails with a simulated server error.
    static void setFailNextFetch(bool fail);
    /// Real seconds a fetch of the simulated server or a file takes (0: next frame).
    static void setFetchLatency(double seconds);
};

}  // namespace lr
