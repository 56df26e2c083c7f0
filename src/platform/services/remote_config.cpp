/*
 * Fetches string values from a simulated server, a file or an HTTP address and keeps them apart
 * from the active ones until activation. startFetch picks one way to answer, and each way ends in
 * complete(), run from ServiceQueue, which updates the status and calls the waiters. An HTTP fetch
 * has one more stage: a detached worker fills a slot shared under a mutex, and beginFrame polls
 * that slot and posts the result. Values move from fetched to active in postActivate, and
 * getString reads active first, then defaults. Apart from the slot, the worker touches none of the
 * service's state.
 */
#include "platform/services/remote_config.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/detail/remote_config_state.h"
#include "platform/services/service_queue.h"

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <string_view>
#include <thread>

namespace lr {
namespace detail {
namespace {

// Searching backwards from position 0 can match only at the start, so this is a prefix test. The
// match is case-sensitive, and a non-empty source that fails it is opened as a file path.
bool isHttpSource(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

}  // namespace

std::string loggedAddress(const std::string& url) {
    // A query can carry a key, and "user:password@" before the host is a password.
    const auto query = url.find_first_of("?#");
    std::string shown = query == std::string::npos ? url : url.substr(0, query) + "?...";
    const auto scheme = shown.find("://");
    const auto authority = scheme == std::string::npos ? 0 : scheme + 3;
    const auto authorityEnd = std::min(shown.find_first_of("/?", authority), shown.size());
    // The last '@' before the path ends the user part, so an earlier '@' inside a password is
    // erased with it. The test for 0 keeps the subtraction from wrapping when the authority is
    // empty, as in a path that starts with '/'.
    const auto at = shown.rfind('@', authorityEnd == 0 ? 0 : authorityEnd - 1);
    if (at != std::string::npos && at >= authority && at < authorityEnd) shown.erase(authority, at + 1 - authority);
    return shown;
}

namespace {

std::string sourceName(const std::string& s) { return s.empty() ? "simulated server" : loggedAddress(s); }

// Log lines quote what came from outside; keep them one line and short (and copy no
// more of a long text than is shown).
std::string clip(std::string_view whole, std::size_t max = 80) {
    std::string text(whole.substr(0, max));
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    if (whole.size() > max) text += "...";
    return text;
}

RemoteConfigAnswer failed(std::string why) {
    RemoteConfigAnswer a;
    a.error = std::move(why);
    return a;
}

}  // namespace

namespace {

// Reads the answer as a stream of parser events into the values, with no tree and no
// recursion: the first event out of place (a value that is not a string, an object or
// an array where a string belongs) ends the read, so an answer nested a million levels
// deep costs no more than one nested a single level.
class RemoteConfigReader final {
public:
    using json = nlohmann::json;

    RemoteConfigReader(RemoteConfigService::Values& values, std::size_t size) : values_(values), size_(size) {}
    const std::string& error() const { return error_; }

    bool null() { return refuse("null"); }
    bool boolean(bool b) { return refuse(b ? "true" : "false"); }
    // Numbers are refused rather than converted: {"lives": 3} fails the whole fetch, while
    // {"lives": "3"} is accepted.
    bool number_integer(json::number_integer_t n) { return refuse(std::to_string(n)); }
    bool number_unsigned(json::number_unsigned_t n) { return refuse(std::to_string(n)); }
    bool number_float(json::number_float_t, const json::string_t& text) { return refuse(clip(text)); }
    bool binary(json::binary_t&) { return refuse("binary data"); }
    bool start_array(std::size_t) { return refuse("an array"); }
    // The parser's event interface needs this method, but start_array has already ended the read
    // by the time an array could close.
    bool end_array() { return refuse("an array"); }
    bool string(json::string_t& s) {
        if (depth_ == 0) return refuse("a string");
        // The parser lets a handler take the string's buffer, so nothing is copied. A key that
        // appears twice keeps its later value.
        values_[key_] = std::move(s);
        return true;
    }
    bool start_object(std::size_t) {
        if (depth_ != 0) return refuse("an object");
        depth_ = 1;
        return true;
    }
    bool key(json::string_t& k) {
        key_ = std::move(k);
        return true;
    }
    bool end_object() {
        depth_ = 0;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) {
        // The parser's own text quotes the answer ("last read: ..."), which may be
        // anything at all: only the place is logged.
        error_ = fmt::format("answer is not JSON ({} bytes): syntax error at byte {}", size_, position);
        return false;
    }

private:
    // Returning false tells the parser to stop. The depth picks the message: outside the object
    // the answer itself has the wrong type, inside it the value of the last key read does.
    bool refuse(const std::string& what) {
        error_ = depth_ == 0 ? fmt::format("answer is not a JSON object: {}", what)
                             : fmt::format("value of \"{}\" is not a string: {}", clip(key_), what);
        return false;
    }

    RemoteConfigService::Values& values_;
    std::size_t size_;
    // 0 outside the object and 1 inside it. It goes no higher, because start_object refuses a
    // second level.
    int depth_ = 0;
    std::string key_;
    std::string error_;
};

}  // namespace

// The answer is all or nothing. Values read before an error sit in the local answer and are
// dropped, since failed() builds a new one with no values.
RemoteConfigAnswer parseRemoteConfigJson(const std::string& text) {
    if (text.size() > kMaxRemoteConfigBytes)
        return failed(fmt::format("answer is {} bytes, over the limit of {}", text.size(), kMaxRemoteConfigBytes));
    RemoteConfigAnswer a;
    RemoteConfigReader reader(a.values, text.size());
    if (!nlohmann::json::sax_parse(text, &reader)) {
        return failed(reader.error().empty() ? std::string("answer is not JSON") : reader.error());
    }
    a.ok = true;
    return a;
}

RemoteConfigAnswer readRemoteConfigFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed(fmt::format("cannot open \"{}\": {}", path, std::strerror(errno)));
    // One byte past the limit is enough to refuse: a device or a growing file is never
    // read to its end.
    std::string text(kMaxRemoteConfigBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer sets the end and fail bits, which is the normal case here.
    // Only the bad bit means a real read error, and gcount() then gives the true length.
    if (in.bad()) return failed(fmt::format("cannot read \"{}\"", path));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxRemoteConfigBytes)
        return failed(fmt::format("\"{}\" is over the limit of {} bytes", path, kMaxRemoteConfigBytes));
    return parseRemoteConfigJson(text);
}

RemoteConfigState::~RemoteConfigState() {
    // At quit the worker, once abandoned, is stopped by its watcher within a few
    // milliseconds; a short grace lets it end before the process's own teardown
    // (a worker held in a name lookup is left behind).
    if (!http_) return;
    // abandonHttp clears http_, so this copy keeps the mutex and the condition variable alive for
    // the wait. If the worker has already finished, the predicate is true at once and nothing is
    // waited for.
    const auto slot = http_;
    abandonHttp();
    std::unique_lock lock(slot->mutex);
    slot->finished.wait_for(lock, std::chrono::milliseconds(250), [&] { return slot->done; });
}

void RemoteConfigState::abandonHttp() {
    if (!http_) return;
    std::lock_guard lock(http_->mutex);
    http_->abandoned = true;
    http_.reset();
}

RemoteConfigState& remoteConfigState() { return Engine::current().system<RemoteConfigState>(); }

// Polls the slot once a frame and never blocks on the request itself. The status stays Pending
// until the posted complete() runs, so a fetch made in between still joins this one.
void RemoteConfigState::beginFrame() {
    if (!http_) return;
    RemoteConfigAnswer answer;
    {
        std::lock_guard lock(http_->mutex);
        // Checked before the time limit, so an answer that is ready counts even when this frame
        // comes after the limit.
        if (http_->done) {
            answer = std::move(http_->answer);
        } else if (std::chrono::steady_clock::now() >= httpGiveUp_) {
            // The worker's watcher stops the request at the deadline; this covers a
            // worker held where no stop reaches it (a name lookup that hangs).
            answer = failed(fmt::format("request to {} gave no answer within {} s", loggedAddress(pendingSource),
                                        httpDeadline));
        } else {
            return;
        }
    }
    abandonHttp();
    ServiceQueue::post([this, a = std::move(answer)]() mutable { complete(std::move(a)); });
}

void RemoteConfigState::startFetch(double cacheExpirySeconds, Waiter w) {
    // Added before the Pending test, so a caller that joins a running fetch is also called by
    // complete(). The cacheExpirySeconds of a joining caller is not looked at.
    waiters.push_back(std::move(w));
    if (status == FetchStatus::Pending) return;  // joins the fetch under way
    status = FetchStatus::Pending;
    // A copy, so a setSource call during the fetch does not change the address that the log lines
    // name.
    pendingSource = source;

    auto postAnswer = [this](RemoteConfigAnswer a, double delay) {
        ServiceQueue::post([this, a = std::move(a)]() mutable { complete(std::move(a)); }, delay);
    };

    const std::int64_t now = WallClock::nowUtcTicks();
    // Zero, negative, infinite and NaN expiries all skip the cache and ask the source. With 3600,
    // a success 10 minutes old is answered from the cache and one 2 hours old is not.
    const bool expiryOk = std::isfinite(cacheExpirySeconds) && cacheExpirySeconds > 0;
    if (expiryOk && lastSuccessUtcTicks != 0 &&
        static_cast<double>(now - lastSuccessUtcTicks) < cacheExpirySeconds * kTicksPerSecond) {
        // Carries no values: complete() sees fromCache and leaves the fetched set as it is.
        RemoteConfigAnswer cached;
        cached.ok = true;
        cached.fromCache = true;
        postAnswer(std::move(cached), 0);
        return;
    }
    if (!Application::internetReachable()) {
        postAnswer(failed("network unreachable"), latency);
        return;
    }
    // Works once. A fetch answered from the cache or stopped by an unreachable network returns
    // earlier and leaves the flag set for a later one.
    if (failNext) {
        failNext = false;
        postAnswer(failed("simulated server error"), latency);
        return;
    }
    if (source.empty()) {
        RemoteConfigAnswer a;
        a.ok = true;
        // Copied now, so knobs turned during the latency do not change this answer.
        a.values = server;
        postAnswer(std::move(a), latency);
    } else if (isHttpSource(source)) {
        abandonHttp();
        http_ = std::make_shared<HttpFetchSlot>();
        // One second more than the worker's own deadline, so the worker normally reports first. A
        // deadline of 10 s gives up here after 11 s.
        httpGiveUp_ = std::chrono::steady_clock::now() +
                      std::chrono::microseconds(static_cast<std::int64_t>((httpDeadline + 1.0) * 1e6));
        // The worker captures copies and the shared slot, not this, because nobody joins it and it
        // may outlast the service. Later changes to the timeout or deadline do not reach it.
        std::thread([slot = http_, url = source, timeout = httpTimeout, deadline = httpDeadline] {
            const CrashThreadScope crashStack;
            const auto abandoned = [&slot] {
                std::lock_guard lock(slot->mutex);
                return slot->abandoned;
            };
            RemoteConfigAnswer answer;
            try {  // an exception here would end the process from a worker thread
                answer = fetchRemoteConfigHttp(url, timeout, deadline, abandoned);
            } catch (const std::exception& e) {
                answer = failed(fmt::format("request to {} failed: {}", loggedAddress(url), e.what()));
            }
            {
                // The answer and done change under one lock, so beginFrame cannot see done without
                // its answer.
                std::lock_guard lock(slot->mutex);
                slot->answer = std::move(answer);
                slot->done = true;
            }
            slot->finished.notify_all();
        }).detach();
    } else {
        // The file is read here, on the caller's thread; only the delivery of the result waits for
        // the latency.
        postAnswer(readRemoteConfigFile(source), latency);
    }
}

void RemoteConfigState::complete(RemoteConfigAnswer answer) {
    lastFetchUtcTicks = WallClock::nowUtcTicks();
    if (answer.ok) {
        status = FetchStatus::Success;
        lastError.clear();
        if (answer.fromCache) {
            Log::info("RemoteConfig: fetch answered from the cache ({} values)", fetched.size());
        } else {
            fetched = std::move(answer.values);
            hasFetched = true;
            // Only a real fetch moves this time. If cached answers did too, frequent fetches would
            // keep renewing the cache and the source would not be asked again.
            lastSuccessUtcTicks = lastFetchUtcTicks;
            Log::info("RemoteConfig: fetched {} values from {}", fetched.size(), sourceName(pendingSource));
        }
    } else {
        status = FetchStatus::Failure;
        lastError = answer.error;
        Log::warning("RemoteConfig: fetch from {} failed, values unchanged: {}", sourceName(pendingSource),
                     answer.error);
    }
    // The list is taken out before the calls because a callback may call fetch(), which adds to
    // waiters. The status is no longer Pending by then, so such a call starts a new fetch.
    auto due = std::move(waiters);
    waiters.clear();
    for (auto& w : due)
        if (w.fn && (!w.hasReceiver || w.receiver)) w.fn(answer.ok);
}

}  // namespace detail

using detail::remoteConfigState;

const char* fetchStatusName(FetchStatus s) {
    switch (s) {
        case FetchStatus::NoFetchYet: return "no fetch yet";
        case FetchStatus::Pending: return "pending";
        case FetchStatus::Success: return "success";
        case FetchStatus::Failure: return "failure";
    }
    return "unknown";
}

void RemoteConfigService::setDefaults(Values defaults) { remoteConfigState().defaults = std::move(defaults); }
RemoteConfigService::Values RemoteConfigService::defaults() { return remoteConfigState().defaults; }

void RemoteConfigService::fetch(double cacheExpirySeconds, FetchCallback done) {
    remoteConfigState().startFetch(cacheExpirySeconds, {false, {}, std::move(done)});
}

void RemoteConfigService::fetch(double cacheExpirySeconds, Weak<Component> receiver, FetchCallback done) {
    remoteConfigState().startFetch(cacheExpirySeconds, {true, receiver, std::move(done)});
}

namespace {

void postActivate(bool hasReceiver, Weak<Component> receiver, RemoteConfigService::ActivateCallback done) {
    auto& st = remoteConfigState();
    // The sets are swapped when the queue runs this, so a fetch completed by then is included. The
    // callback comes last and can read the new values.
    ServiceQueue::post([&st, hasReceiver, receiver, done = std::move(done)] {
        // True for any fetch not yet activated, even one with equal values. A second activation
        // without a new fetch gives false.
        const bool changed = st.hasFetched;
        // Replaces the whole set, so a key missing from the new values falls back to its default.
        if (changed) st.active = st.fetched;
        st.hasFetched = false;
        if (done && (!hasReceiver || receiver)) done(changed);
    });
}

}  // namespace

void RemoteConfigService::activate(ActivateCallback done) { postActivate(false, {}, std::move(done)); }

void RemoteConfigService::activate(Weak<Component> receiver, ActivateCallback done) {
    postActivate(true, receiver, std::move(done));
}

FetchStatus RemoteConfigService::lastFetchStatus() { return remoteConfigState().status; }
std::int64_t RemoteConfigService::lastFetchTimeUtcTicks() { return remoteConfigState().lastFetchUtcTicks; }

std::string RemoteConfigService::lastFetchTimeText() {
    const std::int64_t utc = remoteConfigState().lastFetchUtcTicks;
    if (utc == 0) return {};
    // utcToLocal has already added the zone offset, so gmtime must format the result. At UTC+2,
    // 12:00 UTC becomes 14:00 here, and a local-time conversion would add the offset again and
    // print 16:00.
    const auto secs = static_cast<std::time_t>((WallClock::utcToLocal(utc) - kUnixEpochTicks) / kTicksPerSecond);
    return fmt::format("{:%Y-%m-%d %H:%M:%S}", fmt::gmtime(secs));
}

std::string RemoteConfigService::lastFetchError() { return remoteConfigState().lastError; }

std::string RemoteConfigService::getString(const std::string& key) {
    const auto& st = remoteConfigState();
    // An active value that is empty text still wins over the default, because the test is whether
    // the key exists.
    if (auto it = st.active.find(key); it != st.active.end()) return it->second;
    if (auto it = st.defaults.find(key); it != st.defaults.end()) return it->second;
    return {};
}

RemoteConfigService::Values RemoteConfigService::allValues() {
    const auto& st = remoteConfigState();
    // Defaults go in first and active values overwrite them: {a:1, b:2} with active {b:3, c:4}
    // gives {a:1, b:3, c:4}.
    Values all = st.defaults;
    for (const auto& [k, v] : st.active) all[k] = v;
    return all;
}

void RemoteConfigService::setSource(std::string src) { remoteConfigState().source = std::move(src); }
std::string RemoteConfigService::source() { return remoteConfigState().source; }

void RemoteConfigService::setHttpTimeout(double seconds) {
    // NaN fails the isfinite test, so the stored timeout stays a positive, finite number.
    if (!std::isfinite(seconds) || seconds <= 0) {
        Log::warning("RemoteConfig: http timeout {} refused, keeping {}", seconds, remoteConfigState().httpTimeout);
        return;
    }
    remoteConfigState().httpTimeout = seconds;
}

void RemoteConfigService::setHttpDeadline(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        Log::warning("RemoteConfig: http deadline {} refused, keeping {}", seconds, remoteConfigState().httpDeadline);
        return;
    }
    remoteConfigState().httpDeadline = seconds;
}

void RemoteConfigService::setServerValue(const std::string& key, const std::string& value) {
    remoteConfigState().server[key] = value;
}
void RemoteConfigService::unsetServerValue(const std::string& key) { remoteConfigState().server.erase(key); }
void RemoteConfigService::clearServerValues() { remoteConfigState().server.clear(); }
RemoteConfigService::Values RemoteConfigService::serverValues() { return remoteConfigState().server; }
void RemoteConfigService::setFailNextFetch(bool fail) { remoteConfigState().failNext = fail; }

void RemoteConfigService::setFetchLatency(double seconds) {
    // Unlike the HTTP limits, a bad latency is not refused but becomes 0.
    remoteConfigState().latency = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

}  // namespace lr
