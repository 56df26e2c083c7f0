#pragma once
// What a run came to, as the autopilot prints it: a summary per run and, for the whole
// campaign, one table of result and run time per level and seed.
#include <cstdint>
#include <string>
#include <vector>

namespace lr::autopilot {

enum class RunResult { Cleared, Failed, GameOver };

struct RunSummary {
    /// 1..40, or 0 for an endless run.
    int level = 0;
    std::uint64_t seed = 0;
    std::string objective;
    RunResult result = RunResult::Failed;
    /// The run clock at the end, seconds (count-down included).
    float runSeconds = 0;
    int coins = 0;
    float distanceKm = 0;
    int nitros = 0;
    int carsDestroyed = 0;
    int adsSeen = 0;
    int respawns = 0;
    /// The run was stopped by the autopilot's own time limit, not by the game; its
    /// coins are then the run's count, never credited to the balance.
    bool timedOut = false;
};

/// "cleared", "failed" or "game over".
const char* resultWord(RunResult r);

/// The summary of one run, several lines ending with "result: <word>\n".
std::string formatSummary(const RunSummary& s, int runNumber);

/// The campaign table: one row per level, one column per seed (result and run time),
/// then a line of totals per seed.
std::string formatTable(const std::vector<RunSummary>& runs, const std::vector<std::uint64_t>& seeds);

}  // namespace lr::autopilot
