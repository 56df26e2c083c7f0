#pragma once
// The analytics service: design events (one id) and progression events (a status
// and two text parts), kept in order in memory for tools and tests and appended as
// one JSON object per line to events.jsonl in the data folder.
// Events are recorded whether or not initialize() has run: a real service queues
// early events until it is ready, and sending never fails towards the caller.
// State lives with the current Engine; the file outlives it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace lr {

enum class ProgressionStatus { Start, Complete };

struct AnalyticsEvent {
    enum class Kind { Design, Progression };
    Kind kind = Kind::Design;
    std::uint64_t seq = 0;       // 1 for the first event of this process's engine
    std::int64_t utcTicks = 0;   // wall clock when sent
    std::string id;              // design events
    ProgressionStatus status = ProgressionStatus::Start;  // progression events
    std::string part1, part2;    // progression events

    /// The event as its events.jsonl line (no newline), e.g.
    /// {"seq":1,"time":"2024-03-15T10:00:00Z","kind":"design","id":"MainMenu_V10"}.
    std::string toJson() const;
};

class AnalyticsService {
public:
    static void initialize();
    static bool initialized();

    static void designEvent(const std::string& id);
    static void progressionEvent(ProgressionStatus status, const std::string& part1, const std::string& part2);

    /// The last n events sent (all when n is larger), oldest first.
    static std::vector<AnalyticsEvent> events(std::size_t n);
    /// Events sent since the engine started (memory keeps only the last 100000).
    static std::size_t eventCount();

    /// Folder of events.jsonl; empty (the default) keeps events in memory only.
    /// A folder that cannot be written is logged once; the memory list goes on.
    static void setDataDir(const std::string& dir);
    /// The file events go to, empty without a data folder.
    static std::string eventsFilePath();
};

}  // namespace lr
