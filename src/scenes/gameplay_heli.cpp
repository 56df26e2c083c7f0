#include "scenes/gameplay_heli.h"

#include "hazards/heli_manager.h"
#include "hazards/heli_movement.h"
#include "platform/render/render.h"
#include "presentation/rotate_around.h"
#include "scenes/gameplay_layout.h"
#include "scenes/gameplay_letters.h"
#include "scenes/scene_widgets.h"

#include <string>
#include <utility>

namespace lr {

using namespace scene;

namespace {

// A rescue-orange helicopter: nothing else on the road is orange and this high.
constexpr Rgba kHull{0.95f, 0.45f, 0.08f, 1};
constexpr Rgba kHullDark{0.62f, 0.26f, 0.04f, 1};
constexpr Rgba kCockpit{0.1f, 0.2f, 0.3f, 1};
constexpr Rgba kRotor{0.1f, 0.1f, 0.1f, 1};
constexpr Rgba kRotorBlur{0.1f, 0.1f, 0.12f, 0.22f};
constexpr Rgba kSkid{0.2f, 0.2f, 0.22f, 1};
constexpr Rgba kTray{0, 0, 0, 0.55f};
constexpr Rgba kDimInk{1, 1, 1, 0.3f};
constexpr Rgba kBannerBack{0.08f, 0.09f, 0.12f, 0.85f};

// The helicopter flies this high; its letter holder hangs at road level under it, so a
// released letter lands on the road.
constexpr float kFlightHeight = 6;
// Parked behind the camera until the first pass.
constexpr float kParkedZ = -50;

// Panel letters sit left to right in the order they are made, wide enough for eight.
constexpr float kCell = 72;
constexpr Vec2 kTraySize{8 * kCell + 24, run_layout::kLettersHeight};
// The collection tray waits this far above its place.
constexpr float kTrayHiddenY = 200;
// The word banner slides in to its anchored (0, 0) and out to (-600, 0), in the units of
// the strip it runs in, which is drawn kBannerScale times larger: 600 of them span the
// screen's width, so the banner enters and leaves it whole. It waits off to the right.
constexpr float kBannerScale = kRefWidth / 600.f;
constexpr Vec2 kBannerSize{560, run_layout::kLettersHeight / kBannerScale};
constexpr float kBannerHiddenX = 600;

int liveChildCount(const Object& o) {
    int n = 0;
    for (const Object* c : o.children())
        if (!c->destroyPending()) ++n;
    return n;
}

Object& makePanelLetter(const std::string& name, Object& parent, Rgba ink, bool textOn) {
    const float x = 12 + kCell * (static_cast<float>(liveChildCount(parent)) + 0.5f);
    UiText& t = makeText(name, parent, Place::at({0, 0.5f}, {x, 0}, {kCell, kCell}), "", 56, ink);
    t.setEnabled(textOn);
    return t.gameObject();
}

Visual& look(Object& parent, const char* name, const Vec3& at, const Rgba& colour, const Vec3& size,
             std::string label = {}) {
    Object& o = Object::create(name, &parent);
    o.transform.setLocalPosition(at);
    auto& v = o.addComponent<Visual>();
    v.color = colour;
    v.size = size;
    v.label = std::move(label);
    return v;
}

// Nose on +z: the flight turns it to face the car. Body, glass nose, a long tail boom
// with its fin and small rotor, two skids, and crossed main blades that spin.
Object& makeHelicopter(Object& sceneRoot) {
    Object& heli = Object::create("Helicopter", &sceneRoot);
    heli.transform.setLocalPosition({0, kFlightHeight, kParkedZ});
    heli.addComponent<HeliMovement>();
    Object& body = Object::create("HelicopterBody", &heli);
    auto& hull = body.addComponent<Visual>();
    hull.color = kHull;
    hull.size = {2.4f, 2.0f, 4.2f};
    hull.label = "HELI";
    look(body, "Cockpit", {0, 0.1f, 2.3f}, kCockpit, {2.0f, 1.5f, 0.9f});
    // It enters tail first, close under the camera: a slim dark boom ending in its fin and
    // rotor reads as a helicopter's tail, where an orange beam read as a bar.
    look(body, "TailBoom", {0, 0.4f, -4.2f}, kHullDark, {0.4f, 0.4f, 4.4f});
    look(body, "TailFin", {0, 1.1f, -6.2f}, kHullDark, {0.15f, 1.4f, 0.8f});
    Object& tailRotor = Object::create("TailRotor", &body);
    tailRotor.transform.setLocalPosition({0.35f, 1.1f, -6.2f});
    look(tailRotor, "Blade", {0, 0, 0}, kRotor, {0.05f, 1.6f, 0.2f});
    tailRotor.addComponent<RotateAround>().eular = Vec3(1440, 0, 0);
    for (float x : {-1.f, 1.f}) {
        look(body, "Skid", {x * 1.1f, -1.35f, 0.2f}, kSkid, {0.15f, 0.15f, 4.4f});
        for (float z : {-1.0f, 1.2f}) look(body, "Strut", {x * 1.05f, -1.15f, z}, kSkid, {0.1f, 0.4f, 0.1f});
    }
    Object& rotor = Object::create("Rotor", &heli);
    rotor.transform.setLocalPosition({0, 1.2f, 0});
    auto& blades = rotor.addComponent<Visual>();
    blades.color = kRotor;
    blades.size = {7.0f, 0.1f, 0.5f};
    look(rotor, "CrossBlade", {0, 0, 0}, kRotor, {0.5f, 0.1f, 7.0f});
    look(rotor, "Hub", {0, 0.1f, 0}, kHullDark, {0.6f, 0.3f, 0.6f}).shape = VisualShape::Column;
    // The blur of the spinning blades, the shape a helicopter has from above.
    look(rotor, "RotorDisc", {0, -0.02f, 0}, kRotorBlur, {7.2f, 0, 7.2f}).shape = VisualShape::Disc;
    rotor.addComponent<RotateAround>().eular = Vec3(0, 900, 0);
    return heli;
}

}  // namespace

void buildGameplayHeli(const GameplayParts& parts) {
    Object& sceneRoot = need(parts.root, "buildGameplayHeli", "scene root");
    Object& screen = need(parts.panel, "buildGameplayHeli", "GameplayPanel");
    ConstructionScope scope;

    Object& managerObject = Object::create("HeliManager", &sceneRoot);
    auto& heli = managerObject.addComponent<HeliManager>();
    heli.words = heli_templates::defaultWords();
    heli.Letters = heli_templates::letterTemplates();

    Object& helicopter = makeHelicopter(sceneRoot);
    heli.Helicopter = &helicopter;
    Object& holder = Object::create("CurrentLetter", &helicopter);
    holder.transform.setLocalPosition({0, -kFlightHeight, 0});
    heli.CurrentLetter = &holder;

    // The tray's resting place is its anchored (0, 0) in this area under the HUD.
    Object& area = makePanel("CollectionLettersArea", screen, run_layout::band(run_layout::kLettersTop, kTraySize));
    Object& tray = makePanel("CollectionLettersPanels", area, Place::centre({0, kTrayHiddenY}, kTraySize), false);
    makeImage("Backdrop", tray, Place::fill(), kTray).raycastTarget = false;
    heli.CollectionLettersPanels = tray.getComponent<UiRect>();
    // Both rows fill the tray, so each collected letter lands on its dim one.
    Object& dull = makePanel("DullLetterPanel", tray, Place::fill());
    Object& bright = makePanel("LetterPanel", tray, Place::fill());
    heli.DullLetterPanel = &dull;
    heli.LetterPanel = &bright;
    heli.DullLetter = [](Object* parent) -> Object& { return makePanelLetter("DullLetter", *parent, kDimInk, true); };
    heli.Letter = [](Object* parent) -> Object& {
        return makePanelLetter("Letter", *parent, colours::kAmber, false);
    };

    // Its resting place is its anchored (0, 0): the middle of this strip, where the letters'
    // tray shows (the word's last letter brings this banner instead of the tray); the strip
    // is drawn kBannerScale times larger than its own units.
    Object& bannerArea = makePanel(
        "WordCompleteArea", screen,
        Place::at({0.5f, 1}, {0, -(run_layout::kLettersTop + run_layout::kLettersHeight / 2)}, {600, kBannerSize.y}));
    bannerArea.transform.setLocalScale({kBannerScale, kBannerScale, 1});
    Object& banner = makePanel("WordComplete", bannerArea, Place::centre({kBannerHiddenX, 0}, kBannerSize));
    makeImage("Backdrop", banner, Place::fill(), kBannerBack).raycastTarget = false;
    UiText& text = makeText("WordCompleteText", banner, Place{{0, 0}, {1, 1}, {0, 0}, {-24, 0}}, "", 28,
                            colours::kWhite);
    text.bestFit = true;
    text.bestFitMinSize = 20;
    heli.WordComplete = banner.getComponent<UiRect>();
    heli.WordCompleteText = &text;
}

}  // namespace lr
