// The page's side of the game: the same engine and scenes as the desktop window, ticked
// by the page's requestAnimationFrame loop. Each frame hands the draw list to the page
// as flat numbers, and the page hands back pointer, key and visibility events; the
// page's vibration motor and clipboard serve the game's services.
#include "ads/fire_base_remote_config.h"
#include "app/autopilot.h"
#include "app/frame_time.h"
#include "app/reflected_classes.h"
#include "app/screen_buttons.h"
#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/render/draw_list.h"
#include "platform/frame/frame_draw_list.h"
#include "platform/render/render.h"
#include "platform/render/screen.h"
#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/consent.h"
#include "platform/services/crash_reporter.h"
#include "platform/services/review.h"
#include "platform/services/service_overlay.h"
#include "platform/services/share_sheet.h"
#include "platform/services/vibration.h"
#include "platform/ui/key_input.h"
#include "platform/ui/ui.h"
#include "scenes/scenes.h"
#include "vehicle/player_car.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace lr {
namespace {

// The store's keys in the browser's storage and the folder the game's own files use
// (emscripten's in-memory file system).
constexpr const char* kDataDir = "/lanerush";
// One command as the page reads it: kind, r, g, b, a, p[8], thickness, fontSize, fill,
// align, string index (-1: none).
constexpr std::size_t kFloatsPerCmd = 18;

// What lr_web_frame returns: where this frame's numbers and strings are.
struct FrameOut {
    std::uint32_t cmdCount = 0;
    std::uint32_t cmdFloats = 0;     // pointer to cmdCount * kFloatsPerCmd floats
    std::uint32_t stringCount = 0;
    std::uint32_t stringOffsets = 0; // pointer to stringCount + 1 byte offsets
    std::uint32_t stringBytes = 0;   // pointer to the UTF-8 bytes of every string
};

struct WebApp {
    Engine* engine = nullptr;
    DrawList dl;
    std::vector<float> floats;
    std::vector<std::uint32_t> offsets;
    std::string bytes;
    FrameOut out;
    std::string report;
    bool hiddenTookFocus = false;
};

WebApp& app() {
    static WebApp a;
    return a;
}

void pack(WebApp& a) {
    const auto& cmds = a.dl.cmds();
    a.floats.resize(cmds.size() * kFloatsPerCmd);
    a.offsets.clear();
    a.bytes.clear();
    float* f = a.floats.data();
    for (const DrawCmd& c : cmds) {
        f[0] = static_cast<float>(c.kind);
        f[1] = c.color.r;
        f[2] = c.color.g;
        f[3] = c.color.b;
        f[4] = c.color.a;
        std::copy(c.p, c.p + 8, f + 5);
        f[13] = c.thickness;
        f[14] = c.fontSize;
        f[15] = c.fill;
        f[16] = static_cast<float>(c.align);
        f[17] = -1;
        if (c.kind == DrawKind::Text || c.kind == DrawKind::Image) {
            f[17] = static_cast<float>(a.offsets.size());
            a.offsets.push_back(static_cast<std::uint32_t>(a.bytes.size()));
            a.bytes += a.dl.string(c.textIndex);
        }
        f += kFloatsPerCmd;
    }
    a.offsets.push_back(static_cast<std::uint32_t>(a.bytes.size()));
    a.out.cmdCount = static_cast<std::uint32_t>(cmds.size());
    a.out.cmdFloats = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(a.floats.data()));
    a.out.stringCount = static_cast<std::uint32_t>(a.offsets.size() - 1);
    a.out.stringOffsets = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(a.offsets.data()));
    a.out.stringBytes = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(a.bytes.data()));
}

EM_JS(void, lrOpenUrl, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
EM_JS(int, lrNavigatorOnline, (), { return typeof navigator === "undefined" || navigator.onLine !== false ? 1 : 0; });
// Where the browser has no motor (a desktop, most of iOS) there is no navigator.vibrate.
EM_JS(void, lrVibrate, (int ms), {
    if (typeof navigator.vibrate === "function") {
        try { navigator.vibrate(ms); } catch (e) { }
    }
});
EM_JS(void, lrCopyText, (const char* text), {
    const t = UTF8ToString(text);
    if (navigator.clipboard) navigator.clipboard.writeText(t).catch(function() {});
});

}  // namespace
}  // namespace lr

using namespace lr;

extern "C" {

/// Ticks the engine by dtSeconds of real time (at most 0.1 s; the wall clock takes the
/// rest of a longer gap, a hidden tab's) and builds the frame;
/// returns a pointer to its FrameOut, valid until the next call.
EMSCRIPTEN_KEEPALIVE std::uintptr_t lr_web_frame(double dtSeconds) {
    WebApp& a = app();
    if (!a.engine) return 0;
    const double dt = takeFrameSeconds(dtSeconds);
    a.engine->tick(dt);
    a.dl.clear();
    buildDrawList(a.dl);
    pack(a);
    return reinterpret_cast<std::uintptr_t>(&a.out);
}

/// kind 0 down, 1 move, 2 up; x, y in reference units (the page undoes its letterbox).
EMSCRIPTEN_KEEPALIVE void lr_web_pointer(int kind, float x, float y) {
    if (!app().engine) return;
    const Vec2 p{x, y};
    if (kind == 0) UiInput::pointerDown(p);
    else if (kind == 1) UiInput::pointerMove(p);
    else UiInput::pointerUp(p);
}

/// key 0 Left, 1 Right, 2 Back.
EMSCRIPTEN_KEEPALIVE void lr_web_key(int key, int down) {
    if (!app().engine) return;
    static constexpr Key kKeys[] = {Key::Left, Key::Right, Key::Back};
    if (key < 0 || key > 2) {
        Log::warning("Web: key code {} is not one of 0 (left), 1 (right), 2 (back); ignored", key);
        return;
    }
    KeyInput::deliver(kKeys[key], down != 0);
}

/// The page hidden (0) or shown again (1). A phone's app switcher takes the game's focus,
/// as a full-screen ad does: the run stops its clock as focus rules say (never the
/// player's pause and its panel), and the store flushes, since a hidden tab may be killed.
/// Shown again, the focus comes back only if hiding took it: an ad that holds it keeps it
/// until it closes.
EMSCRIPTEN_KEEPALIVE void lr_web_visible(int visible) {
    WebApp& a = app();
    if (!a.engine) return;
    if (!visible) {
        if (Application::focused()) {
            a.hiddenTookFocus = true;
            Application::notifyFocus(false);
        }
        Prefs::flush();
    } else if (a.hiddenTookFocus) {
        a.hiddenTookFocus = false;
        Application::notifyFocus(true);
    }
}

/// The browser's network state (the page's online/offline events): without a network
/// the simulated ads, consent and remote switches behave as a phone's with none.
EMSCRIPTEN_KEEPALIVE void lr_web_online(int on) { Application::setInternetReachable(on != 0); }

/// The canvas's size in device pixels, for the game's Screen.
EMSCRIPTEN_KEEPALIVE void lr_web_set_screen(int width, int height) {
    Screen::setSize(std::max(1, width), std::max(1, height));
}

/// The reference height the game lays out in for the screen set last (1080 wide).
EMSCRIPTEN_KEEPALIVE float lr_web_ref_height() { return Screen::refHeight(); }

/// For the page's test hook, as LR_WINDOW_AUTOPILOT in the window: the autopilot drives
/// each run (1) or leaves it to the player (0); the menus stay the player's.
EMSCRIPTEN_KEEPALIVE void lr_web_autopilot(int on) {
    if (app().engine) app().engine->system<Autopilot>().setPlaying(on != 0);
}

/// For the page's test hook, like the window's report: one line each
///   scene INDEX NAME / button X Y W H PATH (reference units) / point X Y PATH (where a finger
///   takes the button above) / held PATH (the button
///   above is pressed down now) / pref KEY VALUE (the store's integers) / online 0|1 (the
///   network as the game's services see it) / lane N (the car's lane, 0 leftmost, in a run)
///   / focused 0|1 (whether the game has the app's focus)
/// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* lr_web_report() {
    WebApp& a = app();
    a.report.clear();
    if (!a.engine) return a.report.c_str();
    a.report += "scene " + std::to_string(a.engine->activeSceneIndex()) + ' ' + a.engine->activeSceneName() + '\n';
    for (const ReachableButton& r : reachableButtons()) {
        a.report += "button " + std::to_string(std::lround(r.rect.x)) + ' ' + std::to_string(std::lround(r.rect.y)) +
                    ' ' + std::to_string(std::lround(r.rect.z)) + ' ' + std::to_string(std::lround(r.rect.w)) + ' ' +
                    r.path + '\n';
        a.report += "point " + std::to_string(std::lround(r.point.x)) + ' ' + std::to_string(std::lround(r.point.y)) +
                    ' ' + r.path + '\n';
        const UiButton* button = r.object->getComponent<UiButton>();
        if (button && button->pressed()) a.report += "held " + r.path + '\n';
    }
    if (const PlayerCar* car = PlayerCar::instance) a.report += "lane " + std::to_string(car->x) + '\n';
    a.report += std::string("focused ") + (Application::focused() ? "1" : "0") + '\n';
    for (const std::string& k : Prefs::keys()) {
        const PrefType t = Prefs::typeOf(k);
        if (t == PrefType::Int) a.report += "pref " + k + ' ' + std::to_string(Prefs::getInt(k)) + '\n';
    }
    a.report += std::string("online ") + (Application::internetReachable() ? "1" : "0") + '\n';
    return a.report.c_str();
}

}  // extern "C"

int main() {
    // Progress reaches the browser's storage within half a second of a change, not only
    // when the page is hidden: a tab can be killed without notice.
    setenv("LR_PREFS_FLUSH_MS", "500", 1);
    // A launch without a network starts the services as offline, before any of them starts.
    Application::setInternetReachable(lrNavigatorOnline() != 0);
    if (!Prefs::open(kDataDir)) Log::error("Web: the browser's storage is not usable; progress lives in memory only");
    CrashReporter::init(kDataDir);
    registerReflectedClasses();
    WebApp& a = app();
    a.engine = new Engine;  // lives as long as the page
    AnalyticsService::setDataDir(kDataDir);
    installSwitchDefaults(parseSwitchDefaults("(built in)", embeddedSwitchDefaultsText()));
    // The player answers ads, consent forms and review dialogs, as in the window.
    AdNetwork::setAutoClose(false);
    ConsentService::setAutoAnswer(false);
    ReviewService::setAutoComplete(false);
    registerScenes(*a.engine);
    a.engine->loadSceneImmediate(kSceneSplash);
    AudioBackend::useMixer();
    Application::setUrlOpener([](const std::string& url) { lrOpenUrl(url.c_str()); });
    ShareSheet::setClipboardWriter([](const std::string& text) { lrCopyText(text.c_str()); });
    Vibration::setMotor([](int ms) { lrVibrate(ms); });
    ServiceOverlay::install();
    installBackKey();
    return 0;  // the page's frame loop takes over; the runtime stays alive
}
