#pragma once
// The automation driver (`lanerush --headless --drive`): one command per line in, one
// JSON object per line out. Outside scripts rely on this protocol; extend it, never
// change it. `help` lists the commands, generated from the table in driver.cpp.
//
// Replies: {"ok":true,...} or {"ok":false,"error":"...","type":"<kind>"} with kind one
// of unknownCommand, badArgument, objectNotFound, notInteractable, noInstance,
// memberNotFound, ioError. NaN and infinities are null.
//
// Start-up: the first scene is built at the first command that touches the world
// (advance, frames, find, get, tap, field, call, ...), never before; no frame runs
// before the first advance or frames. Settings made first (net, clock, prefs, and the
// service knobs) therefore apply to start-up.
#include <iosfwd>
#include <string>
#include <string_view>

namespace lr {

class Engine;
struct DriverCall;

struct DriverOptions {
    /// The scene built at start-up; -1 leaves the engine as it is (tests).
    int startScene = 0;
    /// Screenshots may be written under the working folder or this folder.
    std::string dataDir;
};

class Driver {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;
    /// advance and frames refuse more than this many frames in one command.
    static constexpr long long kMaxFramesPerCommand = 2'000'000;

    explicit Driver(Engine& engine, DriverOptions opts = {});

    /// Handles one command line (without its newline); returns one JSON object.
    std::string handle(std::string_view line);
    /// True once `quit` was handled: the caller stops reading and quits.
    bool quitCommanded() const { return quit_; }
    /// True once the first scene was built.
    bool started() const { return started_; }

    /// Reads commands until the end of input or `quit`, writing and flushing a reply
    /// per line. The caller runs the quit hooks afterwards.
    void run(std::istream& in, std::ostream& out);

private:
    friend struct DriverCall;  // the command handlers' way in
    void ensureStarted();

    Engine& engine_;
    DriverOptions opts_;
    bool started_ = false;
    bool quit_ = false;
};

}  // namespace lr
