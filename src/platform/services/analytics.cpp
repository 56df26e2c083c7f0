/*
 * Numbers and time-stamps the events the game sends, keeps the newest in memory and appends each
 * to a file as one line of JSON. The static service calls build an event and hand it to the
 * engine's AnalyticsState, whose record() fills in number and time, writes the line and then
 * stores the event. The file is opened at the first event after a folder is set. Once a write
 * fails, file output stops until setDataDir is called again, while the memory list goes on.
 */
#include "platform/services/analytics.h"

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/services/detail/analytics_state.h"

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace lr {
namespace detail {

AnalyticsState& analyticsState() { return Engine::current().system<AnalyticsState>(); }

// Assigning a fresh stream closes the old file. The new one is opened only by the next event, so a
// folder that cannot be written shows up then, not here.
void AnalyticsState::setDataDir(const std::string& dir) {
    file_ = std::ofstream();
    writeFailed_ = false;
    dataDir = dir;
    filePath = dir.empty() ? std::string() : (std::filesystem::path(dir) / "events.jsonl").string();
}

void AnalyticsState::record(AnalyticsEvent e) {
    if (!initialized && !warnedBeforeInit) {
        warnedBeforeInit = true;
        Log::info("Analytics: events sent before initialize are recorded all the same");
    }
    e.seq = nextSeq++;
    e.utcTicks = WallClock::nowUtcTicks();
    // Must come before the move below, which hands the event's texts over to the list.
    append(e);
    events.push_back(std::move(e));
    if (events.size() > kMaxKept) events.pop_front();
}

void AnalyticsState::append(const AnalyticsEvent& e) {
    if (filePath.empty() || writeFailed_) return;
    if (!file_.is_open()) {
        // With an error code the filesystem calls report instead of throwing; a folder that could
        // not be made shows up as the open failing.
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        file_.open(filePath, std::ios::app | std::ios::binary);
        // What the player did is theirs alone, like the store beside it.
        if (file_.is_open())
            std::filesystem::permissions(filePath, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::replace, ec);
    }
    if (file_.is_open()) {
        file_ << e.toJson() << '\n';
        file_.flush();  // a crash right after an event must not lose it
    }
    if (!file_.is_open() || !file_) {
        // Stops further attempts, so the error is logged once per setDataDir rather than once per
        // event.
        writeFailed_ = true;
        file_ = std::ofstream();
        Log::error("Analytics: cannot write \"{}\" ({}); events stay in memory only", filePath,
                   std::strerror(errno));
    }
}

}  // namespace detail

using detail::analyticsState;

std::string AnalyticsEvent::toJson() const {
    nlohmann::ordered_json j;
    j["seq"] = seq;
    // Whole seconds since the Unix epoch; the integer division drops the fraction, so 1.9 seconds
    // past it is written as second 1.
    const auto secs = static_cast<std::time_t>((utcTicks - kUnixEpochTicks) / kTicksPerSecond);
    j["time"] = fmt::format("{:%Y-%m-%dT%H:%M:%SZ}", fmt::gmtime(secs));
    if (kind == Kind::Design) {
        j["kind"] = "design";
        j["id"] = id;
    } else {
        j["kind"] = "progression";
        j["status"] = status == ProgressionStatus::Start ? "start" : "complete";
        j["part1"] = part1;
        j["part2"] = part2;
    }
    // Event texts come from game code; a stray byte must not throw here.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AnalyticsService::initialize() {
    auto& st = analyticsState();
    if (!st.initialized) Log::info("Analytics: initialized");
    st.initialized = true;
}

bool AnalyticsService::initialized() { return analyticsState().initialized; }

void AnalyticsService::designEvent(const std::string& id) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Design;
    e.id = id;
    analyticsState().record(std::move(e));
}

void AnalyticsService::progressionEvent(ProgressionStatus status, const std::string& part1,
                                        const std::string& part2) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Progression;
    e.status = status;
    e.part1 = part1;
    e.part2 = part2;
    analyticsState().record(std::move(e));
}

std::vector<AnalyticsEvent> AnalyticsService::events(std::size_t n) {
    const auto& all = analyticsState().events;
    // Guards the unsigned subtraction: with 5 events kept, n = 2 starts at index 3, while n = 9
    // starts at 0 instead of wrapping round.
    const std::size_t from = all.size() > n ? all.size() - n : 0;
    return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
}

// Derived from the next number to hand out, so events already dropped from memory still count.
std::size_t AnalyticsService::eventCount() { return analyticsState().nextSeq - 1; }

void AnalyticsService::setDataDir(const std::string& dir) { analyticsState().setDataDir(dir); }
std::string AnalyticsService::eventsFilePath() { return analyticsState().filePath; }

}  // namespace lr
