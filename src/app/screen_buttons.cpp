/*
 * Finds the buttons a tap would land on now and turns Back key presses into taps on one of them.
 * reachable() is the shared test: the object must be active, carry a UiButton and a UiRect with
 * some area, and be what UiInput hits at its centre without a refusal. reachableButtons() collects
 * what passes, while backTarget() adds a name test and pressBack() taps the result. Nothing is
 * cached, so an answer holds only for the moment of the call.
 */
#include "app/screen_buttons.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/key_input.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace lr {
namespace {

// Endings of the names the screens give their ways back: panels' back and close
// buttons, the wheel's "backBnt", the quit question's "no", the pause panel's resume
// (Back again un-pauses) and the run's pause button itself.
constexpr std::array<std::string_view, 6> kBackEndings{"backbutton", "closebutton", "backbnt",
                                                       "quitnobutton", "resumebutton", "pausebutton"};

// Only s is lowered, so end must already be in lower case: "CloseButton" matches "closebutton",
// but an ending written "Close" could never match.
bool endsWithNoCase(std::string_view s, std::string_view end) {
    if (s.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), s.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

bool isBackName(std::string_view name) {
    return std::any_of(kBackEndings.begin(), kBackEndings.end(),
                       [name](std::string_view e) { return endsWithNoCase(name, e); });
}

bool reachable(Object& o, Vec4& rectOut) {
    if (!o.activeInHierarchy() || !o.getComponent<UiButton>()) return false;
    const UiRect* rect = o.getComponent<UiRect>();
    if (!rect) return false;
    const Vec4 r = rect->screenRect();
    if (r.z <= 0.f || r.w <= 0.f) return false;
    // A rect at 100, 200 sized 80 by 40 is probed at 140, 220, so a button covered only off its
    // centre still counts.
    const PointerHit hit = UiInput::hitTest({r.x + r.z / 2, r.y + r.w / 2});
    if (hit.target != &o || hit.refusal != TapRefusal::None) return false;
    rectOut = r;
    return true;
}

}  // namespace

std::vector<ReachableButton> reachableButtons() {
    std::vector<ReachableButton> out;
    for (Object* o : Engine::current().objects()) {
        Vec4 r{0.f};
        if (o && reachable(*o, r)) out.push_back({o, o->path(), r});
    }
    return out;
}

Object* backTarget() {
    const std::vector<Object*>& all = Engine::current().objects();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Vec4 r{0.f};
        if (*it && isBackName((*it)->name) && reachable(**it, r)) return *it;
    }
    return nullptr;
}

bool pressBack() {
    Object* target = backTarget();
    if (!target) return false;
    const TapRefusal r = UiInput::tap(*target);
    if (r != TapRefusal::None) {
        Log::info("Back key: {} refused the tap ({})", target->path(), tapRefusalName(r));
        return false;
    }
    return true;
}

void installBackKey() {
    KeyInput::onKey([](Key key, bool down) {
        // Acting on the press alone keeps the release from tapping a second button.
        if (key == Key::Back && down) pressBack();
    });
}

}  // namespace lr
