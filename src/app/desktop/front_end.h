#pragma once
#include "app/autopilot.h"
#include "app/autopilot_session.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lr {

struct FrontEndOptions {
    bool headless = false;
    bool drive = false;
    std::string dataDir;  // empty: the user's data folder
    std::optional<std::uint64_t> seed;
    std::optional<int> deviceMemoryMb;
    std::string remoteConfig;
    /// --switch-defaults FILE: replaces the built-in switch defaults (tests).
    std::string switchDefaults;
    /// --autoplay: the autopilot plays this session of runs.
    std::optional<AutoplayPlan> autoplay;
    /// --autoplay --session: a new player's session, measured for its ad load.
    std::optional<SessionPlan> session;
    /// --first-frame: headless, print "first frame" once the splash has run one frame, then quit
    /// (the start-up measure, tools/startup_time.py).
    bool firstFrame = false;
    /// --count-allocations: headless, print at the end the heap allocations of the frames after
    /// the first minute that load no scene (FrameHeapCount).
    bool countAllocations = false;
};

/// Parses the front end's flags; on a bad flag returns nullopt and sets error.
std::optional<FrontEndOptions> parseFrontEndArgs(const std::vector<std::string>& args, std::string& error);

/// Exit status when another copy of the game already runs on the same data folder.
constexpr int kExitDataDirInUse = 3;

/// The whole program: parses flags, opens the store, runs the scenes.
int runFrontEnd(int argc, char** argv);

}  // namespace lr
