#pragma once
// What the driver's commands share: the table row each command is, the line being
// handled, and the parsing and refusals every handler answers with. Internal to the
// driver (driver.cpp keeps the table; driver_commands_*.cpp hold the handlers).
#include "app/desktop/driver.h"
#include "platform/core/reflect.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lr {

/// One command line being handled: its words (split at single spaces) and the driver.
struct DriverCall {
    Driver& driver;
    std::string_view line;
    const std::vector<std::string_view>& w;

    Engine& engine() const { return driver.engine_; }
    const DriverOptions& options() const { return driver.opts_; }
    void ensureStarted() const { driver.ensureStarted(); }
    void commandQuit() const { driver.quit_ = true; }
};

/// One row of the driver's table. `operation` is the second word of commands grouped
/// under one name (`prefs get`); `forms` are the argument lists `help` shows for the row,
/// none for a command that takes no argument.
struct DriverCommand {
    std::string_view name;
    std::string_view operation;
    std::vector<std::string_view> forms;
    std::string (*handler)(const DriverCall&);
};

namespace driver {

using Reply = nlohmann::ordered_json;

// A refusal carried out of a command handler as the reply it becomes.
struct CommandError {
    const char* kind;
    std::string message;
    std::optional<std::string> by;  // a refused touch: what the finger met instead
};

[[noreturn]] void refuse(const char* kind, std::string message);
[[noreturn]] void badArgument(std::string message);
Reply okReply();
std::string dumpLine(const Reply& r);

// The text after the n-th space (n >= 1), or empty when the line has fewer spaces.
std::string_view restAfterSpaces(std::string_view line, int n);
// One finite number, the whole word; `needs` says what the command wanted.
double parseFinite(std::string_view s, const char* what, const char* needs);
double parseSeconds(std::string_view s, const char* what);
long long parseInteger(std::string_view s, const char* what, long long lo, long long hi);
bool parseOnOff(std::string_view s, const char* what);
void expectWords(const std::vector<std::string_view>& w, std::size_t n, const char* usage);

// The handlers, by what they reach: the world and its objects (driver_commands_world.cpp),
// the device, the store and the services (driver_commands_services.cpp).
std::string advance(const DriverCall& c);
std::string frames(const DriverCall& c);
std::string scene(const DriverCall& c);
std::string find(const DriverCall& c);
std::string get(const DriverCall& c);
std::string tap(const DriverCall& c);
std::string press(const DriverCall& c);
std::string release(const DriverCall& c);
std::string buttons(const DriverCall& c);
std::string touch(const DriverCall& c);
std::string touchAt(const DriverCall& c);
std::string swipe(const DriverCall& c);
std::string field(const DriverCall& c);
std::string set(const DriverCall& c);
std::string call(const DriverCall& c);
std::string classes(const DriverCall& c);
std::string screenshot(const DriverCall& c);
std::string screen(const DriverCall& c);
std::string autoplay(const DriverCall& c);

std::string app(const DriverCall& c);
std::string prefsGet(const DriverCall& c);
std::string prefsSet(const DriverCall& c);
std::string prefsDelete(const DriverCall& c);
std::string prefsFlush(const DriverCall& c);
std::string net(const DriverCall& c);
std::string focus(const DriverCall& c);
std::string pauseApp(const DriverCall& c);
std::string clockSet(const DriverCall& c);
std::string clockAdvance(const DriverCall& c);
std::string clockNow(const DriverCall& c);
std::string log(const DriverCall& c);
std::string adsState(const DriverCall& c);
std::string adsClose(const DriverCall& c);
std::string adsFill(const DriverCall& c);
std::string adsFailOpen(const DriverCall& c);
std::string adsLatency(const DriverCall& c);
std::string adsHold(const DriverCall& c);
std::string remoteSet(const DriverCall& c);
std::string remoteUnset(const DriverCall& c);
std::string remoteFetch(const DriverCall& c);
std::string remoteFail(const DriverCall& c);
std::string consentRegion(const DriverCall& c);
std::string consentAnswer(const DriverCall& c);
std::string consentFail(const DriverCall& c);
std::string events(const DriverCall& c);
std::string sound(const DriverCall& c);
std::string vibration(const DriverCall& c);

}  // namespace driver
}  // namespace lr
