#include "platform/services/remote_config.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/services/detail/remote_config_state.h"
#include "platform/services/service_queue.h"

#include <fmt/chrono.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace lr {
namespace detail {
namespace {

bool isHttpSource(const std::string& s) {
    return s.rfind("http://", 0) == 0 || s.rfind("https://", 0) == 0;
}

// An address as the log may show it: a query can carry a key, so it is left out.
std::string loggedAddress(const std::string& url) {
    const auto query = url.find_first_of("?#");
    return query == std::string::npos ? url : url.substr(0, query) + "?...";
}

std::string sourceName(const std::string& s) { return s.empty() ? "simulated server" : loggedAddress(s); }

// Log lines quote what came from outside; keep them one line and short.
std::string clip(std::string text, std::size_t max = 80) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    if (text.size() > max) text = text.substr(0, max) + "...";
    return text;
}

RemoteConfigAnswer failed(std::string why) {
    RemoteConfigAnswer a;
    a.error = std::move(why);
    return a;
}

}  // namespace

RemoteConfigAnswer parseRemoteConfigJson(const std::string& text) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return failed(fmt::format("answer is not JSON: \"{}\"", clip(text)));
    if (!doc.is_object()) return failed(fmt::format("answer is not a JSON object: {}", clip(doc.dump())));
    RemoteConfigAnswer a;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string()) {
            return failed(fmt::format(
                "value of \"{}\" is not a string: {}", clip(key),
                clip(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))));
        }
        a.values[key] = value.get<std::string>();
    }
    a.ok = true;
    return a;
}

RemoteConfigAnswer readRemoteConfigFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed(fmt::format("cannot open \"{}\": {}", path, std::strerror(errno)));
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return failed(fmt::format("cannot read \"{}\"", path));
    return parseRemoteConfigJson(text.str());
}


RemoteConfigAnswer fetchRemoteConfigHttp(const std::string& url, double timeoutSeconds) {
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

    const auto res = client.Get(path);
    if (!res) return failed(fmt::format("request to {} failed: {} (timeout {} s)", loggedAddress(url),
                                          httplib::to_string(res.error()), timeoutSeconds));
    if (res->status != 200) return failed(fmt::format("{} answered HTTP status {}", loggedAddress(url), res->status));
    return parseRemoteConfigJson(res->body);
}

RemoteConfigState::~RemoteConfigState() { joinWorker(); }

void RemoteConfigState::joinWorker() {
    if (worker_.joinable()) worker_.join();
}

RemoteConfigState& remoteConfigState() { return Engine::current().system<RemoteConfigState>(); }

void RemoteConfigState::beginFrame() {
    std::optional<RemoteConfigAnswer> result;
    {
        std::lock_guard lock(mutex_);
        result.swap(httpResult_);
    }
    if (!result) return;
    joinWorker();  // it has stored its answer, so it is about to end
    ServiceQueue::post([this, a = std::move(*result)]() mutable { complete(std::move(a)); });
}

void RemoteConfigState::startFetch(double cacheExpirySeconds, Waiter w) {
    waiters.push_back(std::move(w));
    if (status == FetchStatus::Pending) return;  // joins the fetch under way
    status = FetchStatus::Pending;
    pendingSource = source;

    auto postAnswer = [this](RemoteConfigAnswer a, double delay) {
        ServiceQueue::post([this, a = std::move(a)]() mutable { complete(std::move(a)); }, delay);
    };

    const std::int64_t now = WallClock::nowUtcTicks();
    const bool expiryOk = std::isfinite(cacheExpirySeconds) && cacheExpirySeconds > 0;
    if (expiryOk && lastSuccessUtcTicks != 0 &&
        static_cast<double>(now - lastSuccessUtcTicks) < cacheExpirySeconds * kTicksPerSecond) {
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
    if (failNext) {
        failNext = false;
        postAnswer(failed("simulated server error"), latency);
        return;
    }
    if (source.empty()) {
        RemoteConfigAnswer a;
        a.ok = true;
        a.values = server;
        postAnswer(std::move(a), latency);
    } else if (isHttpSource(source)) {
        joinWorker();
        worker_ = std::thread([this, url = source, timeout = httpTimeout] {
            RemoteConfigAnswer answer;
            try {  // an exception here would end the process from a worker thread
                answer = fetchRemoteConfigHttp(url, timeout);
            } catch (const std::exception& e) {
                answer = failed(fmt::format("request to {} failed: {}", url, e.what()));
            }
            std::lock_guard lock(mutex_);
            httpResult_ = std::move(answer);
        });
    } else {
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
            lastSuccessUtcTicks = lastFetchUtcTicks;
            Log::info("RemoteConfig: fetched {} values from {}", fetched.size(), sourceName(pendingSource));
        }
    } else {
        status = FetchStatus::Failure;
        lastError = answer.error;
        Log::info("RemoteConfig: fetch from {} failed, values unchanged: {}", sourceName(pendingSource),
                  answer.error);
    }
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
    ServiceQueue::post([&st, hasReceiver, receiver, done = std::move(done)] {
        const bool changed = st.hasFetched;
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
    const auto secs = static_cast<std::time_t>((WallClock::utcToLocal(utc) - kUnixEpochTicks) / kTicksPerSecond);
    return fmt::format("{:%Y-%m-%d %H:%M:%S}", fmt::gmtime(secs));
}

std::string RemoteConfigService::lastFetchError() { return remoteConfigState().lastError; }

std::string RemoteConfigService::getString(const std::string& key) {
    const auto& st = remoteConfigState();
    if (auto it = st.active.find(key); it != st.active.end()) return it->second;
    if (auto it = st.defaults.find(key); it != st.defaults.end()) return it->second;
    return {};
}

RemoteConfigService::Values RemoteConfigService::allValues() {
    const auto& st = remoteConfigState();
    Values all = st.defaults;
    for (const auto& [k, v] : st.active) all[k] = v;
    return all;
}

void RemoteConfigService::setSource(std::string src) { remoteConfigState().source = std::move(src); }
std::string RemoteConfigService::source() { return remoteConfigState().source; }

void RemoteConfigService::setHttpTimeout(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        Log::info("RemoteConfig: http timeout {} refused, keeping {}", seconds, remoteConfigState().httpTimeout);
        return;
    }
    remoteConfigState().httpTimeout = seconds;
}

void RemoteConfigService::setServerValue(const std::string& key, const std::string& value) {
    remoteConfigState().server[key] = value;
}
void RemoteConfigService::unsetServerValue(const std::string& key) { remoteConfigState().server.erase(key); }
void RemoteConfigService::clearServerValues() { remoteConfigState().server.clear(); }
RemoteConfigService::Values RemoteConfigService::serverValues() { return remoteConfigState().server; }
void RemoteConfigService::setFailNextFetch(bool fail) { remoteConfigState().failNext = fail; }

void RemoteConfigService::setFetchLatency(double seconds) {
    remoteConfigState().latency = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
}

}  // namespace lr
