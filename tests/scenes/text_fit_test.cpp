// Every text of every screen of the four scenes, on a phone 390 CSS px wide (390 x 844),
// measured with the fonts the window draws with: it fits its rect at the size it is
// drawn at, lies inside the screen, covers no other visible text (but for the overlaps
// in the table below), and is at least 12 CSS px tall. The screens are the ones the
// no-dead-end walk reaches, plus the run's moments that come and go by themselves.
#include "hazards/heli_manager.h"
#include "hazards/ramps_manager.h"
#include "platform/backends/software/software_renderer.h"
#include "platform/core/reflect.h"
#include "platform/render/screen.h"
#include "platform/ui/ui.h"
#include "support/screen_walk.h"
#include "vehicle/fuel_manager.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace lr::test {
namespace {

constexpr int kPhoneWidth = 390;
constexpr int kPhoneHeight = 844;
constexpr float kMinCssPx = 12.f;
// An image at least this opaque hides what it covers; a veil under it still lets the
// texts beneath read through, and they then count as shown.
constexpr float kOpaque = 0.95f;
// A text this faint (fading in or out) is not read.
constexpr float kFaint = 0.05f;
// Rounding of a pixel's fraction between measuring and drawing.
constexpr float kSlackPx = 1.f;

// Texts that may cover each other, each with why; a pair matches when one path matches
// each pattern (in either order).
struct AllowedOverlap {
    const char* a;
    const char* b;
    const char* why;
};
const AllowedOverlap kAllowedOverlaps[] = {
    {"/DullLetterPanel/DullLetter", "/LetterPanel/Letter",
     "a collected letter lights up over its own dim copy: the tray's two rows lie on each other"},
};

bool allowed(const std::string& a, const std::string& b) {
    for (const AllowedOverlap& o : kAllowedOverlaps) {
        const std::regex ra(o.a), rb(o.b);
        if ((std::regex_search(a, ra) && std::regex_search(b, rb)) || (std::regex_search(a, rb) && std::regex_search(b, ra)))
            return true;
    }
    return false;
}

struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    float right() const { return x + w; }
    float bottom() const { return y + h; }
    bool contains(const Box& o) const {
        return o.x >= x - kSlackPx && o.y >= y - kSlackPx && o.right() <= right() + kSlackPx &&
               o.bottom() <= bottom() + kSlackPx;
    }
    Box meet(const Box& o) const {
        Box m;
        m.x = std::max(x, o.x);
        m.y = std::max(y, o.y);
        m.w = std::min(right(), o.right()) - m.x;
        m.h = std::min(bottom(), o.bottom()) - m.y;
        return m;
    }
};

std::string describe(const Box& b) {
    std::ostringstream s;
    s.precision(1);
    s << std::fixed << "(" << b.x << ", " << b.y << ") " << b.w << " x " << b.h << " px";
    return s.str();
}

bool inScrollView(const Object& o) {
    for (const Object* p = o.parent(); p; p = p->parent())
        if (p->getComponent<UiScrollView>()) return true;
    return false;
}

class TextFitTest : public ScreenWalkTest {
protected:
    TextFitTest() : phone_(kPhoneWidth, kPhoneHeight) { Screen::setSize(kPhoneWidth, kPhoneHeight); }
    ~TextFitTest() override { Screen::reset(); }

    void atScreen(const std::string& where) override { check(where); }

    struct Shown {
        std::string path;
        std::string text;
        Box ink;
        std::size_t order = 0;
    };

    /// Checks the texts on screen now; a fault is reported once, at the first screen
    /// that shows it.
    void check(const std::string& where) {
        ASSERT_TRUE(phone_.ok()) << phone_.error();
        const ScreenArea area = phone_.screenArea();
        const Box screen{area.x, area.y, area.w, area.h};
        const std::vector<DrawnWidget> widgets = drawnWidgets();
        std::vector<std::pair<std::size_t, Box>> covers;  // opaque images, by draw order
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const DrawnWidget& w = widgets[i];
            if (!w.image || w.cmd.color.a < kOpaque) continue;
            const float* p = w.cmd.p;
            Box b = w.cmd.kind == DrawKind::Quad ? Box{p[0], p[1], p[2] - p[0], p[5] - p[1]}
                                                 : Box{p[0], p[1], p[2] * w.cmd.fill, p[3]};
            covers.emplace_back(i, Box{area.x + b.x * area.scale, area.y + b.y * area.scale, b.w * area.scale,
                                       b.h * area.scale});
        }
        const auto hiddenBetween = [&](std::size_t from, std::size_t to, const Box& b) {
            for (const auto& [order, cover] : covers)
                if (order > from && order < to && cover.contains(b)) return true;
            return false;
        };

        std::vector<Shown> shown;
        std::string fingerprint;
        for (std::size_t i = 0; i < widgets.size(); ++i) {
            const DrawnWidget& w = widgets[i];
            if (!w.text || w.cmd.color.a < kFaint) continue;
            const std::string& text = w.text->text;
            if (text.find_first_not_of(" \n") == std::string::npos) continue;
            const DrawnTextBox placed = phone_.placeText(w.cmd, text);
            if (placed.lines == 0) continue;
            const Box ink{placed.x, placed.y, placed.w, placed.h};
            if (ink.meet(screen).w <= 0 || ink.meet(screen).h <= 0) continue;  // parked off the screen
            if (hiddenBetween(i, widgets.size(), ink)) continue;
            const std::string path = w.object->path();
            const Box rect{area.x + w.cmd.p[0] * area.scale, area.y + w.cmd.p[1] * area.scale,
                           w.cmd.p[2] * area.scale, w.cmd.p[3] * area.scale};
            fingerprint += path + "|" + text + "|" + describe(ink) + "\n";
            const std::string what = "'" + text + "' (" + path + ")";
            if (placed.pixelSize < kMinCssPx - 0.01f)
                fault(path + " size", where, what + " is drawn " + std::to_string(placed.pixelSize) +
                                                 " px tall, under " + std::to_string(kMinCssPx));
            if (!rect.contains(ink))
                fault(path + " fit", where, what + " covers " + describe(ink) + ", outside its rect " + describe(rect));
            Box bounds = screen;
            if (inScrollView(*w.object)) bounds.x = ink.x, bounds.w = ink.w;  // the strip scrolls it in and out
            if (!bounds.contains(ink))
                fault(path + " bounds", where, what + " covers " + describe(ink) + ", past the screen's edge");
            shown.push_back({path, text, ink, i});
        }
        if (!fingerprints_.insert(fingerprint).second) return;
        ++screensChecked_;
        for (std::size_t a = 0; a < shown.size(); ++a)
            for (std::size_t b = a + 1; b < shown.size(); ++b) {
                const Box m = shown[a].ink.meet(shown[b].ink);
                if (m.w <= kSlackPx || m.h <= kSlackPx) continue;
                if (hiddenBetween(shown[a].order, shown[b].order, m)) continue;
                if (allowed(shown[a].path, shown[b].path)) continue;
                fault(shown[a].path + " x " + shown[b].path, where,
                      "'" + shown[a].text + "' (" + shown[a].path + ") and '" + shown[b].text + "' (" + shown[b].path +
                          ") overlap in " + describe(m));
            }
        if (const char* dir = std::getenv("LR_TEXT_SHOTS")) {
            std::string name = where;
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            std::string error;
            saveScreenshotPng((std::filesystem::path(dir) / (name.substr(0, 180) + ".png")).string(), kPhoneWidth,
                              kPhoneHeight, error);
        }
    }

    void fault(const std::string& key, const std::string& where, const std::string& message) {
        faults_.try_emplace(key, where + ": " + message);
    }

    void expectNoFaults() {
        EXPECT_GT(screensChecked_, 0);
        for (const auto& [key, message] : faults_) ADD_FAILURE() << message;
    }

    SoftwareRenderer phone_;
    std::set<std::string> fingerprints_;
    std::map<std::string, std::string> faults_;
    int screensChecked_ = 0;
};

TEST_F(TextFitTest, EveryTextOfEveryScreenFitsOnAPhone) {
    walkEveryScreen();
    expectNoFaults();
}

// What the walk passes by: states a player meets that come and go by themselves, or that
// the walk's earlier branches have already changed (it keeps the store from branch to
// branch), each brought up from a fresh store and checked as it stands.
TEST_F(TextFitTest, TheMomentsBetweenTheWalksScreensFitOnAPhone) {
    // The menu as the splash opens it, the pop-ups that come by themselves closed.
    const auto menu = [this] {
        engine.loadSceneImmediate(kSceneSplash);
        frames(1);
        for (int i = 0; i < 120 && scene() == kSceneSplash; ++i) {
            gameButtons();
            advance(0.25);
        }
        advance(1.1);
        for (const char* close : {"MainMenu/Canvas/RemoveAdPanel/RemoveAdCloseButton",
                                  "MainMenu/Canvas/DailyRewardPanel/BackButton"}) {
            gameButtons();
            if (Object* o = objectAtPath(close); o && o->activeInHierarchy()) touchObject(*o);
            advance(0.5);
        }
        gameButtons();
    };
    const auto touch = [this](const char* path) {
        Object* o = objectAtPath(path);
        if (!o) throw std::runtime_error(std::string("no ") + path);
        const TouchResult r = touchObject(*o);
        if (!r.ok()) throw std::runtime_error(std::string("cannot touch ") + path + ": " + r.message);
        advance(1);
        gameButtons();
    };
    const auto run = [this](int level) {
        returningPlayer();
        Prefs::setInt("CurrentLevel", level);
        engine.loadSceneImmediate(kSceneGameplay);
        frames(1);
        if (!LevelManager::instance) throw std::runtime_error("no LevelManager");
    };
    const auto heli = [] () -> HeliManager& {
        if (!HeliManager::instance) throw std::runtime_error("no HeliManager");
        return *HeliManager::instance;
    };
    struct Moment {
        const char* name;
        std::function<void()> bringUp;
    };
    const Moment moments[] = {
        {"a new player's level grid", [&] {
             menu();
             touch("MainMenu/Canvas/MainPanel/PlayButton");
             touch("MainMenu/Canvas/ModesPanel/NextButton");
         }},
        {"a returning player's level grid, five levels open", [&] {
             returningPlayer();
             Prefs::setInt("UnlockedLevels", 5);
             menu();
             touch("MainMenu/Canvas/MainPanel/PlayButton");
             touch("MainMenu/Canvas/ModesPanel/NextButton");
         }},
        {"a new player's garage on a locked car", [&] {
             menu();
             touch("MainMenu/Canvas/MainPanel/GarageButton");
             touch("MainMenu/Canvas/GaragePanel/RightButton");
         }},
        {"a level's objective", [&] {
             run(3);
             advance(1);
         }},
        {"a level's count-down", [&] {
             run(3);
             for (int i = 0; i < 100; ++i) {
                 advance(0.1);
                 if (Object* c = objectAtPath("Gameplay/Canvas/CountDownPanel"); c && c->activeInHierarchy()) break;
             }
             advance(0.2);
         }},
        {"a first run's tutorial prompt", [&] {
             Prefs::setInt("CurrentLevel", 1);
             engine.loadSceneImmediate(kSceneGameplay);
             frames(1);
             for (int i = 0; i < 80; ++i) {
                 advance(0.25);
                 if (Object* hand = objectAtPath("Gameplay/GameplayPanel/TutorialHands/FTUEHAND1");
                     hand && hand->activeInHierarchy())
                     break;
             }
         }},
        {"low fuel", [&] {
             returningPlayer();
             enterRun(3);
             if (!FuelManager::instance) throw std::runtime_error("no FuelManager");
             FuelManager::instance->fuel = FuelManager::kLowFuel - 5;
             advance(0.5);
         }},
        {"a ramp ahead", [&] {
             returningPlayer();
             enterRun(3);
             if (!RampsManager::instance) throw std::runtime_error("no RampsManager");
             RampsManager::instance->SendRamp();
             advance(0.3);
         }},
        {"letters collected", [&] {
             returningPlayer();
             enterRun(3);
             heli().LetterCollected();
             advance(1.5);
         }},
        {"the longest word completed", [&] {
             returningPlayer();
             enterRun(3);
             Prefs::setInt("ActiveWord", 6);
             Prefs::setInt("ActiveLetter", 7);
             heli().LetterCollected();
             advance(1.5);
         }},
        {"the word banner gone", [&] {
             returningPlayer();
             enterRun(3);
             Prefs::setInt("ActiveWord", 6);
             Prefs::setInt("ActiveLetter", 7);
             heli().LetterCollected();
             advance(8);
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        Prefs::resetForTests();
        lowerRouteFlags();
        m.bringUp();
        check(m.name);
    }
    expectNoFaults();
}

TEST_F(TextFitTest, TheFirstClearsTextsFitOnAPhone) {
    walkFirstClear();
    expectNoFaults();
}

}  // namespace
}  // namespace lr::test
