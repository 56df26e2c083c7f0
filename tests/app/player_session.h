#pragma once
// A player at the automation driver's front door: the real binary on a pipe
// (`lanerush --headless --drive`), its reachable buttons read with `buttons`, every
// action a `touch` where a finger lands, and every wait a bound on game time that ends
// as soon as the screen shows what is waited for. Start-up ads, consent forms and review
// dialogs are answered as they come, each through its own button.
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lr::test {

using Json = nlohmann::json;

/// A step of the session went wrong; the message says which and what the screen held.
struct SessionFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// One row of the driver's `buttons` reply.
struct ScreenButton {
    std::string path;
    std::string text;
    float x = 0, y = 0, w = 0, h = 0;  // reference pixels, top-left origin
    float px = 0, py = 0;              // where a finger can press
};

/// The game binary on a pipe: one command line in, one JSON reply out.
class DriverProcess {
public:
    DriverProcess(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs = {});
    ~DriverProcess();
    DriverProcess(const DriverProcess&) = delete;
    DriverProcess& operator=(const DriverProcess&) = delete;

    /// Sends one command and returns its reply (throws when the game has gone).
    Json send(std::string_view line);
    /// As send, and throws SessionFailure unless the reply says ok.
    Json ok(std::string_view line);
    /// Sends quit and waits; the exit status (-1 when killed).
    int quit();

private:
    pid_t pid_ = -1;
    std::FILE* in_ = nullptr;   // the game's standard input
    std::FILE* out_ = nullptr;  // its standard output
};

/// What the player met on the way, for the checks at the end.
struct SessionTally {
    int adsClosed = 0;  // full-screen ads closed by a touch of their close button
    int consentAnswered = 0;
    int reviewsAnswered = 0;
};

class PlayerSession {
public:
    explicit PlayerSession(DriverProcess& game) : game_(game) {}

    /// Game seconds per look at the screen while waiting (each look also answers ads).
    double step = 0.1;
    /// Pop-ups of the game that may come up by themselves (offers, rewards), each given
    /// by the path of its way out; every wait touches them away as they come.
    std::vector<std::regex> popups;

    std::vector<ScreenButton> buttons();
    /// The first reachable button whose path matches (regex search).
    std::optional<ScreenButton> find(const std::string& pathPattern);
    /// A touch where a finger lands on it; throws unless that very button took it.
    void touch(const ScreenButton& b);
    /// Advances in steps, answering ads and dialogs as they come, until `done` holds;
    /// throws after `seconds` of game time with the screen's buttons in the message.
    void waitUntil(const std::string& what, double seconds, const std::function<bool()>& done);
    /// Waits for a button whose path matches, and returns it.
    ScreenButton waitFor(const std::string& pathPattern, double seconds);
    /// Waits for the button, touches it, then waits for it to go (the screen moved on).
    void touchAndLeave(const std::string& pathPattern, double seconds = 30);
    /// Touches the full-screen ad's close button, the consent form's consent, the
    /// review dialog's "Not now" or one of `popups` if one is up; true when something
    /// was answered.
    bool answerServices(const std::vector<ScreenButton>& now);

    /// A one-word reading of a field (`field Class.member`), null when there is none.
    Json field(const std::string& classMember);
    int sceneIndex();
    Json adsState() { return game_.ok("ads state"); }
    DriverProcess& game() { return game_; }
    const SessionTally& tally() const { return tally_; }
    /// The paths of the buttons now, one a line, for failure messages.
    std::string describeScreen();

private:
    DriverProcess& game_;
    SessionTally tally_;
};

}  // namespace lr::test
