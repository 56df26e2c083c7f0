#include "app/desktop/window_loop.h"

#include "app/autopilot.h"
#include "app/frame_time.h"
#include "app/screen_buttons.h"

#include "platform/audio/audio.h"
#include "platform/core/application.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/backends/sdl/sdl_draw.h"
#include "platform/frame/frame_draw_list.h"
#include "platform/render/render.h"
#include "platform/render/screen.h"
#include "platform/services/service_overlay.h"
#include "platform/services/share_sheet.h"
#include "platform/ui/key_input.h"
#include "platform/ui/ui.h"
#include "run/level_manager.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace lr {
namespace {

constexpr int kWindowW = 540;
constexpr int kWindowH = 960;

double seconds() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<detail::SdlDrawer> drawer;
    int vsync = -1;  // what the renderer was made with

    ~Window() {
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }

    bool makeRenderer(bool withVsync) {
        drawer.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        Uint32 flags = SDL_RENDERER_ACCELERATED;
        if (withVsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        renderer = SDL_CreateRenderer(window, -1, flags);
        if (!renderer) {
            Log::warning("Window: no accelerated renderer ({}); drawing in software", SDL_GetError());
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!renderer) return false;
        vsync = withVsync ? 1 : 0;
        drawer = std::make_unique<detail::SdlDrawer>(renderer);
        return true;
    }

    detail::Letterbox box() const {
        int w = kWindowW, h = kWindowH;
        SDL_GetRendererOutputSize(renderer, &w, &h);
        return detail::Letterbox::fit(w, h);
    }
};

/// Says on stderr, in one line, that there is no display and how to play without one.
void sayNoDisplay(const char* why) {
    std::fprintf(stderr,
                 "lanerush: no display found (%s); to play without a window run: "
                 "lanerush --headless --autoplay --level 1\n",
                 why && *why ? why : "no window could be opened");
}

/// For scripts that play in the real window (the window test): every few frames the
/// buttons a tap would reach now, with their places in window points, written to the
/// file named by LR_WINDOW_REPORT. One line each:
///   frame N / fps F / scene INDEX NAME / window W H / button X Y W H PATH / point X Y PATH (where a finger
///   takes the button above: its centre, or an uncovered part) / held PATH
/// (held: the button above it is pressed down now).
/// The file is replaced whole (written aside, then renamed), so a reader never sees half.
class WindowReport {
public:
    WindowReport() {
        if (const char* p = std::getenv("LR_WINDOW_REPORT"); p && *p) path_ = p;
    }
    bool on() const { return !path_.empty(); }

    void frame(const Engine& engine, SDL_Window* window, double now) {
        ++frames_;
        if (now - fpsSince_ >= 1.0) {
            fps_ = static_cast<double>(frames_ - fpsFrames_) / (now - fpsSince_);
            fpsSince_ = now;
            fpsFrames_ = frames_;
        }
        if (frames_ % 6 != 0) return;
        int ww = kWindowW, wh = kWindowH;
        SDL_GetWindowSize(window, &ww, &wh);
        const detail::Letterbox b = detail::Letterbox::fit(ww, wh);
        const std::string aside = path_ + ".part";
        {
            std::ofstream out(aside, std::ios::trunc);
            out << "frame " << frames_ << "\nfps " << std::lround(fps_) << "\nscene " << engine.activeSceneIndex() << ' '
                << engine.activeSceneName() << "\nwindow " << ww << ' ' << wh << '\n';
            for (const ReachableButton& r : reachableButtons()) {
                out << "button " << std::lround(b.offsetX + r.rect.x * b.scale) << ' '
                    << std::lround(b.offsetY + r.rect.y * b.scale) << ' ' << std::lround(r.rect.z * b.scale) << ' '
                    << std::lround(r.rect.w * b.scale) << ' ' << r.path << '\n';
                out << "point " << std::lround(b.offsetX + r.point.x * b.scale) << ' '
                    << std::lround(b.offsetY + r.point.y * b.scale) << ' ' << r.path << '\n';
                const UiButton* button = r.object->getComponent<UiButton>();
                if (button && button->pressed()) out << "held " << r.path << '\n';
            }
        }
        std::error_code ec;
        std::filesystem::rename(aside, path_, ec);
        if (ec && !warned_) {
            warned_ = true;
            Log::error("Window: the report '{}' cannot be written: {}", path_, ec.message());
        }
    }

private:
    std::string path_;
    std::uint64_t frames_ = 0, fpsFrames_ = 0;
    double fpsSince_ = 0, fps_ = 0;
    bool warned_ = false;
};

/// Window coordinates to reference units; mouse events are in window points, which
/// differ from renderer pixels on high-density displays.
Vec2 toReference(const Window& win, float wx, float wy) {
    int ww = kWindowW, wh = kWindowH;
    SDL_GetWindowSize(win.window, &ww, &wh);
    const detail::Letterbox b = detail::Letterbox::fit(ww, wh);
    return {b.refX(wx), b.refY(wy)};
}

void handleKey(const SDL_KeyboardEvent& k, bool down) {
    if (k.repeat) return;
    switch (k.keysym.sym) {
        case SDLK_LEFT:
            KeyInput::deliver(Key::Left, down);
            break;
        case SDLK_RIGHT:
            KeyInput::deliver(Key::Right, down);
            break;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            KeyInput::deliver(Key::Back, down);
            break;
        default:
            break;
    }
}

/// Returns false when the window asked to close.
bool pumpEvents(Window& win) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                return false;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches also arrive as synthetic mouse events; the finger events own them.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    UiInput::pointerDown(toReference(win, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                else
                    UiInput::pointerUp(toReference(win, static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
                break;
            case SDL_MOUSEMOTION:
                // Drags a slider under a held mouse button; nothing else listens.
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                UiInput::pointerMove(toReference(win, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                int ww = kWindowW, wh = kWindowH;
                SDL_GetWindowSize(win.window, &ww, &wh);
                const Vec2 ref = toReference(win, e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
                if (e.type == SDL_FINGERDOWN)
                    UiInput::pointerDown(ref);
                else if (e.type == SDL_FINGERUP)
                    UiInput::pointerUp(ref);
                else
                    UiInput::pointerMove(ref);
                break;
            }
            case SDL_KEYDOWN:
                handleKey(e.key, true);
                break;
            case SDL_KEYUP:
                handleKey(e.key, false);
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        Application::notifyFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        Application::notifyFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        Application::notifyPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (Application::paused()) Application::notifyPause(false);
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        Screen::setSize(e.window.data1, e.window.data2);
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    return true;
}

}  // namespace

int runWindow(Engine& engine, const FrontEndOptions& /*opts*/) {
    const auto named = [](const char* var) {
        const char* v = std::getenv(var);
        return v && *v;
    };
    // Probing for a display that is not there prints noise of its own; say it first.
    if (!named("SDL_VIDEODRIVER") && !named("DISPLAY") && !named("WAYLAND_DISPLAY")) {
        sayNoDisplay("DISPLAY and WAYLAND_DISPLAY are not set");
        return 1;
    }
    // Only an X display named: no Wayland probe (it would print its own complaint).
    if (!named("SDL_VIDEODRIVER") && !named("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        sayNoDisplay(SDL_GetError());
        return 1;
    }
    // With no display SDL falls back to drivers that draw nowhere; unless asked for by
    // name, that is no window at all.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !named("SDL_VIDEODRIVER")) {
        sayNoDisplay("the display named in DISPLAY or WAYLAND_DISPLAY cannot be opened");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return 1;
    }
    // A mouse is not a finger: keep desktop clicks from arriving twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    Window win;
    win.window = SDL_CreateWindow("Lane Rush", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowW, kWindowH,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win.window) {
        sayNoDisplay(SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_SetWindowMinimumSize(win.window, kWindowW / 4, kWindowH / 4);
    if (!win.makeRenderer(Application::vSyncCount() > 0)) {
        Log::error("Window: no renderer at all: {}", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    Screen::setSize(kWindowW, kWindowH);
    // The driver's and tests' size requests resize the window itself; its size event
    // then says what the window manager granted.
    Screen::setResizer([w = win.window](int width, int height) {
        SDL_SetWindowSize(w, width, height);
        int ww = width, wh = height;
        SDL_GetWindowSize(w, &ww, &wh);
        Screen::setSize(ww, wh);
    });
    // A phone told never to sleep: keep the desktop's screen saver off too.
    if (Application::sleepTimeout() == -1) SDL_DisableScreenSaver();
    AudioBackend::useMixer();
    Application::setUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) != 0) Log::warning("Window: cannot open {}: {}", url, SDL_GetError());
    });
    ShareSheet::setClipboardWriter([](const std::string& text) {
        if (SDL_SetClipboardText(text.c_str()) != 0)
            Log::warning("Window: cannot set the clipboard: {}", SDL_GetError());
    });
    // The player sees and answers the services' ads and dialogs here.
    ServiceOverlay::install();
    // Escape (a phone's Back) goes back on menus and pauses a run, as the screen's own
    // back, close or pause button does.
    installBackKey();
    WindowReport report;
    // For scripts that play in the window: the autopilot drives each run while the
    // script taps the menus itself ("on"), or only once the first-time tutorial is done
    // ("road"), so the tutorial's prompts stay the script's to answer.
    const std::string autopilot = std::getenv("LR_WINDOW_AUTOPILOT") ? std::getenv("LR_WINDOW_AUTOPILOT") : "";
    if (autopilot == "on") engine.system<Autopilot>().setPlaying(true);
    const bool roadOnly = autopilot == "road";

    DrawList dl;
    double last = seconds();
    double due = last;  // when the next frame should start, for the frame limiter
    while (!Application::quitRequested()) {
        if (!pumpEvents(win)) break;
        if ((Application::vSyncCount() > 0 ? 1 : 0) != win.vsync) win.makeRenderer(Application::vSyncCount() > 0);

        const double now = seconds();
        const double dt = takeFrameSeconds(now - last);
        last = now;
        if (roadOnly && !engine.system<Autopilot>().playing() &&
            Prefs::getInt(LevelManager::_FIRSTIME, 1) != 1)
            engine.system<Autopilot>().setPlaying(true);
        engine.tick(dt);

        dl.clear();
        buildDrawList(dl);
        const detail::Letterbox b = win.box();
        win.drawer->draw(dl, b.width, b.height);
        SDL_RenderPresent(win.renderer);
        if (report.on()) report.frame(engine, win.window, seconds());

        // vsync paces the frame when on; otherwise (or on top, at a lower target) sleep
        // until the next frame is due. Deadlines rather than sleeps of what is left keep
        // the whole-millisecond sleeps from adding up to a faster or slower rate; a late
        // frame restarts the schedule instead of rushing to catch up.
        const int fps = Application::targetFrameRate() > 0 ? Application::targetFrameRate() : 60;
        due += 1.0 / fps;
        const double after = seconds();
        if (due < after - 1.0 / fps) due = after;
        if (due > after) SDL_Delay(static_cast<Uint32>(std::lround((due - after) * 1000.0)));
    }
    Application::setUrlOpener(nullptr);
    ShareSheet::setClipboardWriter({});
    AudioBackend::useSilent();
    win.drawer.reset();
    SDL_DestroyRenderer(win.renderer);
    win.renderer = nullptr;
    SDL_DestroyWindow(win.window);
    win.window = nullptr;
    Screen::setResizer({});
    Screen::reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return 0;
}

}  // namespace lr
