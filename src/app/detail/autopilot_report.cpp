/*
 * Turns finished runs into plain text: a block of lines for one run, or a table with a row per
 * level and a column per seed. Both take their result words from resultWord, so the wording
 * agrees. The table is built in two passes, first indexing the runs and measuring the widest
 * objective, then printing rows padded to that width.
 */
#include "app/detail/autopilot_report.h"

#include "platform/core/log.h"

#include <algorithm>
#include <map>

namespace lr::autopilot {

const char* resultWord(RunResult r) {
    switch (r) {
        case RunResult::Cleared: return "cleared";
        case RunResult::Failed: return "failed";
        case RunResult::GameOver: return "game over";
    }
    // Reached only by a value outside the enumerators, which reads as a failure.
    return "failed";
}

std::string formatSummary(const RunSummary& s, int runNumber) {
    std::string out;
    if (s.level > 0)
        out += fmt::format("run {}: level {}, seed {}\n", runNumber, s.level, s.seed);
    else
        out += fmt::format("run {}: endless, seed {}\n", runNumber, s.seed);
    out += fmt::format("objective: {}\n", s.objective);
    out += fmt::format("run time: {:.1f} s\n", s.runSeconds);
    out += fmt::format("coins: {}\n", s.coins);
    out += fmt::format("distance: {:.2f} km\n", s.distanceKm);
    out += fmt::format("nitros: {}\n", s.nitros);
    out += fmt::format("cars destroyed: {}\n", s.carsDestroyed);
    out += fmt::format("ads seen: {}\n", s.adsSeen);
    out += fmt::format("respawns: {}\n", s.respawns);
    // A run stopped from outside never reaches the end that pays its coins into the
    // balance: the summary says so rather than let the count read as earned.
    if (s.timedOut)
        out += fmt::format("note: stopped by the autopilot's time limit; its {} coins were not credited\n", s.coins);
    out += fmt::format("result: {}\n", resultWord(s.result));
    return out;
}

std::string formatTable(const std::vector<RunSummary>& runs, const std::vector<std::uint64_t>& seeds) {
    // Holds pointers into the caller's runs, which must stay put until the table is built. The
    // ordered map sorts rows by level.
    std::map<int, std::map<std::uint64_t, const RunSummary*>> byLevel;
    std::map<int, std::string> objectives;
    for (const RunSummary& r : runs) {
        // A later run of the same level and seed replaces the earlier one.
        byLevel[r.level][r.seed] = &r;
        objectives[r.level] = r.objective;
    }
    // 9 is the length of the heading "objective", the narrowest this column may get.
    std::size_t objWidth = 9;
    for (const auto& [level, text] : objectives) objWidth = std::max(objWidth, text.size());
    std::string out = fmt::format("{:>5} | {:<{}}", "level", "objective", objWidth);
    for (std::uint64_t seed : seeds) out += fmt::format(" | {:<19}", fmt::format("seed {}", seed));
    out += "\n";
    // 8 is the five-wide level column plus the three characters of " | ".
    out += std::string(8 + objWidth, '-');
    for (std::size_t i = 0; i < seeds.size(); ++i) out += "-+-" + std::string(19, '-');
    out += "\n";
    std::map<std::uint64_t, int> cleared;
    for (const auto& [level, bySeed] : byLevel) {
        out += fmt::format("{:>5} | {:<{}}", level, objectives[level], objWidth);
        for (std::uint64_t seed : seeds) {
            const auto it = bySeed.find(seed);
            if (it == bySeed.end()) {
                out += fmt::format(" | {:<19}", "-");
                continue;
            }
            const RunSummary& r = *it->second;
            if (r.result == RunResult::Cleared) ++cleared[seed];
            // Clearing in 12.34 s gives "cleared 12.3 s", 14 characters padded to 19.
            out += fmt::format(" | {:<19}", fmt::format("{} {:.1f} s", resultWord(r.result), r.runSeconds));
        }
        out += "\n";
    }
    out += fmt::format("{:>5} | {:<{}}", "", "cleared", objWidth);
    // The total counts every level in the table, even those this seed never ran: one clear among
    // two levels reads "1 of 2".
    for (std::uint64_t seed : seeds)
        out += fmt::format(" | {:<19}", fmt::format("{} of {}", cleared[seed], byLevel.size()));
    out += "\n";
    return out;
}

}  // namespace lr::autopilot
