// The driver's commands on the world: frames, objects, touches, the reflected classes.
#include "app/autopilot.h"
#include "app/desktop/driver_command.h"
#include "app/desktop/driver_paths.h"
#include "app/screen_buttons.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/render/screen.h"
#include "platform/backends/software/software_renderer.h"
#include "platform/services/service_overlay.h"
#include "platform/ui/ui.h"

#include <charconv>
#include <cmath>

namespace lr::driver {
namespace {

// Components go through the codec that get also uses for fill, alpha and value, so floats look the
// same throughout its reply.
Reply vec(Vec2 v) { return Reply::array({ReflectCodec<float>::toJson(v.x), ReflectCodec<float>::toJson(v.y)}); }
Reply vec(Vec3 v) {
    return Reply::array({ReflectCodec<float>::toJson(v.x), ReflectCodec<float>::toJson(v.y),
                         ReflectCodec<float>::toJson(v.z)});
}

// One JSON scalar: 5, 2.5, true, "text" (null is also taken, for references).
Json parseScalar(std::string_view s) {
    // The last argument turns exceptions off: bad text comes back as a discarded value, which
    // becomes a badArgument reply here.
    Json j = Json::parse(s.begin(), s.end(), nullptr, false);
    if (j.is_discarded())
        badArgument("'" + std::string(s) + "' is not a JSON value (numbers, true, false, null or \"quoted text\")");
    if (j.is_array() || j.is_object()) badArgument("'" + std::string(s) + "' is not a JSON scalar");
    return j;
}

// Arguments separated by single spaces; a quoted string may hold spaces.
Json parseArgs(std::string_view s) {
    Json args = Json::array();
    // i stands at the start of an argument and end just past it. For the text 1 "a b" the first
    // round takes 0 to 1 and moves i to 2; the second finds the closing quote at 6, sets end to 7,
    // the text's length, and the loop stops.
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t end = 0;
        if (s[i] == '"') {
            // Looks for the closing quote. A backslash skips two characters, so an escaped quote
            // does not end the string; that jump can pass the end of the text, hence the >= in the
            // check below.
            std::size_t q = i + 1;
            while (q < s.size() && s[q] != '"') q += s[q] == '\\' ? 2 : 1;
            if (q >= s.size()) badArgument("unterminated string in arguments: " + std::string(s.substr(i)));
            end = q + 1;
        } else {
            // Without a further space find returns npos, which min turns into the end of the text.
            end = std::min(s.find(' ', i), s.size());
        }
        // Reached when the argument starts with a space, that is, on a leading or doubled space.
        if (end == i) badArgument("empty argument (arguments are separated by single spaces)");
        args.push_back(parseScalar(s.substr(i, end - i)));
        // Only a quoted string can fail this, as in "a"b; an unquoted argument ends at a space or
        // at the end by construction.
        if (end < s.size() && s[end] != ' ')
            badArgument("arguments must be separated by a space after '" + std::string(s.substr(i, end - i)) + "'");
        i = end + 1;
        // A final space would otherwise go unnoticed, because i then equals the size and the loop
        // simply ends. For a 1 followed by a space, end + 1 is 2, the size, and the line is
        // refused.
        if (end + 1 == s.size()) badArgument("trailing space after the last argument");
    }
    return args;
}

const char* reflectKind(ReflectError e) {
    switch (e) {
        case ReflectError::BadArgument: return "badArgument";
        case ReflectError::NoInstance: return "noInstance";
        case ReflectError::MemberNotFound: return "memberNotFound";
        case ReflectError::None: break;
    }
    // Serves None and any value outside the enum; reflectReply asks for a kind only when the reply
    // is not ok.
    return "badArgument";
}

// These are sentence endings: uiTouch puts the quoted path in front, giving for example
// 'Menu/Play' is not interactable.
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

// Reference pixels as the reply gives them: whole where they are whole.
Reply refNumber(float v) { return ReflectCodec<float>::toJson(v); }

Reply buttonsReply() {
    Reply r = okReply();
    r["buttons"] = Reply::array();
    // Each entry gives the rectangle as x, y, z, w in that order and a separate point; with no
    // reachable button the array stays empty.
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

std::string touchReply(const TouchResult& t) {
    if (!t.ok()) {
        // A covered touch always gets a by entry, even an empty one, so scripts can count on it
        // for that kind; other refusals carry it only when there is something to name.
        const bool withBy = t.refusal == TouchRefusal::Covered || !t.by.empty();
        std::optional<std::string> by;
        if (withBy) by = t.by;
        // Thrown directly because refuse has no parameter for by. CommandError keeps only the
        // pointer, so touchRefusalName must return zero-terminated text that outlives the throw.
        throw CommandError{touchRefusalName(t.refusal).data(), t.message, by};
    }
    Reply r = okReply();
    r["hit"] = t.hitPath;
    return dumpLine(r);
}

float parseCoordinate(std::string_view s, const char* what) {
    return static_cast<float>(parseFinite(s, what, "finite reference-pixel coordinates"));
}

std::string frameReply(const DriverCall& c, long long n) {
    // Runs even when n is 0, so "frames 0" builds the first scene without running a frame.
    c.ensureStarted();
    Engine& engine = c.engine();
    // Each tick gets the same fixed step whatever the real time spent, and the values in the reply
    // are read after the last one.
    for (long long i = 0; i < n; ++i) engine.tick(Driver::kFrameSeconds);
    Reply r = okReply();
    r["frames"] = n;
    r["scene"] = engine.activeSceneIndex();
    r["time"] = ReflectCodec<double>::toJson(engine.frameTime());
    r["unscaledTime"] = ReflectCodec<double>::toJson(engine.unscaledTime());
    r["timeScale"] = ReflectCodec<float>::toJson(engine.timeScale());
    r["frameCount"] = engine.frameCount();
    return dumpLine(r);
}

// Starts the engine first, since a path can only be looked up in a built scene. A missing object
// leaves through refuse, so callers get a reference and need no null check.
Object& objectAt(const DriverCall& c, std::string_view path) {
    c.ensureStarted();
    Object* o = objectAtPath(path);
    if (!o) refuse("objectNotFound", "no object at path '" + std::string(path) + "'");
    return *o;
}

// The common body of tap, press and release, which differ only in fn. A refusal names the object's
// own path, not the word the script typed.
std::string uiTouch(const DriverCall& c, const char* usage, TapRefusal (*fn)(Object&)) {
    expectWords(c.w, 2, usage);
    Object& o = objectAt(c, c.w[1]);
    const TapRefusal r = fn(o);
    if (r != TapRefusal::None) refuse("notInteractable", "'" + o.path() + "' " + refusalText(r));
    return dumpLine(okReply());
}

void classMember(const DriverCall& c, std::string_view target, std::string_view& cls, std::string_view& member) {
    const auto dot = target.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == target.size())
        badArgument("expected Class.member, got '" + std::string(target) + "'");
    // The split is at the first dot, so A.b.c gives class A and member b.c. Both views point into
    // the command line and must not outlive it.
    cls = target.substr(0, dot);
    member = target.substr(dot + 1);
    // Class-wide members are reachable before start-up, so setting them first
    // applies to start-up like any other setting.
    const ReflectClass* k = ReflectRegistry::global().find(cls);
    const ReflectField* f = k ? k->field(member) : nullptr;
    const ReflectOp* op = k ? k->op(member) : nullptr;
    // Only a known static field or operation avoids start-up. An unknown class or member starts
    // the engine too, and is refused afterwards by the registry call the handler makes.
    if (!(f && f->isStatic) && !(op && op->isStatic)) c.ensureStarted();
}

std::string reflectReply(const ReflectReply& rr) {
    if (!rr.ok()) refuse(reflectKind(rr.error), rr.message);
    Reply r = okReply();
    // The value key is left out when the registry returned none, so its absence differs from a
    // null value.
    if (rr.value) r["value"] = Reply(*rr.value);
    return dumpLine(r);
}

// Frames a command spends on SECONDS, refused past the per-command cap.
long long framesFor(double s, const std::string& asked) {
    // Rounds up to whole frames: 0.02 s is 1.2 frames and becomes 2. The small subtraction keeps a
    // product a hair above a whole number, from floating-point error, from costing an extra frame.
    const double frames = std::ceil(s * 60.0 - 1e-9);
    // Compared as a double, before the conversion below, because casting a double too large for
    // long long is undefined.
    if (frames > static_cast<double>(Driver::kMaxFramesPerCommand))
        badArgument(asked + " is " + fmt::format("{:g}", frames) + " frames; at most " +
                    std::to_string(Driver::kMaxFramesPerCommand) + " per command");
    return static_cast<long long>(std::max(0.0, frames));
}

}  // namespace

std::string advance(const DriverCall& c) {
    const auto& w = c.w;
    expectWords(w, 2, "advance SECONDS");
    const double s = parseSeconds(w[1], "advance");
    // The length is parsed and checked against the cap before frameReply starts anything, so a
    // refused advance leaves the world untouched.
    return frameReply(c, framesFor(s, "advance " + std::string(w[1])));
}

std::string frames(const DriverCall& c) {
    expectWords(c.w, 2, "frames N");
    return frameReply(c, parseInteger(c.w[1], "frames", 0, Driver::kMaxFramesPerCommand));
}

std::string scene(const DriverCall& c) {
    expectWords(c.w, 1, "scene");
    c.ensureStarted();
    Reply r = okReply();
    r["index"] = c.engine().activeSceneIndex();
    r["name"] = c.engine().activeSceneName();
    return dumpLine(r);
}

std::string find(const DriverCall& c) {
    expectWords(c.w, 2, "find NAME");
    c.ensureStarted();
    Reply r = okReply();
    r["paths"] = Reply::array();
    // A name nobody bears gives ok with an empty list, where get refuses an unknown path.
    for (Object* o : c.engine().findAll(c.w[1])) r["paths"].push_back(o->path());
    return dumpLine(r);
}

std::string get(const DriverCall& c) {
    expectWords(c.w, 2, "get PATH");
    Object& o = objectAt(c, c.w[1]);
    Reply r = okReply();
    r["path"] = o.path();
    r["active"] = o.activeSelf();
    r["activeInHierarchy"] = o.activeInHierarchy();
    r["position"] = vec(o.transform.position());
    r["localPosition"] = vec(o.transform.localPosition());
    r["localScale"] = vec(o.transform.localScale());
    r["eulerAngles"] = vec(o.transform.eulerAngles());
    // Keys from here on appear only when the object has the matching component, so a script can
    // tell a missing text from an empty one.
    if (auto* rect = o.getComponent<UiRect>()) {
        r["anchoredPosition"] = vec(rect->anchoredPosition);
        r["size"] = vec(rect->size());
    }
    auto* text = o.getComponent<UiText>();
    auto* image = o.getComponent<UiImage>();
    if (text) r["text"] = text->text;
    if (image) r["fill"] = ReflectCodec<float>::toJson(image->fillAmount());
    // When an object has both an image and a text, the image's alpha is reported.
    if (image || text) r["alpha"] = ReflectCodec<float>::toJson(image ? image->alpha() : text->alpha());
    if (auto* b = o.getComponent<UiButton>())
        r["interactable"] = b->interactable;
    else if (auto* s = o.getComponent<UiSlider>())
        r["interactable"] = s->interactable;
    // Kept apart from the chain above: an object with both a button and a slider takes
    // interactable from the button but still reports the slider's value.
    if (auto* s = o.getComponent<UiSlider>()) r["value"] = ReflectCodec<float>::toJson(s->value());
    return dumpLine(r);
}

std::string tap(const DriverCall& c) { return uiTouch(c, "tap PATH", &UiInput::tap); }
// uiTouch runs no frames, so how long a button is held depends on the frames a script asks for
// between press and release.
std::string press(const DriverCall& c) { return uiTouch(c, "press PATH", &UiInput::press); }
std::string release(const DriverCall& c) { return uiTouch(c, "release PATH", &UiInput::release); }

std::string buttons(const DriverCall& c) {
    expectWords(c.w, 1, "buttons");
    c.ensureStarted();
    return dumpLine(buttonsReply());
}

std::string touch(const DriverCall& c) {
    expectWords(c.w, 2, "touch PATH");
    // Unlike tap, the answer names the object the touch hit, and a refusal can name what was met
    // instead.
    return touchReply(touchObject(objectAt(c, c.w[1])));
}

std::string touchAt(const DriverCall& c) {
    const auto& w = c.w;
    expectWords(w, 3, "touch-at X Y");
    // Both coordinates are parsed before start-up, so a bad number builds no scene.
    const Vec2 p{parseCoordinate(w[1], "touch-at"), parseCoordinate(w[2], "touch-at")};
    c.ensureStarted();
    return touchReply(touchPoint(p));
}

std::string swipe(const DriverCall& c) {
    const auto& w = c.w;
    expectWords(w, 6, "swipe X1 Y1 X2 Y2 SECONDS");
    const Vec2 from{parseCoordinate(w[1], "swipe"), parseCoordinate(w[2], "swipe")};
    const Vec2 to{parseCoordinate(w[3], "swipe"), parseCoordinate(w[4], "swipe")};
    const double s = parseSeconds(w[5], "swipe");
    const long long n = framesFor(s, "swipe over " + std::string(w[5]) + " s");
    c.ensureStarted();
    UiInput::pointerDown(from);
    // The frame runs before the move, so the finger's landing gets a frame of its own. Over 0.05 s
    // n is 3 and the finger moves to 1/3, 2/3 and then all of the way. With 0 s the loop and its
    // division by n are skipped, leaving a touch down at one point and up at the other.
    for (long long i = 1; i <= n; ++i) {
        c.engine().tick(Driver::kFrameSeconds);
        const float t = static_cast<float>(i) / static_cast<float>(n);
        UiInput::pointerMove(from + (to - from) * t);
    }
    UiInput::pointerUp(to);
    Reply r = okReply();
    r["frames"] = n;
    return dumpLine(r);
}

std::string field(const DriverCall& c) {
    expectWords(c.w, 2, "field Class.member");
    std::string_view cls, member;
    classMember(c, c.w[1], cls, member);
    return reflectReply(ReflectRegistry::global().get(cls, member));
}

std::string set(const DriverCall& c) {
    if (c.w.size() < 3) badArgument("usage: set Class.member VALUE");
    std::string_view cls, member;
    // Taken from the raw line so that quoted text may hold spaces, and parsed before classMember
    // so that a malformed value does not start the engine.
    const Json value = parseScalar(restAfterSpaces(c.line, 2));
    classMember(c, c.w[1], cls, member);
    return reflectReply(ReflectRegistry::global().set(cls, member, value));
}

std::string call(const DriverCall& c) {
    if (c.w.size() < 2) badArgument("usage: call Class.operation [ARG ...]");
    std::string_view cls, member;
    // Parsed before classMember for the same reason as in set; without arguments the operation
    // gets an empty array, not null.
    const Json args = c.w.size() > 2 ? parseArgs(restAfterSpaces(c.line, 2)) : Json::array();
    classMember(c, c.w[1], cls, member);
    return reflectReply(ReflectRegistry::global().call(cls, member, args));
}

std::string classes(const DriverCall& c) {
    expectWords(c.w, 1, "classes");
    Reply r = okReply();
    r["classes"] = ReflectRegistry::global().classNames();
    return dumpLine(r);
}

std::string screenshot(const DriverCall& c) {
    expectWords(c.w, 2, "screenshot FILE.png");
    c.ensureStarted();
    const OutputPath out = resolveScreenshotPath(std::string(c.w[1]), c.options().dataDir);
    // An empty path is how resolveScreenshotPath reports a refusal, with the kind and message
    // beside it.
    if (out.path.empty()) refuse(out.kind, out.error);
    const std::string& target = out.path;
    std::string error;
    if (ServiceOverlay* overlay = ServiceOverlay::current()) overlay->refresh();  // commands since the frame
    if (!saveScreenshotPng(target, Screen::width(), Screen::height(), error))
        refuse("ioError", "screenshot '" + target + "' failed: " + error);
    Reply r = okReply();
    // The resolved path, which may differ from the word the script gave.
    r["file"] = target;
    r["width"] = Screen::width();
    r["height"] = Screen::height();
    return dumpLine(r);
}

// The screen's size in pixels and the reference space it lays out in; with a size, the
// screen (and the window, where there is one) takes that size first.
std::string screen(const DriverCall& c) {
    if (c.w.size() != 1 && c.w.size() != 3) badArgument("usage: screen [WIDTH HEIGHT]");
    if (c.w.size() == 3) {
        // The software renderer's screenshots take at most this; a phone is far smaller.
        constexpr long long kMaxSide = 4096;
        const long long width = parseInteger(c.w[1], "screen WIDTH", 1, kMaxSide);
        const long long height = parseInteger(c.w[2], "screen HEIGHT", 1, kMaxSide);
        // Reached only when both sides are valid, so a bad height does not change the width alone.
        // The engine is not started, so the size can be chosen before the first scene.
        Screen::requestSize(static_cast<int>(width), static_cast<int>(height));
    }
    Reply r = okReply();
    // Read from Screen after the request instead of echoing the arguments, so the reply shows the
    // size Screen reports.
    r["width"] = Screen::width();
    r["height"] = Screen::height();
    r["refWidth"] = kRefWidth;
    r["refHeight"] = Screen::refHeight();
    return dumpLine(r);
}

std::string autoplay(const DriverCall& c) {
    expectWords(c.w, 2, "autoplay on|off");
    const bool on = parseOnOff(c.w[1], "autoplay");
    // The scene is built before the autopilot is switched, even when the command is off.
    c.ensureStarted();
    c.engine().system<Autopilot>().setPlaying(on);
    Reply r = okReply();
    r["autoplay"] = on;
    return dumpLine(r);
}

}  // namespace lr::driver
