/*
 * Answers a line-based text protocol: lines are read from a stream, split at spaces, matched
 * against a table of commands and passed to a handler, and the JSON reply goes back as one line.
 * Handlers get the driver, the raw line and its words together, so free text can be taken from the
 * line while plain arguments come from the words. The parsing helpers report bad input by throwing
 * CommandError, which Driver::handle turns into a reply with ok false; a refused command therefore
 * leaves the loop running for the next line.
 */
#include "app/desktop/driver.h"

#include "app/desktop/driver_command.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/service_overlay.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>

namespace lr {
namespace driver {

// Leaves the third field, the one handle reports as "by", unset, so replies to these refusals
// carry no such key.
[[noreturn]] void refuse(const char* kind, std::string message) { throw CommandError{kind, std::move(message), std::nullopt}; }
[[noreturn]] void badArgument(std::string message) { refuse("badArgument", std::move(message)); }

// Handlers add their own fields to this object before passing it to dumpLine.
Reply okReply() {
    Reply r;
    r["ok"] = true;
    return r;
}

// Indent -1 keeps the JSON on a single line, and line breaks inside strings are escaped, so one
// reply is one line for the reader. Invalid UTF-8 is replaced rather than thrown on; a throw here
// would escape handle when it is already building an error reply.
std::string dumpLine(const Reply& r) { return r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// The text after the n-th space (n >= 1), or empty when the line has fewer spaces.
std::string_view restAfterSpaces(std::string_view line, int n) {
    // Counts single spaces exactly as splitWords does, so the result starts where word n starts:
    // for "set A.b two words" and n = 2 it is "two words", inner spaces kept. The view points into
    // the caller's line.
    std::size_t pos = 0;
    for (int i = 0; i < n; ++i) {
        const auto sp = line.find(' ', pos);
        if (sp == std::string_view::npos) return {};
        pos = sp + 1;
    }
    return line.substr(pos);
}

// One finite number, the whole word; `needs` says what the command wanted.
double parseFinite(std::string_view s, const char* what, const char* needs) {
    double d = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, d);
    // from_chars stops at the first character it can't use, so "1.5x" is caught by p != end. It
    // also accepts "inf" and "nan", which is why isfinite is tested as well.
    if (s.empty() || ec != std::errc() || p != end || !std::isfinite(d))
        badArgument(std::string(what) + " needs " + needs + ", got '" + std::string(s) + "'");
    return d;
}

double parseSeconds(std::string_view s, const char* what) {
    const double d = parseFinite(s, what, "a finite number of seconds");
    if (d < 0) badArgument(std::string(what) + " needs a non-negative number of seconds, got '" + std::string(s) + "'");
    return d;
}

// Both bounds are inclusive. A number too big for long long fails in from_chars and gets the
// "needs an integer" message, not the range one.
long long parseInteger(std::string_view s, const char* what, long long lo, long long hi) {
    long long v = 0;
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, v);
    if (s.empty() || ec != std::errc() || p != end)
        badArgument(std::string(what) + " needs an integer, got '" + std::string(s) + "'");
    if (v < lo || v > hi)
        badArgument(std::string(what) + " must be in [" + std::to_string(lo) + ", " + std::to_string(hi) + "], got " +
                    std::string(s));
    return v;
}
// The count n includes the command word itself, so a command without arguments expects 1.
void expectWords(const std::vector<std::string_view>& w, std::size_t n, const char* usage) {
    if (w.size() != n) badArgument(std::string("usage: ") + usage);
}
bool parseOnOff(std::string_view s, const char* what) {
    if (s != "on" && s != "off") badArgument(std::string(what) + " takes on or off, got '" + std::string(s) + "'");
    return s == "on";
}

namespace {

// Consecutive spaces yield empty words ("a  b" gives "a", "", "b"), and an empty line yields one
// empty word. The result thus has at least one element, which dispatch relies on when it reads
// w[0].
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (true) {
        const auto sp = line.find(' ', start);
        if (sp == std::string_view::npos) {
            words.push_back(line.substr(start));
            return words;
        }
        words.push_back(line.substr(start, sp - start));
        start = sp + 1;
    }
}

// Declared ahead because the table refers to these two handlers, while help itself walks the
// table.
std::string help(const DriverCall& c);
std::string quit(const DriverCall& c);

// Every command, in the order `help` lists them; rows sharing a name are one command
// whose second word picks the row.
const std::vector<DriverCommand>& commands() {
    static const std::vector<DriverCommand> table{
        {"advance", "", {"SECONDS"}, advance},
        {"frames", "", {"N"}, frames},
        {"scene", "", {}, scene},
        {"app", "", {}, app},
        {"find", "", {"NAME"}, find},
        {"get", "", {"PATH"}, get},
        {"tap", "", {"PATH"}, tap},
        {"press", "", {"PATH"}, press},
        {"release", "", {"PATH"}, release},
        {"buttons", "", {}, buttons},
        {"touch", "", {"PATH"}, touch},
        {"touch-at", "", {"X Y"}, touchAt},
        {"swipe", "", {"X1 Y1 X2 Y2 SECONDS"}, swipe},
        {"field", "", {"Class.member"}, field},
        {"set", "", {"Class.member VALUE"}, set},
        {"call", "", {"Class.operation [ARG ...]"}, call},
        {"prefs", "get", {"KEY"}, prefsGet},
        {"prefs", "set", {"KEY int N", "KEY str TEXT"}, prefsSet},
        {"prefs", "delete", {"KEY"}, prefsDelete},
        {"prefs", "flush", {}, prefsFlush},
        {"net", "", {"on|off"}, net},
        {"focus", "", {"lost|gained"}, focus},
        {"pause-app", "", {"on|off"}, pauseApp},
        {"clock", "set", {"YYYY-MM-DDTHH:MM:SS"}, clockSet},
        {"clock", "advance", {"SECONDS"}, clockAdvance},
        {"clock", "", {}, clockNow},
        {"log", "", {"[N]"}, log},
        {"screenshot", "", {"FILE.png"}, screenshot},
        {"screen", "", {"[WIDTH HEIGHT]"}, screen},
        {"ads", "state", {}, adsState},
        {"ads", "close", {}, adsClose},
        {"ads", "fill", {"banner|interstitial|rewarded|appopen|all on|off"}, adsFill},
        {"ads", "fail-open", {"interstitial|rewarded|appopen|all on|off"}, adsFailOpen},
        {"ads", "latency", {"banner|interstitial|rewarded|appopen|all|init SECONDS"}, adsLatency},
        {"ads", "hold", {"on|off"}, adsHold},
        {"remote", "set", {"KEY VALUE"}, remoteSet},
        {"remote", "unset", {"KEY"}, remoteUnset},
        {"remote", "fetch", {}, remoteFetch},
        {"remote", "fail", {"on|off"}, remoteFail},
        {"consent", "region", {"eea|other"}, consentRegion},
        {"consent", "answer", {"obtained|denied"}, consentAnswer},
        {"consent", "fail", {"update|load|dismiss on|off"}, consentFail},
        {"events", "", {"[N]"}, events},
        {"sound", "", {"[N]"}, sound},
        {"vibration", "", {}, vibration},
        {"autoplay", "", {"on|off"}, autoplay},
        {"classes", "", {}, classes},
        {"help", "", {}, help},
        {"quit", "", {}, quit},
    };
    return table;
}

std::string help(const DriverCall&) {
    Reply r = okReply();
    r["commands"] = Reply::array();
    for (const DriverCommand& row : commands()) {
        std::string head(row.name);
        // Appended piece by piece: g++ 12 at -O3 reads " " + string as a copy of unbounded
        // length (a false stringop-overflow) and fails the -Werror build.
        if (!row.operation.empty()) {
            head += ' ';
            head += row.operation;
        }
        // A row without forms is listed by its name alone; otherwise each form gets its own entry,
        // so "prefs set" appears twice, once for int and once for str.
        if (row.forms.empty()) r["commands"].push_back(head);
        for (std::string_view form : row.forms) r["commands"].push_back(head + " " + std::string(form));
    }
    return dumpLine(r);
}

std::string quit(const DriverCall& c) {
    expectWords(c.w, 1, "quit");
    // The reply is still returned after this, and Driver::run writes it before testing quit_
    // again.
    c.commandQuit();
    return dumpLine(okReply());
}

std::string joined(const std::vector<std::string_view>& words, const char* sep) {
    std::string s;
    for (std::string_view word : words) s += (s.empty() ? "" : sep) + std::string(word);
    return s;
}

// The row a line names: by its first word, then by its second where the name is shared.
// A grouped command's own row without an operation answers the name alone (`clock`).
std::string dispatch(const DriverCall& c) {
    const std::string_view cmd = c.w[0];
    const DriverCommand* bare = nullptr;
    const DriverCommand* chosen = nullptr;
    std::vector<std::string_view> operations;
    // Walks the whole table instead of stopping at a match, since the error messages below need
    // the full list of operations under this name.
    for (const DriverCommand& row : commands()) {
        if (row.name != cmd) continue;
        if (row.operation.empty()) {
            bare = &row;
            continue;
        }
        operations.push_back(row.operation);
        if (c.w.size() > 1 && c.w[1] == row.operation) chosen = &row;
    }
    // No operations means a plain command: its handler gets the line whatever the number of words,
    // and checks them itself.
    if (operations.empty()) {
        if (!bare)
            refuse("unknownCommand", cmd.empty() ? std::string("empty command (try help)")
                                                 : "unknown command '" + std::string(cmd) + "' (try help)");
        return bare->handler(c);
    }
    if (c.w.size() == 1) {
        if (bare) return bare->handler(c);
        badArgument("usage: " + std::string(cmd) + " " + joined(operations, "|") + " ...");
    }
    // Having a bare row doesn't help here: "clock foo" is refused with "set, advance" listed,
    // while "clock" alone was answered above. badArgument doesn't return, so chosen is non-null
    // below.
    if (!chosen)
        badArgument(std::string(cmd) + ": unknown operation '" + std::string(c.w[1]) + "' (" +
                    joined(operations, ", ") + ")");
    return chosen->handler(c);
}

}  // namespace
}  // namespace driver

using namespace driver;

Driver::Driver(Engine& engine, DriverOptions opts) : engine_(engine), opts_(std::move(opts)) {}

void Driver::ensureStarted() {
    if (started_) return;
    started_ = true;
    // A negative startScene loads nothing, and a scene that is already active is kept. The overlay
    // is installed in either case.
    if (opts_.startScene >= 0 && engine_.activeSceneIndex() < 0) engine_.loadSceneImmediate(opts_.startScene);
    // Screenshots and taps see the services' ads and dialogs as the window shows them.
    ServiceOverlay::install();
}

void Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    // quit_ is tested before getline, so after a quit the loop ends without waiting for another
    // line.
    while (!quit_ && std::getline(in, line)) {
        out << handle(line) << '\n';
        // Flushed per reply, because a peer on a pipe may wait for this answer before sending its
        // next command.
        out.flush();
    }
}

std::string Driver::handle(std::string_view line) {
    // Input with CRLF endings leaves a '\r' after getline; it has to go before the split or it
    // would stick to the last word and "quit" would not match.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto w = splitWords(line);
    try {
        return dispatch(DriverCall{*this, line, w});
    } catch (const CommandError& e) {
        Reply r;
        r["ok"] = false;
        r["error"] = e.message;
        r["type"] = e.kind;
        // Three cases: unset leaves the key out, an empty string becomes null, and anything else
        // is given as text.
        if (e.by) r["by"] = e.by->empty() ? Reply(nullptr) : Reply(*e.by);
        return dumpLine(r);
    } catch (const std::exception& e) {
        // Other exceptions from a handler are logged with the command line and answered as
        // "ioError", so they don't end the loop in run.
        Log::warning("Driver: command '{}' failed: {}", line, e.what());
        Reply r;
        r["ok"] = false;
        r["error"] = std::string("command failed: ") + e.what();
        r["type"] = "ioError";
        return dumpLine(r);
    }
}

}  // namespace lr
