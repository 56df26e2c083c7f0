/*
 * Turns one line of text into one line of JSON, so that a script or a person at a pipe can step
 * the engine, touch its screen, inspect its objects and set its simulated services. The line is
 * cut at single spaces and the first word picks a branch of one long handler, which parses its
 * arguments, acts, and returns a reply object as text. Helpers signal a bad argument or a refused
 * action by throwing, and the handler's catch clauses turn that into a reply with "ok" false, so a
 * failed command does not end the session. The start scene is loaded lazily: commands that need
 * objects or frames load it first, while those that set preferences, clock, network, ads, remote
 * values or consent do not, and so can prepare the state that start-up will meet. Frames pass only
 * inside the commands that tick the engine; between commands the game stands still.
 */
#include "app/driver.h"

#include "app/driver_paths.h"
#include "app/autopilot.h"
#include "app/screen_buttons.h"
#include "ads/fire_base_remote_config.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/render/screen.h"
#include "platform/render/software_renderer.h"
#include "platform/services/service_overlay.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/consent.h"
#include "platform/services/remote_config.h"
#include "platform/ui/ui.h"
#include "shell/sound_manager.h"

#include "ads/ads_manager.h"


#include <charconv>
#include <cmath>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

namespace lr {
namespace {

using Reply = nlohmann::ordered_json;

// A refusal carried out of a command handler as the reply it becomes.
struct CommandError {
    // Becomes "type" in the reply. It is held as a bare pointer, so the text must be
    // null-terminated and outlive the throw, as a string literal does.
    const char* kind;
    std::string message;
    // No value leaves "by" out of the reply, while an empty string puts it there as null, so the
    // two must not be merged.
    std::optional<std::string> by;  // a refused touch: what the finger met instead
};

// Being [[noreturn]], it lets a function with a return value, or a branch of the handler, end in a
// call to it without a return after it. It must run inside the handler's try block, which is where
// the throw becomes a reply.
[[noreturn]] void refuse(const char* kind, std::string message) { throw CommandError{kind, std::move(message), std::nullopt}; }
[[noreturn]] void badArgument(std::string message) { refuse("badArgument", std::move(message)); }

// The reply type keeps keys in the order they were added, so "ok" stays first and the others
// follow in the order the command assigns them.
Reply okReply() {
    Reply r;
    r["ok"] = true;
    return r;
}

// An indent of -1 prints without line breaks, and breaks inside strings are escaped, so a reply is
// one line. Bytes that are not valid UTF-8 are replaced instead of raising an exception. That
// matters most in the handler's catch clauses, which echo raw input through here and have nothing
// around them to catch a second throw.
std::string dumpLine(const Reply& r) { return r.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

Reply vec(Vec2 v) { return Reply::array({ReflectCodec<float>::toJson(v.x), ReflectCodec<float>::toJson(v.y)}); }
Reply vec(Vec3 v) {
    return Reply::array({ReflectCodec<float>::toJson(v.x), ReflectCodec<float>::toJson(v.y),
                         ReflectCodec<float>::toJson(v.z)});
}

// Runs of spaces are not merged: "a  b" gives "a", an empty word and "b", and an empty line gives
// one empty word, so the result has at least one element. The words are views into the line and
// are valid only as long as its buffer is.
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

// The text after the n-th space (n >= 1), or empty when the line has fewer spaces.
std::string_view restAfterSpaces(std::string_view line, int n) {
    // Recovers text that splitting would have cut up. For "prefs set KEY str two words" and n = 4,
    // the position moves past the spaces after prefs, set, KEY and str, and the result is "two
    // words" with its inner space kept.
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
    // from_chars ignores the locale and accepts neither leading blanks nor a plus sign. Comparing
    // p with the end refuses "5s", of which only the 5 would be read. It does accept "inf" and
    // "nan", hence the separate test for a finite value.
    auto [p, ec] = std::from_chars(s.data(), end, d);
    if (s.empty() || ec != std::errc() || p != end || !std::isfinite(d))
        badArgument(std::string(what) + " needs " + needs + ", got '" + std::string(s) + "'");
    return d;
}

// Zero is allowed; callers that turn seconds into frames then run none.
double parseSeconds(std::string_view s, const char* what) {
    const double d = parseFinite(s, what, "a finite number of seconds");
    if (d < 0) badArgument(std::string(what) + " needs a non-negative number of seconds, got '" + std::string(s) + "'");
    return d;
}

// Both bounds are inclusive. A number too large even for long long fails in from_chars, so it is
// reported as not being an integer and not as out of range.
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

// One JSON scalar: 5, 2.5, true, "text" (null is also taken, for references).
Json parseScalar(std::string_view s) {
    // With exceptions turned off, a parse failure comes back as a discarded value, which is then
    // refused in the driver's own words. Text has to be quoted: a bare word other than true, false
    // or null is not JSON.
    Json j = Json::parse(s.begin(), s.end(), nullptr, false);
    if (j.is_discarded())
        badArgument("'" + std::string(s) + "' is not a JSON value (numbers, true, false, null or \"quoted text\")");
    if (j.is_array() || j.is_object()) badArgument("'" + std::string(s) + "' is not a JSON scalar");
    return j;
}

// Arguments separated by single spaces; a quoted string may hold spaces.
Json parseArgs(std::string_view s) {
    // Walks the text one argument at a time, with i on the first character of the next one. For 1
    // "a b" true, the first round ends at the space in position 1, the quoted round runs from 2 to
    // the closing quote at 6, and the last starts at 8, which gives three elements.
    Json args = Json::array();
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t end = 0;
        if (s[i] == '"') {
            // Looks for the closing quote and steps over a backslash together with the character
            // after it, so an escaped quote does not end the string. The double step can land past
            // the end when the text stops right after a backslash, which is why the check below is
            // >= and not ==.
            std::size_t q = i + 1;
            while (q < s.size() && s[q] != '"') q += s[q] == '\\' ? 2 : 1;
            if (q >= s.size()) badArgument("unterminated string in arguments: " + std::string(s.substr(i)));
            end = q + 1;
        } else {
            // When no space follows, find gives npos, and min turns that into the end of the text.
            end = std::min(s.find(' ', i), s.size());
        }
        // Happens when i stands on a space, from a leading space or from two in a row.
        if (end == i) badArgument("empty argument (arguments are separated by single spaces)");
        args.push_back(parseScalar(s.substr(i, end - i)));
        // Only a quoted argument can get here with something other than a space behind it, as in
        // "a"b; an unquoted one ends at a space or at the end of the text by construction.
        if (end < s.size() && s[end] != ' ')
            badArgument("arguments must be separated by a space after '" + std::string(s.substr(i, end - i)) + "'");
        i = end + 1;
        // The separator was the last character, so the loop would stop as if nothing more had been
        // meant. It is refused instead of being dropped silently.
        if (end + 1 == s.size()) badArgument("trailing space after the last argument");
    }
    return args;
}

// Doubled or trailing spaces count as extra empty words, so they fail here too, and the caller
// gets the usage line.
void expectWords(const std::vector<std::string_view>& w, std::size_t n, const char* usage) {
    if (w.size() != n) badArgument(std::string("usage: ") + usage);
}

const char* reflectKind(ReflectError e) {
    switch (e) {
        case ReflectError::BadArgument: return "badArgument";
        case ReflectError::NoInstance: return "noInstance";
        case ReflectError::MemberNotFound: return "memberNotFound";
        case ReflectError::None: break;
    }
    return "badArgument";
}

// Each text is the second half of a sentence: the caller puts the quoted object path in front of
// it.
std::string refusalText(TapRefusal r) {
    switch (r) {
        case TapRefusal::None: return "takes touches";
        case TapRefusal::Inactive: return "is inactive in the hierarchy";
        case TapRefusal::NotInteractable: return "is not interactable";
        case TapRefusal::ZeroScale: return "is under a zero scale";
        case TapRefusal::RootInputOff: return "is under a screen root with touch input off";
        case TapRefusal::Covered: return "is covered by a modal dialog";
        case TapRefusal::NotAButton: return "is not a button";
    }
    return "takes no touch";
}

// Ticks count from 0001-01-01 00:00:00 and are taken to be non-negative, since the divisions cut
// toward zero. Fractions of a second are dropped. Tick 0 traces as day 306 of the shifted count,
// year 0, month index 10, day 1, which the last steps turn into 0001-01-01.
std::string formatLocal(std::int64_t ticks) {
    std::int64_t secs = ticks / kTicksPerSecond;
    std::int64_t days = secs / 86400;
    const std::int64_t sod = secs % 86400;
    // Civil date from days since 0001-01-01 (proleptic Gregorian), via a March-based year.
    days += 306;  // 0000-03-01 is 306 days before 0001-01-01
    // The Gregorian calendar repeats every 146097 days, which is 400 years. The steps below work
    // on the day within one such era, 0 to 146096.
    const std::int64_t era = days / 146097;
    const std::int64_t doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. The last term matters only for the final day
    // of an era: for 146096 the sum is 146096 - 100 + 4 - 1 = 145999, which gives year 399, while
    // without the - 1 it would give 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months are counted from March as 0, so the leap day falls at the end of the year and every
    // month start follows one formula: five months from March make 153 days. Day 31 gives (155 +
    // 2) / 153 = 1, April, and the next line makes it day 31 - 31 + 1 = 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March-based year, so they belong to the next calendar year.
    const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", y, m, d, sod / 3600, sod / 60 % 60, sod % 60);
}

// Every clock command that succeeds answers with this, read back from the clock after the change.
// "localTicks" keeps the part of a second that "local" drops.
Reply clockReply() {
    Reply r = okReply();
    r["local"] = formatLocal(WallClock::nowLocalTicks());
    r["localTicks"] = WallClock::nowLocalTicks();
    return r;
}


bool parseOnOff(std::string_view s, const char* what) {
    if (s != "on" && s != "off") badArgument(std::string(what) + " takes on or off, got '" + std::string(s) + "'");
    return s == "on";
}

// The init target is recognised by the parser but refused here unless the caller allows it. Only
// the latency command does, and the error text names init only in that case.
AdKnobTarget parseKnobTarget(std::string_view s, const char* what, bool initAllowed) {
    const auto t = parseAdKnobTarget(s);
    if (!t || (*t == AdKnobTarget::Init && !initAllowed))
        badArgument(std::string(what) + " takes banner, interstitial, rewarded, appopen or all" +
                    (initAllowed ? " or init" : "") + ", got '" + std::string(s) + "'");
    return *t;
}

// Whether a notice the facade holds is up; false when the facade or the notice is gone.
template <class W>
bool noticeActive(const W& notice) {
    Object* o = notice.get();
    // Looks at the notice's own flag and not at its parents, so a notice that is switched on under
    // an inactive parent still counts as up.
    return o && o->activeSelf();
}

Reply bannerState(const std::vector<BannerInfo>& banners, AdSize::Kind kind, bool withPosition) {
    // Later entries overwrite earlier ones, so with several banners of one size the last in the
    // list is reported. The pointer refers into the caller's vector. Null means there is none of
    // that size: "exists" and "visible" are then false, and "position" is null where it is asked
    // for.
    const BannerInfo* last = nullptr;
    for (const auto& b : banners)
        if (b.size == kind) last = &b;
    Reply r;
    r["exists"] = last != nullptr;
    r["visible"] = last && last->visible;
    if (withPosition) r["position"] = last ? Reply(std::string(toString(last->position))) : Reply(nullptr);
    return r;
}

Reply adsStateReply() {
    // One snapshot feeds the banner, full-screen and show-count parts of the reply.
    const AdNetworkInfo info = AdNetwork::info();
    Reply r = okReply();
    r["initialized"] = info.initialized;
    r["smallBanner"] = bannerState(info.banners, AdSize::Kind::AnchoredAdaptive, true);
    r["largeBanner"] = bannerState(info.banners, AdSize::Kind::MediumRectangle, false);
    if (info.showing) {
        Reply f;
        f["format"] = std::string(toString(info.showing->format));
        r["fullScreen"] = f;
    } else {
        // The key is kept, with null, so a reader can test for a showing ad without first checking
        // that the key exists.
        r["fullScreen"] = nullptr;
    }
    Reply shows;
    // The counters are an array indexed by the format's enum value, so the enum's numbering and
    // that array have to stay in step.
    for (AdFormat f : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::AppOpen})
        shows[std::string(toString(f))] = info.shows[static_cast<std::size_t>(f)];
    r["shows"] = shows;
    bool mightAppear = false, notAvailable = false;
    // This command does not start the engine, so the manager may not exist yet. Both notices then
    // read as down.
    if (AdsManager::Instance) {
        mightAppear = noticeActive(AdsManager::Instance->AdMightAppear);
        notAvailable = noticeActive(AdsManager::Instance->adnotAvailible);
    }
    r["adMightAppear"] = mightAppear;
    r["notAvailable"] = notAvailable;
    return r;
}

// Reference pixels as the reply gives them: whole where they are whole.
Reply refNumber(float v) { return ReflectCodec<float>::toJson(v); }

Reply buttonsReply() {
    Reply r = okReply();
    // Set up front so that a screen with no reachable button gives an empty array and not a
    // missing key. The other list replies do the same.
    r["buttons"] = Reply::array();
    for (const ReachableButton& b : reachableButtons()) {
        Reply j;
        j["path"] = b.path;
        j["text"] = b.text;
        j["rect"] = Reply::array({refNumber(b.rect.x), refNumber(b.rect.y), refNumber(b.rect.z), refNumber(b.rect.w)});
        j["point"] = Reply::array({refNumber(b.point.x), refNumber(b.point.y)});
        r["buttons"].push_back(std::move(j));
    }
    return r;
}

// A refusal leaves by exception, so this too has to be called from within the handler's try block.
std::string touchReply(const TouchResult& t) {
    if (!t.ok()) {
        // A covered touch carries "by" even when the name of what covers it is empty, which the
        // reply shows as null. Other refusals carry it only when there is a name to give.
        const bool withBy = t.refusal == TouchRefusal::Covered || !t.by.empty();
        std::optional<std::string> by;
        if (withBy) by = t.by;
        throw CommandError{touchRefusalName(t.refusal).data(), t.message, by};
    }
    Reply r = okReply();
    r["hit"] = t.hitPath;
    return dumpLine(r);
}

float parseCoordinate(std::string_view s, const char* what) {
    return static_cast<float>(parseFinite(s, what, "finite reference-pixel coordinates"));
}

// Every kind other than Design is written as a progression, and every status other than Start as
// "complete", so a new enum value would need a case of its own here.
Reply eventJson(const AnalyticsEvent& e) {
    Reply j;
    if (e.kind == AnalyticsEvent::Kind::Design) {
        j["kind"] = "design";
        j["id"] = e.id;
    } else {
        j["kind"] = "progression";
        j["status"] = e.status == ProgressionStatus::Start ? "start" : "complete";
        j["part1"] = e.part1;
        j["part2"] = e.part2;
    }
    return j;
}

// Sent as it stands by the help command and not consulted when commands are dispatched. A new
// command therefore needs both a branch in the handler and a line here.
constexpr const char* kHelp[] = {
    "advance SECONDS",
    "frames N",
    "scene",
    "app",
    "find NAME",
    "get PATH",
    "tap PATH",
    "press PATH",
    "release PATH",
    "buttons",
    "touch PATH",
    "touch-at X Y",
    "swipe X1 Y1 X2 Y2 SECONDS",
    "field Class.member",
    "set Class.member VALUE",
    "call Class.operation [ARG ...]",
    "prefs get KEY",
    "prefs set KEY int N",
    "prefs set KEY str TEXT",
    "prefs delete KEY",
    "prefs flush",
    "net on|off",
    "focus lost|gained",
    "pause-app on|off",
    "clock set YYYY-MM-DDTHH:MM:SS",
    "clock advance SECONDS",
    "clock",
    "log [N]",
    "screenshot FILE.png",
    "ads state",
    "ads close",
    "ads fill banner|interstitial|rewarded|appopen|all on|off",
    "ads fail-open interstitial|rewarded|appopen|all on|off",
    "ads latency banner|interstitial|rewarded|appopen|all|init SECONDS",
    "ads hold on|off",
    "remote set KEY VALUE",
    "remote unset KEY",
    "remote fetch",
    "remote fail on|off",
    "consent region eea|other",
    "consent answer obtained|denied",
    "consent fail update|load|dismiss on|off",
    "events [N]",
    "sound [N]",
    "autoplay on|off",
    "classes",
    "help",
    "quit",
};

}  // namespace

// Loads nothing. The start scene waits for the first command that needs it, which leaves room to
// set up preferences and services beforehand.
Driver::Driver(Engine& engine, DriverOptions opts) : engine_(engine), opts_(std::move(opts)) {}

// Can be called from any command at no cost, since only the first call does the work. The flag is
// set before the load, so a load that throws is not tried again by the next command.
void Driver::ensureStarted() {
    if (started_) return;
    started_ = true;
    // A negative start scene means none is wanted, and a scene that is already active is left
    // alone, so a host that loaded its own keeps it.
    if (opts_.startScene >= 0 && engine_.activeSceneIndex() < 0) engine_.loadSceneImmediate(opts_.startScene);
    // Screenshots and taps see the services' ads and dialogs as the window shows them.
    ServiceOverlay::install();
}

// Gives exactly one reply line per input line, in order. The flush lets a program at the other end
// of a pipe read each answer before it sends the next command. The reply to quit is still written,
// because the flag is tested only before the next read.
void Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    while (!quit_ && std::getline(in, line)) {
        out << handle(line) << '\n';
        out.flush();
    }
}

// Returns the reply without a line break. Each matching branch below either returns or throws, so
// control reaches the end only for a command that no branch knows. The lambdas that come first
// hold the steps several commands share, and they capture the line and its words by reference.
std::string Driver::handle(std::string_view line) {
    // Input with CRLF line ends leaves a carriage return after getline. It would otherwise stick
    // to the last word and spoil its parsing.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto w = splitWords(line);
    const std::string_view cmd = w[0];
    try {
        // Every tick has the same fixed length, so a given count of frames advances the engine by
        // the same amount however long it takes to compute. The caller has already limited n. With
        // 0 it still starts the engine and reports where it stands.
        auto frameReply = [&](long long n) {
            ensureStarted();
            for (long long i = 0; i < n; ++i) engine_.tick(kFrameSeconds);
            Reply r = okReply();
            r["frames"] = n;
            r["scene"] = engine_.activeSceneIndex();
            r["time"] = ReflectCodec<double>::toJson(engine_.frameTime());
            r["unscaledTime"] = ReflectCodec<double>::toJson(engine_.unscaledTime());
            r["timeScale"] = ReflectCodec<float>::toJson(engine_.timeScale());
            r["frameCount"] = engine_.frameCount();
            return dumpLine(r);
        };
        // Starts the engine before looking, so the first command of a session can already name an
        // object of the start scene.
        auto objectAt = [&](std::string_view path) -> Object& {
            ensureStarted();
            Object* o = objectAtPath(path);
            if (!o) refuse("objectNotFound", "no object at path '" + std::string(path) + "'");
            return *o;
        };
        // PATH has to be a single word. An object whose path contains a space makes the word count
        // wrong and is answered with the usage line.
        auto touch = [&](const char* usage, TapRefusal (*fn)(Object&)) {
            expectWords(w, 2, usage);
            Object& o = objectAt(w[1]);
            const TapRefusal r = fn(o);
            if (r != TapRefusal::None) refuse("notInteractable", "'" + o.path() + "' " + refusalText(r));
            return dumpLine(okReply());
        };
        // Splits at the first dot, so everything after it, further dots included, is the member.
        // Both parts are views into the command line.
        auto classMember = [&](std::string_view target, std::string_view& cls, std::string_view& member) {
            const auto dot = target.find('.');
            if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size())
                badArgument("expected Class.member, got '" + std::string(target) + "'");
            cls = target.substr(0, dot);
            member = target.substr(dot + 1);
            // Class-wide members are reachable before start-up, so setting them first
            // applies to start-up like any other setting.
            const ReflectClass* c = ReflectRegistry::global().find(cls);
            const ReflectField* f = c ? c->field(member) : nullptr;
            const ReflectOp* op = c ? c->op(member) : nullptr;
            // An instance member needs the scene's objects, so the engine is started for it. An
            // unknown class or member also starts it, and the registry call that follows then
            // reports the error.
            if (!(f && f->isStatic) && !(op && op->isStatic)) ensureStarted();
        };
        // "value" is present only when the registry returned one, so a reader can tell an
        // operation without a result from one that returned null.
        auto reflectReply = [&](const ReflectReply& rr) {
            if (!rr.ok()) refuse(reflectKind(rr.error), rr.message);
            Reply r = okReply();
            if (rr.value) r["value"] = Reply(*rr.value);
            return dumpLine(r);
        };

        if (cmd == "advance") {
            expectWords(w, 2, "advance SECONDS");
            const double s = parseSeconds(w[1], "advance");
            // A part of a frame counts as a whole one: 0.02 s is 1.2 frames and runs 2. The small
            // subtraction keeps rounding noise from adding a frame: 0.01666666667 s times 60 is
            // 1.0000000002, which would otherwise become 2.
            const double frames = std::ceil(s * 60.0 - 1e-9);
            // Compared as a double, before the cast, because a huge number of seconds would not
            // fit in a long long.
            if (frames > static_cast<double>(kMaxFramesPerCommand))
                badArgument("advance " + std::string(w[1]) + " is " + fmt::format("{:g}", frames) +
                            " frames; at most " + std::to_string(kMaxFramesPerCommand) + " per command");
            // For 0 s the ceiling of -1e-9 is a negative zero, which max turns into a plain 0.
            return frameReply(static_cast<long long>(std::max(0.0, frames)));
        }
        if (cmd == "frames") {
            expectWords(w, 2, "frames N");
            return frameReply(parseInteger(w[1], "frames", 0, kMaxFramesPerCommand));
        }
        if (cmd == "scene") {
            expectWords(w, 1, "scene");
            ensureStarted();
            Reply r = okReply();
            r["index"] = engine_.activeSceneIndex();
            r["name"] = engine_.activeSceneName();
            return dumpLine(r);
        }
        if (cmd == "app") {
            expectWords(w, 1, "app");
            // Reads application settings only and does not start the engine, so it can be asked
            // before any scene is loaded.
            Reply r = okReply();
            r["targetFrameRate"] = Application::targetFrameRate();
            r["vSync"] = Application::vSyncCount();
            r["sleepTimeout"] = Application::sleepTimeout();
            r["runInBackground"] = Application::runInBackground();
            r["deviceMemoryMb"] = Application::deviceMemoryMb();
            r["reachable"] = Application::internetReachable();
            r["version"] = Application::version();
            r["packageId"] = Application::packageId();
            r["openedUrls"] = Reply::array();
            for (const auto& u : Application::openedUrls()) r["openedUrls"].push_back(u);
            r["quitRequested"] = Application::quitRequested();
            r["focused"] = Application::focused();
            r["paused"] = Application::paused();
            return dumpLine(r);
        }
        if (cmd == "find") {
            expectWords(w, 2, "find NAME");
            ensureStarted();
            Reply r = okReply();
            r["paths"] = Reply::array();
            for (Object* o : engine_.findAll(w[1])) r["paths"].push_back(o->path());
            return dumpLine(r);
        }
        if (cmd == "get") {
            expectWords(w, 2, "get PATH");
            Object& o = objectAt(w[1]);
            Reply r = okReply();
            r["path"] = o.path();
            r["active"] = o.activeSelf();
            r["activeInHierarchy"] = o.activeInHierarchy();
            r["position"] = vec(o.transform.position());
            r["localPosition"] = vec(o.transform.localPosition());
            r["localScale"] = vec(o.transform.localScale());
            r["eulerAngles"] = vec(o.transform.eulerAngles());
            // Keys that come from a component appear only when the object has that component, so
            // their absence tells the reader what the object is not.
            if (auto* rect = o.getComponent<UiRect>()) {
                r["anchoredPosition"] = vec(rect->anchoredPosition);
                r["size"] = vec(rect->size());
            }
            auto* text = o.getComponent<UiText>();
            auto* image = o.getComponent<UiImage>();
            if (text) r["text"] = text->text;
            if (image) r["fill"] = ReflectCodec<float>::toJson(image->fillAmount());
            // An object with both an image and a text reports the image's alpha. In the same way,
            // a button's "interactable" wins over a slider's just below.
            if (image || text) r["alpha"] = ReflectCodec<float>::toJson(image ? image->alpha() : text->alpha());
            if (auto* b = o.getComponent<UiButton>())
                r["interactable"] = b->interactable;
            else if (auto* s = o.getComponent<UiSlider>())
                r["interactable"] = s->interactable;
            if (auto* s = o.getComponent<UiSlider>()) r["value"] = ReflectCodec<float>::toJson(s->value());
            return dumpLine(r);
        }
        // These three act on the named object itself and answer with a bare ok. The touch commands
        // further down report what was actually hit, and on refusal what was in the way.
        if (cmd == "tap") return touch("tap PATH", &UiInput::tap);
        if (cmd == "press") return touch("press PATH", &UiInput::press);
        if (cmd == "release") return touch("release PATH", &UiInput::release);
        if (cmd == "buttons") {
            expectWords(w, 1, "buttons");
            ensureStarted();
            return dumpLine(buttonsReply());
        }
        if (cmd == "touch") {
            expectWords(w, 2, "touch PATH");
            return touchReply(touchObject(objectAt(w[1])));
        }
        if (cmd == "touch-at") {
            expectWords(w, 3, "touch-at X Y");
            // Both numbers are parsed before the engine is started, so a mistyped coordinate
            // changes nothing.
            const Vec2 p{parseCoordinate(w[1], "touch-at"), parseCoordinate(w[2], "touch-at")};
            ensureStarted();
            return touchReply(touchPoint(p));
        }
        if (cmd == "swipe") {
            expectWords(w, 6, "swipe X1 Y1 X2 Y2 SECONDS");
            const Vec2 from{parseCoordinate(w[1], "swipe"), parseCoordinate(w[2], "swipe")};
            const Vec2 to{parseCoordinate(w[3], "swipe"), parseCoordinate(w[4], "swipe")};
            const double s = parseSeconds(w[5], "swipe");
            // Uses the same rounding as advance, and is checked against the limit before the
            // finger goes down, so a refused swipe leaves no press behind.
            const double frames = std::ceil(s * 60.0 - 1e-9);
            if (frames > static_cast<double>(kMaxFramesPerCommand))
                badArgument("swipe over " + std::string(w[5]) + " s is " + fmt::format("{:g}", frames) +
                            " frames; at most " + std::to_string(kMaxFramesPerCommand) + " per command");
            ensureStarted();
            const auto n = static_cast<long long>(std::max(0.0, frames));
            // The press comes before the first tick, so the frames of the swipe see the finger
            // already down.
            UiInput::pointerDown(from);
            for (long long i = 1; i <= n; ++i) {
                engine_.tick(kFrameSeconds);
                // Runs from 1/n to 1, so the last move ends at the target. A swipe of 0.05 s has 3
                // frames, with moves at 1/3, 2/3 and 1. With n = 0 the loop is skipped, which also
                // avoids a division by zero, and the press and release follow each other with no
                // frame between them.
                const float t = static_cast<float>(i) / static_cast<float>(n);
                UiInput::pointerMove(from + (to - from) * t);
            }
            // No frame is ticked after the release; game logic that runs per frame meets it in the
            // next command that ticks.
            UiInput::pointerUp(to);
            Reply r = okReply();
            r["frames"] = n;
            return dumpLine(r);
        }
        if (cmd == "field") {
            expectWords(w, 2, "field Class.member");
            std::string_view cls, member;
            classMember(w[1], cls, member);
            return reflectReply(ReflectRegistry::global().get(cls, member));
        }
        if (cmd == "set") {
            if (w.size() < 3) badArgument("usage: set Class.member VALUE");
            std::string_view cls, member;
            // Taken from the raw line and not from the words, so a quoted string may contain
            // spaces. It is parsed before the member is looked up, so a malformed value does not
            // start the engine.
            const Json value = parseScalar(restAfterSpaces(line, 2));
            classMember(w[1], cls, member);
            return reflectReply(ReflectRegistry::global().set(cls, member, value));
        }
        if (cmd == "call") {
            if (w.size() < 2) badArgument("usage: call Class.operation [ARG ...]");
            std::string_view cls, member;
            // No arguments, or only a trailing space after the operation, both give an empty list.
            // As with set, parsing comes before any start of the engine.
            const Json args = w.size() > 2 ? parseArgs(restAfterSpaces(line, 2)) : Json::array();
            classMember(w[1], cls, member);
            return reflectReply(ReflectRegistry::global().call(cls, member, args));
        }
        if (cmd == "classes") {
            expectWords(w, 1, "classes");
            Reply r = okReply();
            r["classes"] = ReflectRegistry::global().classNames();
            return dumpLine(r);
        }
        if (cmd == "prefs") {
            // None of these operations starts the engine, so a stored state can be prepared before
            // the first scene reads it.
            if (w.size() < 2) badArgument("usage: prefs get|set|delete|flush ...");
            const std::string_view sub = w[1];
            if (sub == "get") {
                expectWords(w, 3, "prefs get KEY");
                const std::string key(w[2]);
                Reply r = okReply();
                // Asks for the type first, so a missing key is reported as such and is not
                // mistaken for a stored 0 or an empty text.
                switch (Prefs::typeOf(key)) {
                    case PrefType::None: r["exists"] = false; break;
                    case PrefType::Int:
                        r["exists"] = true;
                        r["type"] = "int";
                        r["value"] = Prefs::getInt(key);
                        break;
                    case PrefType::String:
                        r["exists"] = true;
                        r["type"] = "string";
                        r["value"] = Prefs::getString(key, "");
                        break;
                }
                return dumpLine(r);
            }
            if (sub == "set") {
                if (w.size() < 4) badArgument("usage: prefs set KEY int N | prefs set KEY str TEXT");
                const std::string key(w[2]);
                if (w[3] == "int") {
                    expectWords(w, 5, "prefs set KEY int N");
                    // The bounds are those of a 32-bit integer, so the narrowing cast loses
                    // nothing.
                    Prefs::setInt(key, static_cast<int>(parseInteger(w[4], "prefs set KEY int", INT32_MIN, INT32_MAX)));
                } else if (w[3] == "str") {
                    // The text is everything after the fourth space, taken as it stands, without
                    // quotes or escapes. When nothing follows str, an empty text is stored.
                    Prefs::setString(key, std::string(restAfterSpaces(line, 4)));
                } else {
                    badArgument("prefs set: the type is int or str, got '" + std::string(w[3]) + "'");
                }
                return dumpLine(okReply());
            }
            if (sub == "delete") {
                expectWords(w, 3, "prefs delete KEY");
                Prefs::deleteKey(std::string(w[2]));
                return dumpLine(okReply());
            }
            if (sub == "flush") {
                expectWords(w, 2, "prefs flush");
                if (!Prefs::flush()) refuse("ioError", "the store could not be written (see the log)");
                return dumpLine(okReply());
            }
            // This refusal always throws, so an unknown operation cannot fall through to the
            // comparisons below.
            badArgument("prefs: unknown operation '" + std::string(sub) + "' (get, set, delete, flush)");
        }
        if (cmd == "net") {
            expectWords(w, 2, "net on|off");
            if (w[1] != "on" && w[1] != "off") badArgument("net takes on or off, got '" + std::string(w[1]) + "'");
            Application::setInternetReachable(w[1] == "on");
            Reply r = okReply();
            r["reachable"] = Application::internetReachable();
            return dumpLine(r);
        }
        if (cmd == "focus") {
            expectWords(w, 2, "focus lost|gained");
            if (w[1] != "lost" && w[1] != "gained")
                badArgument("focus takes lost or gained, got '" + std::string(w[1]) + "'");
            // The start scene is loaded before the notice goes out, so the notice still has
            // objects to reach when it is the first command of a session. pause-app does the same.
            ensureStarted();
            Application::notifyFocus(w[1] == "gained");
            return dumpLine(okReply());
        }
        if (cmd == "pause-app") {
            expectWords(w, 2, "pause-app on|off");
            if (w[1] != "on" && w[1] != "off")
                badArgument("pause-app takes on or off, got '" + std::string(w[1]) + "'");
            ensureStarted();
            Application::notifyPause(w[1] == "on");
            return dumpLine(okReply());
        }
        if (cmd == "clock") {
            if (w.size() == 1) return dumpLine(clockReply());
            if (w[1] == "set") {
                expectWords(w, 3, "clock set YYYY-MM-DDTHH:MM:SS");
                const std::string_view s = w[2];
                // Reads n digits at a fixed position: (5, 2) takes characters 5 and 6, the month.
                // A character that is not a digit gives -1, which is no valid date field, and
                // leaves the refusal to setLocal.
                auto num = [&](std::size_t at, std::size_t n) {
                    int v = 0;
                    for (std::size_t i = at; i < at + n; ++i) {
                        if (s[i] < '0' || s[i] > '9') return -1;
                        v = v * 10 + (s[i] - '0');
                    }
                    return v;
                };
                // Tested first because the length of 19 keeps every index used by num inside the
                // text. The || below then skips num altogether when the shape is wrong.
                const bool shape = s.size() == 19 && s[4] == '-' && s[7] == '-' && s[10] == 'T' && s[13] == ':' &&
                                   s[16] == ':';
                if (!shape || !WallClock::setLocal(num(0, 4), num(5, 2), num(8, 2), num(11, 2), num(14, 2), num(17, 2)))
                    badArgument("clock set needs a valid local date-time YYYY-MM-DDTHH:MM:SS from 0001-01-01 to "
                                "9999-12-31 in UTC, got '" +
                                std::string(s) + "'");
                return dumpLine(clockReply());
            }
            if (w[1] == "advance") {
                expectWords(w, 3, "clock advance SECONDS");
                const double seconds = parseSeconds(w[2], "clock advance");
                // The clock ends at 9999-12-31 23:59:59.9999999 UTC; a step past it is refused
                // rather than cut short (the reply would not be the time asked for).
                const double room =
                    static_cast<double>(kMaxTicks - WallClock::nowUtcTicks()) / static_cast<double>(kTicksPerSecond);
                if (seconds > room)
                    badArgument(fmt::format("clock advance {} would pass the clock's end (9999-12-31 UTC); at most {:.0f} s "
                                            "from now",
                                            w[2], std::floor(room)));
                WallClock::advance(seconds);
                return dumpLine(clockReply());
            }
            badArgument("clock: unknown operation '" + std::string(w[1]) + "' (set, advance)");
        }
        if (cmd == "log") {
            if (w.size() > 2) badArgument("usage: log [N]");
            // Without N the last 50 lines are given. The upper bound limits what one reply can
            // hold, and the lower one makes the cast to an unsigned size exact.
            const auto n = w.size() == 2 ? parseInteger(w[1], "log", 0, 1'000'000) : 50;
            Reply r = okReply();
            r["lines"] = Log::lastLines(static_cast<std::size_t>(n));
            return dumpLine(r);
        }
        if (cmd == "screenshot") {
            expectWords(w, 2, "screenshot FILE.png");
            ensureStarted();
            const OutputPath out = resolveScreenshotPath(std::string(w[1]), opts_.dataDir);
            // An empty path means the name was refused; the resolver then supplies both the
            // reply's type and its message.
            if (out.path.empty()) refuse(out.kind, out.error);
            const std::string& target = out.path;
            std::string error;
            if (ServiceOverlay* overlay = ServiceOverlay::current()) overlay->refresh();  // commands since the frame
            // The picture has the current screen size, the same size the reply reports. On failure
            // the reason comes back through the error string.
            if (!saveScreenshotPng(target, Screen::width(), Screen::height(), error))
                refuse("ioError", "screenshot '" + target + "' failed: " + error);
            Reply r = okReply();
            r["file"] = target;
            r["width"] = Screen::width();
            r["height"] = Screen::height();
            return dumpLine(r);
        }
        if (cmd == "ads") {
            // No ads operation starts the engine, so fill, latency and hold can be set before the
            // game makes its first requests.
            if (w.size() < 2) badArgument("usage: ads state|close|fill|fail-open|latency|hold ...");
            const std::string_view sub = w[1];
            if (sub == "state") {
                expectWords(w, 2, "ads state");
                return dumpLine(adsStateReply());
            }
            if (sub == "close") {
                expectWords(w, 2, "ads close");
                Reply r = okReply();
                r["closed"] = AdNetwork::closeShowing();
                return dumpLine(r);
            }
            if (sub == "fill") {
                expectWords(w, 4, "ads fill FORMAT on|off");
                AdNetwork::setFill(parseKnobTarget(w[2], "ads fill", false), parseOnOff(w[3], "ads fill"));
                return dumpLine(okReply());
            }
            if (sub == "fail-open") {
                expectWords(w, 4, "ads fail-open FORMAT on|off");
                const AdKnobTarget t = parseKnobTarget(w[2], "ads fail-open", false);
                // Only banner by itself is refused here; "all" is passed on as it is.
                if (t == AdKnobTarget::Banner) badArgument("ads fail-open: banners are not opened full screen");
                AdNetwork::setFailToOpen(t, parseOnOff(w[3], "ads fail-open"));
                return dumpLine(okReply());
            }
            if (sub == "latency") {
                expectWords(w, 4, "ads latency FORMAT SECONDS");
                const AdKnobTarget t = parseKnobTarget(w[2], "ads latency", true);
                AdNetwork::setLatency(t, parseSeconds(w[3], "ads latency"));
                return dumpLine(okReply());
            }
            if (sub == "hold") {
                expectWords(w, 3, "ads hold on|off");
                AdNetwork::setHold(parseOnOff(w[2], "ads hold"));
                return dumpLine(okReply());
            }
            badArgument("ads: unknown operation '" + std::string(sub) + "' (state, close, fill, fail-open, latency, hold)");
        }
        if (cmd == "remote") {
            if (w.size() < 2) badArgument("usage: remote set|unset|fetch|fail ...");
            const std::string_view sub = w[1];
            if (sub == "set") {
                // A doubled space after set would make the key an empty word, so it is checked as
                // well as the count.
                if (w.size() < 3 || w[2].empty()) badArgument("usage: remote set KEY VALUE");
                // The value is the rest of the line, spaces included, and is handed over as text.
                // Leaving it out sets an empty value, which differs from unset, since that removes
                // the key on the server's side.
                RemoteConfigService::setServerValue(std::string(w[2]), std::string(restAfterSpaces(line, 3)));
                return dumpLine(okReply());
            }
            if (sub == "unset") {
                expectWords(w, 3, "remote unset KEY");
                if (w[2].empty()) badArgument("usage: remote unset KEY");
                RemoteConfigService::unsetServerValue(std::string(w[2]));
                return dumpLine(okReply());
            }
            if (sub == "fetch") {
                expectWords(w, 2, "remote fetch");
                Reply r = okReply();
                // When the game's own controller exists, the check goes through it, so the game
                // reads its switches the way it normally does. "via" says which route was taken;
                // the reply does not say whether the fetch succeeded.
                if (FireBaseRemoteConfig::instance) {
                    FireBaseRemoteConfig::instance->CheckRemoteConfigValues();
                    r["via"] = "FireBaseRemoteConfig";
                } else {
                    // No controller to read the switches: the service's active set
                    // still follows, for whoever asks it later.
                    RemoteConfigService::fetch(0, [](bool success) {
                        // The fetched values are made active only after a successful fetch, so a
                        // failed one leaves the active set as it was.
                        if (success) RemoteConfigService::activate([](bool) {});
                    });
                    r["via"] = "service";
                }
                return dumpLine(r);
            }
            if (sub == "fail") {
                expectWords(w, 3, "remote fail on|off");
                RemoteConfigService::setFailNextFetch(parseOnOff(w[2], "remote fail"));
                return dumpLine(okReply());
            }
            badArgument("remote: unknown operation '" + std::string(sub) + "' (set, unset, fetch, fail)");
        }
        if (cmd == "consent") {
            if (w.size() < 2) badArgument("usage: consent region|answer|fail ...");
            const std::string_view sub = w[1];
            if (sub == "region") {
                expectWords(w, 3, "consent region eea|other");
                const auto region = parseConsentRegion(w[2]);
                if (!region) badArgument("consent region takes eea or other, got '" + std::string(w[2]) + "'");
                ConsentService::setRegion(*region);
                return dumpLine(okReply());
            }
            if (sub == "answer") {
                expectWords(w, 3, "consent answer obtained|denied");
                if (w[2] != "obtained" && w[2] != "denied")
                    badArgument("consent answer takes obtained or denied, got '" + std::string(w[2]) + "'");
                ConsentService::setHeadlessAnswer(w[2] == "obtained");
                return dumpLine(okReply());
            }
            if (sub == "fail") {
                expectWords(w, 4, "consent fail update|load|dismiss on|off");
                // Parsed before the step name is compared, so when both words are wrong the on/off
                // word is the one reported.
                const bool on = parseOnOff(w[3], "consent fail");
                if (w[2] == "update")
                    ConsentService::setFailUpdate(on);
                else if (w[2] == "load")
                    ConsentService::setFailLoad(on);
                else if (w[2] == "dismiss")
                    ConsentService::setFailDismiss(on);
                else
                    badArgument("consent fail takes update, load or dismiss, got '" + std::string(w[2]) + "'");
                return dumpLine(okReply());
            }
            badArgument("consent: unknown operation '" + std::string(sub) + "' (region, answer, fail)");
        }
        if (cmd == "events") {
            if (w.size() > 2) badArgument("usage: events [N]");
            const auto n = w.size() == 2 ? parseInteger(w[1], "events", 0, 100'000) : 50;
            Reply r = okReply();
            r["events"] = Reply::array();
            for (const auto& e : AnalyticsService::events(static_cast<std::size_t>(n))) r["events"].push_back(eventJson(e));
            return dumpLine(r);
        }
        if (cmd == "sound") {
            if (w.size() > 2) badArgument("usage: sound [N]");
            // Works like the log and events commands, with its own default of 20 and a limit of
            // 1000.
            const auto n = w.size() == 2 ? parseInteger(w[1], "sound", 0, 1000) : 20;
            Reply r = okReply();
            r["effects"] = Reply::array();
            for (const auto& e : SoundManager::lastEffects(static_cast<std::size_t>(n))) {
                Reply j;
                j["clip"] = e.clip;
                j["volume"] = ReflectCodec<float>::toJson(e.volume);
                j["muted"] = e.muted;
                r["effects"].push_back(j);
            }
            r["music"] = SoundManager::musicPlaying();
            return dumpLine(r);
        }
        if (cmd == "autoplay") {
            expectWords(w, 2, "autoplay on|off");
            const bool on = parseOnOff(w[1], "autoplay");
            // The switch word is checked first, so a typing mistake does not start the engine. No
            // frame is ticked here, so the reply goes out before the autopilot has had a frame to
            // act in.
            ensureStarted();
            engine_.system<Autopilot>().setPlaying(on);
            Reply r = okReply();
            r["autoplay"] = on;
            return dumpLine(r);
        }
        if (cmd == "help") {
            // Words after help are ignored, unlike those of most commands, so help about a single
            // command still gets the full list.
            Reply r = okReply();
            r["commands"] = kHelp;
            return dumpLine(r);
        }
        if (cmd == "quit") {
            expectWords(w, 1, "quit");
            // Ends the reading loop in run. A host that calls this method directly gets its reply
            // and has to stop by itself.
            quit_ = true;
            return dumpLine(okReply());
        }
        // An empty line arrives here as one empty word and gets its own message, so blank input is
        // answered like any other line.
        refuse("unknownCommand", cmd.empty() ? std::string("empty command (try help)")
                                             : "unknown command '" + std::string(cmd) + "' (try help)");
    } catch (const CommandError& e) {
        // CommandError is not a std::exception, so it needs this clause of its own. An action
        // refused halfway through a command is not rolled back; only the reply changes.
        Reply r;
        r["ok"] = false;
        r["error"] = e.message;
        r["type"] = e.kind;
        // An empty name becomes null, while no name leaves the key out, as touchReply arranged.
        if (e.by) r["by"] = e.by->empty() ? Reply(nullptr) : Reply(*e.by);
        return dumpLine(r);
    } catch (const std::exception& e) {
        // Takes standard exceptions thrown by the code a command runs. The line is logged for
        // tracing, and the session goes on with whatever state the command had reached.
        Log::info("Driver: command '{}' failed: {}", line, e.what());
        Reply r;
        r["ok"] = false;
        r["error"] = std::string("command failed: ") + e.what();
        // A fixed type for every unexpected exception, whatever its cause, so the message is what
        // tells them apart.
        r["type"] = "ioError";
        return dumpLine(r);
    }
}

}  // namespace lr
