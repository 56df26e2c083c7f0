#include "scenes/gameplay_heli.h"

#include "hazards/detail/word_list.h"
#include "hazards/heli_manager.h"
#include "hazards/heli_movement.h"
#include "platform/render/render.h"
#include "scenes/scene_widgets.h"

#include <string>

namespace lr {

using namespace scene;

namespace {

constexpr Rgba kHull{0.18f, 0.32f, 0.2f, 1};
constexpr Rgba kRotor{0.1f, 0.1f, 0.1f, 1};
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
constexpr Vec2 kTraySize{8 * kCell + 24, 96};
// The collection tray waits this far above its place; the banner waits off to the right.
constexpr float kTrayHiddenY = 200;
constexpr float kBannerHiddenX = 900;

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

Object& makeHelicopter(Object& sceneRoot) {
    Object& heli = Object::create("Helicopter", &sceneRoot);
    heli.transform.setLocalPosition({0, kFlightHeight, kParkedZ});
    heli.addComponent<HeliMovement>();
    Object& body = Object::create("HelicopterBody", &heli);
    auto& hull = body.addComponent<Visual>();
    hull.color = kHull;
    hull.size = {2.4f, 2.0f, 5.0f};
    hull.label = "HELI";
    Object& rotor = Object::create("Rotor", &heli);
    rotor.transform.setLocalPosition({0, 1.2f, 0});
    auto& blades = rotor.addComponent<Visual>();
    blades.color = kRotor;
    blades.size = {7.0f, 0.1f, 0.5f};
    return heli;
}

}  // namespace

void buildGameplayHeli(Object& sceneRoot) {
    ConstructionScope scope;
    Object* screen = sceneRoot.find("GameplayPanel");
    if (!screen) screen = &makeScreen("HeliScreen", 1, &sceneRoot);

    Object& managerObject = Object::create("HeliManager", &sceneRoot);
    auto& heli = managerObject.addComponent<HeliManager>();
    heli.words = word_list::defaultWords();
    heli.Letters = word_list::letterTemplates();

    Object& helicopter = makeHelicopter(sceneRoot);
    heli.Helicopter = &helicopter;
    Object& holder = Object::create("CurrentLetter", &helicopter);
    holder.transform.setLocalPosition({0, -kFlightHeight, 0});
    heli.CurrentLetter = &holder;

    // The tray's resting place is its anchored (0, 0) in this area under the top edge.
    Object& area = makePanel("CollectionLettersArea", *screen, Place::at({0.5f, 1}, {0, -120}, kTraySize));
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

    Object& banner = makePanel("WordComplete", *screen, Place::centre({kBannerHiddenX, 300}, {600, 110}));
    makeImage("Backdrop", banner, Place::fill(), kBannerBack).raycastTarget = false;
    UiText& text = makeText("WordCompleteText", banner, Place::fill(), "", 46, colours::kWhite);
    text.bestFit = true;
    text.bestFitMinSize = 20;
    heli.WordComplete = banner.getComponent<UiRect>();
    heli.WordCompleteText = &text;
}

}  // namespace lr
