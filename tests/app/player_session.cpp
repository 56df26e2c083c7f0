/*
 * Runs the game binary as a child process and plays it through a pair of pipes, one command line
 * out and one JSON line back. Replies come strictly in turn, so each command waits for its answer
 * before the next is sent. On top of that exchange the session reads the visible buttons, touches
 * them and lets game time pass in small steps, clearing ads, dialogs and pop-ups at each look.
 * Whatever goes wrong surfaces as a SessionFailure carrying the command or the screen.
 */
#include "app/player_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace lr::test {

namespace {

// The ways the services' own screens are answered: the ad's close button, the consent
// form's consent and the review dialog's "Not now".
const std::regex kAdClose("^ServiceOverlay/FullScreenAd/Close$");
// The pattern needs at least one level between dialog and button: ConsentDialog/Panel/Consent
// matches, ConsentDialog/Consent does not.
const std::regex kConsent("^ServiceOverlay/ConsentDialog/.*/Consent$");
const std::regex kReviewNotNow("^ServiceOverlay/ReviewDialog/.*/NotNow$");

float number(const Json& j) { return j.is_number() ? j.get<float>() : 0.f; }

}  // namespace

DriverProcess::DriverProcess(const std::filesystem::path& dataDir, const std::vector<std::string>& extraArgs) {
    int toGame[2], fromGame[2];
    // In each pair index 0 is the reading end and index 1 the writing end.
    if (pipe(toGame) != 0 || pipe(fromGame) != 0) throw SessionFailure("pipe failed");
    // The game's own log beside its data folder, for a failure's post-mortem.
    const std::string log = dataDir.string() + ".log";
    std::vector<std::string> args{LR_BINARY_PATH, "--headless", "--drive", "--data-dir", dataDir.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    pid_ = fork();
    if (pid_ < 0) throw SessionFailure("fork failed");
    if (pid_ == 0) {
        dup2(toGame[0], STDIN_FILENO);
        dup2(fromGame[1], STDOUT_FILENO);
        const int err = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (err >= 0) dup2(err, STDERR_FILENO);
        // The child must not keep the writing end of its own input, or it would never see end of
        // file once the parent closes its side.
        for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]}) close(fd);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the test program's exit handlers and buffered
        // output, which the fork copied.
        _exit(127);
    }
    // With the parent's copy of the writing end open, a read after the game's death would block
    // instead of reporting end of file.
    close(toGame[0]);
    close(fromGame[1]);
    in_ = fdopen(toGame[1], "w");
    out_ = fdopen(fromGame[0], "r");
    if (!in_ || !out_) throw SessionFailure("fdopen failed");
}

// After quit() only out_ is left to close; otherwise the child is killed and reaped here.
DriverProcess::~DriverProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (in_) std::fclose(in_);
    if (out_) std::fclose(out_);
}

Json DriverProcess::send(std::string_view line) {
    // This catches only a call after quit(); a crash shows up below as an empty reply.
    if (pid_ <= 0) throw SessionFailure("the game has already quit");
    std::fprintf(in_, "%.*s\n", static_cast<int>(line.size()), line.data());
    // Without the flush the command could stay in the buffer while both sides wait for each other.
    std::fflush(in_);
    std::string reply;
    for (int c; (c = std::fgetc(out_)) != EOF && c != '\n';) reply.push_back(static_cast<char>(c));
    if (reply.empty()) throw SessionFailure("the game gave no reply to '" + std::string(line) + "' (it has exited)");
    Json j = Json::parse(reply, nullptr, false);
    if (j.is_discarded()) throw SessionFailure("not JSON in reply to '" + std::string(line) + "': " + reply);
    return j;
}

Json DriverProcess::ok(std::string_view line) {
    Json j = send(line);
    if (j.value("ok", false) != true) throw SessionFailure("'" + std::string(line) + "' was refused: " + j.dump());
    return j;
}

int DriverProcess::quit() {
    send("quit");
    std::fclose(in_);
    in_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    // Clearing the id keeps the destructor from signalling a process number the system may have
    // reused.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<ScreenButton> PlayerSession::buttons() {
    const Json reply = game_.ok("buttons");
    std::vector<ScreenButton> out;
    for (const Json& b : reply.at("buttons")) {
        ScreenButton s;
        s.path = b.value("path", "");
        s.text = b.value("text", "");
        const Json& r = b.at("rect");
        s.x = number(r.at(0)), s.y = number(r.at(1)), s.w = number(r.at(2)), s.h = number(r.at(3));
        s.px = number(b.at("point").at(0)), s.py = number(b.at("point").at(1));
        out.push_back(std::move(s));
    }
    return out;
}

std::optional<ScreenButton> PlayerSession::find(const std::string& pathPattern) {
    const std::regex re(pathPattern);
    // The list is a temporary read anew on each call, so the match can be moved out of it.
    for (ScreenButton& b : buttons())
        if (std::regex_search(b.path, re)) return std::move(b);
    return std::nullopt;
}

void PlayerSession::touch(const ScreenButton& b) {
    const Json r = game_.send("touch " + b.path);
    // A touch that succeeds but lands on another button, say one lying on top, counts as a failure
    // too.
    if (r.value("ok", false) != true || r.value("hit", "") != b.path)
        throw SessionFailure("the touch on '" + b.path + "' (\"" + b.text + "\") did not land on it: " + r.dump());
}

// At most one button is touched per call, because the touch may change the screen and leave the
// list stale. Service screens go before the game's pop-ups, and pop-ups are not tallied.
bool PlayerSession::answerServices(const std::vector<ScreenButton>& now) {
    for (const ScreenButton& b : now) {
        int* count = std::regex_search(b.path, kAdClose)        ? &tally_.adsClosed
                     : std::regex_search(b.path, kConsent)      ? &tally_.consentAnswered
                     : std::regex_search(b.path, kReviewNotNow) ? &tally_.reviewsAnswered
                                                                 : nullptr;
        if (!count) continue;
        touch(b);
        ++*count;
        return true;
    }
    for (const ScreenButton& b : now)
        for (const std::regex& re : popups)
            if (std::regex_search(b.path, re)) {
                touch(b);
                return true;
            }
    return false;
}

// The condition is tested before the time limit, so it gets a look even with a limit of 0. With a
// step of 0.1 and a limit of 0.25 it is tested at 0, 0.1, 0.2 and 0.3, and the last failure
// throws. The step must be above zero for the limit to be reached.
void PlayerSession::waitUntil(const std::string& what, double seconds, const std::function<bool()>& done) {
    for (double waited = 0;; waited += step) {
        answerServices(buttons());
        if (done()) return;
        if (waited >= seconds)
            throw SessionFailure("not within " + std::to_string(seconds) + " s of game time: " + what +
                                 "\nscene " + std::to_string(sceneIndex()) + ", buttons:\n" + describeScreen());
        game_.ok("advance " + std::to_string(step));
    }
}

ScreenButton PlayerSession::waitFor(const std::string& pathPattern, double seconds) {
    std::optional<ScreenButton> b;
    // The condition stores its match in b, and waitUntil returns only once it holds, so b is
    // filled below.
    waitUntil("a button matching " + pathPattern, seconds, [&] { return (b = find(pathPattern)).has_value(); });
    return *b;
}

void PlayerSession::touchAndLeave(const std::string& pathPattern, double seconds) {
    touch(waitFor(pathPattern, seconds));
    // The given limit covers only the button's arrival; its going has 10 seconds of its own, and
    // any other button matching the pattern prolongs the wait.
    waitUntil("the screen moving on from " + pathPattern, 10, [&] { return !find(pathPattern); });
}

Json PlayerSession::field(const std::string& classMember) {
    // Uses send rather than ok, so a refused field reads as null instead of throwing.
    const Json r = game_.send("field " + classMember);
    return r.value("ok", false) ? r.value("value", Json()) : Json();
}

int PlayerSession::sceneIndex() { return game_.ok("scene").value("index", -1); }

std::string PlayerSession::describeScreen() {
    std::string s;
    for (const ScreenButton& b : buttons()) s += "  " + b.path + " \"" + b.text + "\"\n";
    return s.empty() ? "  (none)\n" : s;
}

}  // namespace lr::test
