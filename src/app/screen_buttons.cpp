/*
 * Works out where a finger can press on the current screen and delivers the press there. The
 * hit-test list, topmost first, is the base: a button's rect is clipped to the screen, the rects
 * earlier in the list are taken away from it, and a point is chosen in what remains. One path
 * lists such points, another presses one or a given position and turns what the hit test reports
 * into a result. The Back key chooses among the reachable buttons by the ending of their names,
 * then taps the object itself instead of a point. Each entry point refreshes the service overlay
 * before it consults the hit test.
 */
#include "app/screen_buttons.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/draw_list.h"
#include "platform/services/service_overlay.h"
#include "platform/ui/key_input.h"
#include "platform/ui/ui.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fmt/format.h>
#include <unordered_set>

namespace lr {
namespace {

// Endings of the names the screens give their ways back: panels' back and close
// buttons, the wheel's "backBnt", the quit question's "no", the pause panel's resume
// (Back again un-pauses) and the run's pause button itself.
constexpr std::array<std::string_view, 6> kBackEndings{"backbutton", "closebutton", "backbnt",
                                                       "quitnobutton", "resumebutton", "pausebutton"};

// A cell thinner than this (reference units, about a tenth of a millimetre on a phone)
// is a seam between two widgets, not a place a finger could take.
constexpr float kMinCell = 1.f;

// Only `s` is lowered, so `end` must already be lower case. The size check keeps the start
// iterator inside `s`, and the cast matters because std::tolower is undefined for negative char
// values.
bool endsWithNoCase(std::string_view s, std::string_view end) {
    if (s.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), s.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

// The ending alone decides: "ShopCloseButton" matches, "CloseButton2" does not.
bool isBackName(std::string_view name) {
    return std::any_of(kBackEndings.begin(), kBackEndings.end(),
                       [name](std::string_view e) { return endsWithNoCase(name, e); });
}

// Half-open: the left and top edges are inside, the right and bottom ones are not, so a point on
// the edge shared by two neighbours belongs to one of them.
bool holds(const Vec4& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.z && p.y >= r.y && p.y < r.y + r.w; }

// Rects that miss each other give a zero size, never a negative one, which empty() then catches.
// {0, 0, 10, 10} with {8, 4, 10, 10} gives {8, 4, 2, 6}.
Vec4 intersect(const Vec4& a, const Vec4& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.z, b.x + b.z), y1 = std::min(a.y + a.w, b.y + b.w);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool empty(const Vec4& r) { return r.z <= 0.f || r.w <= 0.f; }

Vec2 centre(const Vec4& r) { return {r.x + r.z / 2, r.y + r.w / 2}; }

Vec4 screenRect() { return {0.f, 0.f, kRefWidth, Screen::refHeight()}; }

// Where a finger takes `button`, whose hit-test entry is targets[index]: the centre of its
// on-screen part when nothing above covers it there, else the middle of the widest cell
// of the grid that the covering rects' edges cut the rect into, among the cells nothing
// covers. False when every point of it is covered.
bool findPoint(const std::vector<HitTargetRect>& targets, std::size_t index, Vec2& out) {
    const Object* button = targets[index].object;
    const Vec4 visible = intersect(targets[index].rect, screenRect());
    if (empty(visible)) return false;
    std::vector<Vec4> cover;
    // Entries before `index` lie above the button, so those after it can't block the touch.
    for (std::size_t i = 0; i < index; ++i) {
        if (targets[i].handler == button) continue;  // its own label or icon: the touch still reaches it
        const Vec4 c = intersect(targets[i].rect, visible);
        if (empty(c)) continue;
        // This catches one rect that hides everything. Several that hide it only together go on to
        // the grid below, where no cell's midpoint is free.
        if (c.x <= visible.x && c.y <= visible.y && c.x + c.z >= visible.x + visible.z &&
            c.y + c.w >= visible.y + visible.w)
            return false;
        cover.push_back(c);
    }
    auto free = [&](Vec2 p) {
        return std::none_of(cover.begin(), cover.end(), [p](const Vec4& c) { return holds(c, p); });
    };
    if (free(centre(visible))) {
        out = centre(visible);
        return true;
    }
    // The covers were clipped to `visible`, so all these edges lie within it. Once both lists are
    // sorted, no cover's edge runs through a cell, and testing its midpoint answers for the whole
    // cell.
    std::vector<float> xs{visible.x, visible.x + visible.z}, ys{visible.y, visible.y + visible.w};
    for (const Vec4& c : cover) {
        xs.push_back(c.x);
        xs.push_back(c.x + c.z);
        ys.push_back(c.y);
        ys.push_back(c.y + c.w);
    }
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    // A cell scores by its shorter side, and a tie keeps the earlier one, leftmost first, then
    // topmost. For a 100 x 40 rect at the origin with a cover over x 30 to 70, the left and right
    // cells both score 30 and the result is (15, 20).
    float best = 0.f;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        const float w = xs[i + 1] - xs[i];
        if (w < kMinCell) continue;
        for (std::size_t j = 0; j + 1 < ys.size(); ++j) {
            const float h = ys[j + 1] - ys[j];
            const Vec2 mid{xs[i] + w / 2, ys[j] + h / 2};
            if (h < kMinCell || std::min(w, h) <= best || !free(mid)) continue;
            best = std::min(w, h);
            out = mid;
        }
    }
    return best > 0.f;
}

// Depth-first through active children. A direct child with a text component ends the search even
// when its text is empty, while an empty branch without one lets the next sibling be tried.
std::string textOf(const Object& o) {
    if (const UiText* t = o.getComponent<UiText>()) return t->text;
    for (const Object* ch : o.children()) {
        if (!ch->activeSelf()) continue;
        if (std::string s = textOf(*ch); !s.empty() || ch->getComponent<UiText>()) return s;
    }
    return {};
}

std::size_t indexOf(const std::vector<HitTargetRect>& targets, const Object& o) {
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (targets[i].object == &o) return i;
    // The list's size means not found; callers must check for it before indexing.
    return targets.size();
}

// A command between frames may have changed what the services show (an ad closed by a
// touch, a dialog answered): the finger meets the screen as it is now.
void refreshOverlay() {
    if (ServiceOverlay* overlay = ServiceOverlay::current()) overlay->refresh();
}

TouchRefusal fromTap(TapRefusal r) {
    switch (r) {
        case TapRefusal::None: return TouchRefusal::None;
        case TapRefusal::Inactive:
        case TapRefusal::ZeroScale: return TouchRefusal::Inactive;
        case TapRefusal::Covered: return TouchRefusal::Covered;
        case TapRefusal::RootInputOff:
        case TapRefusal::NotAButton:
        case TapRefusal::NotInteractable: return TouchRefusal::NotInteractable;
    }
    return TouchRefusal::NotInteractable;
}

// Each phrase completes a sentence that starts with the object's quoted path.
std::string tapRefusalText(TapRefusal r) {
    switch (r) {
        case TapRefusal::Inactive: return "is inactive in the hierarchy";
        case TapRefusal::ZeroScale: return "is hidden under a zero scale";
        case TapRefusal::RootInputOff: return "is under a screen root with touch input off";
        case TapRefusal::Covered: return "is covered by a modal dialog";
        case TapRefusal::NotAButton: return "is not a button";
        case TapRefusal::NotInteractable: return "is not interactable";
        case TapRefusal::None: break;
    }
    return "takes touches";
}

// No finger went down on this path, so `hit` stays null and `point` keeps its default.
TouchResult refused(TouchRefusal r, std::string message, const Object* by = nullptr) {
    TouchResult t;
    t.refusal = r;
    t.message = std::move(message);
    if (by) t.by = by->path();
    return t;
}

// Down and up at one point, as a quick tap of a finger.
TouchResult press(Vec2 p) {
    TouchResult t;
    t.point = p;
    const PointerHit down = UiInput::pointerDown(p);
    // Released before the outcome is examined, so the early returns below can't leave the finger
    // down.
    UiInput::pointerUp(p);
    if (!down.target) {
        t.refusal = TouchRefusal::NotInteractable;
        t.message = fmt::format("nothing takes a touch at ({:g}, {:g})", p.x, p.y);
        return t;
    }
    if (down.refusal != TapRefusal::None) {
        t.refusal = fromTap(down.refusal);
        t.by = down.target->path();
        t.message = fmt::format("the touch at ({:g}, {:g}) met '{}', which {}", p.x, p.y, t.by,
                                tapRefusalText(down.refusal));
        return t;
    }
    t.hit = down.target;
    t.hitPath = down.target->path();
    return t;
}

}  // namespace

std::string_view touchRefusalName(TouchRefusal r) {
    switch (r) {
        case TouchRefusal::None: return "";
        case TouchRefusal::Covered: return "covered";
        case TouchRefusal::Offscreen: return "offscreen";
        case TouchRefusal::NotInteractable: return "notInteractable";
        case TouchRefusal::Inactive: return "inactive";
    }
    return "";
}

std::vector<ReachableButton> reachableButtons() {
    refreshOverlay();
    const std::vector<HitTargetRect> targets = UiInput::hitTargets();
    std::vector<ReachableButton> out;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Object* o = targets[i].object;
        // Entries whose touches go to another object, such as a label inside a button, are
        // skipped; the button is listed through its own entry.
        if (targets[i].handler != o || !o->getComponent<UiButton>()) continue;
        if (UiInput::canTouch(*o) != TapRefusal::None) continue;
        Vec2 p{0.f};
        if (findPoint(targets, i, p)) out.push_back({o, o->path(), textOf(*o), targets[i].rect, p});
    }
    return out;
}

TouchResult touchObject(Object& o) {
    refreshOverlay();
    const std::string path = o.path();
    const TapRefusal can = UiInput::canTouch(o);
    // Covered passes this check so that a missing rect or an off-screen position is reported
    // first, and so that the refusal further down can name what lies at the centre.
    if (can != TapRefusal::None && can != TapRefusal::Covered)
        return refused(fromTap(can), "'" + path + "' " + tapRefusalText(can));
    const UiRect* rect = o.getComponent<UiRect>();
    if (!rect) return refused(TouchRefusal::NotInteractable, "'" + path + "' has no rect on the screen");
    const Vec4 visible = intersect(rect->screenRect(), screenRect());
    if (empty(visible)) return refused(TouchRefusal::Offscreen, "'" + path + "' lies outside the screen");
    const Vec2 mid = centre(visible);
    const PointerHit atCentre = UiInput::hitTest(mid);
    if (can == TapRefusal::Covered)
        return refused(TouchRefusal::Covered, "'" + path + "' " + tapRefusalText(can), atCentre.target);
    if (atCentre.target == &o) return press(mid);
    // Something else answered at the centre, so look for a free spot elsewhere in the rect before
    // giving up.
    const std::vector<HitTargetRect> targets = UiInput::hitTargets();
    const std::size_t i = indexOf(targets, o);
    Vec2 p{0.f};
    if (i < targets.size() && findPoint(targets, i, p)) return press(p);
    const std::string by = atCentre.target ? atCentre.target->path() : std::string();
    return refused(TouchRefusal::Covered,
                   "'" + path + "' is covered" + (by.empty() ? std::string() : " by '" + by + "'"), atCentre.target);
}

TouchResult touchPoint(Vec2 p) {
    // The right and bottom edges count as outside, so x equal to kRefWidth is refused. A NaN
    // coordinate is refused too, as its comparisons fail.
    if (!holds(screenRect(), p))
        return refused(TouchRefusal::Offscreen, fmt::format("({:g}, {:g}) lies outside the {:g} x {:g} screen", p.x,
                                                            p.y, kRefWidth, Screen::refHeight()));
    refreshOverlay();
    return press(p);
}

Object* backTarget() {
    std::unordered_set<const Object*> reachable;
    for (const ReachableButton& b : reachableButtons()) reachable.insert(b.object);
    // Walks the engine's list from its end because the reachable buttons come in hit-test order,
    // which need not be the order of creation. The set keeps a matching name on a hidden or
    // covered button from being chosen.
    const std::vector<Object*>& all = Engine::current().objects();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (*it && isBackName((*it)->name) && reachable.count(*it)) return *it;
    return nullptr;
}

bool pressBack() {
    Object* target = backTarget();
    if (!target) return false;
    // The tap can still be refused; that is logged and reported as false, just like having no
    // target.
    const TapRefusal r = UiInput::tap(*target);
    if (r != TapRefusal::None) {
        Log::info("Back key: {} refused the tap ({})", target->path(), tapRefusalName(r));
        return false;
    }
    return true;
}

void installBackKey() {
    KeyInput::onKey([](Key key, bool down) {
        // Acts on the press alone; answering the release as well would go back twice for one
        // keystroke.
        if (key == Key::Back && down) pressBack();
    });
}

}  // namespace lr
