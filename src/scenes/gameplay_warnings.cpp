#include "scenes/gameplay_warnings.h"

#include "presentation/hazard_warnings.h"
#include "scenes/scene_widgets.h"
#include "scenes/warning_sounds.h"

#include <string>

namespace lr {

using namespace scene;

namespace {

constexpr Rgba kPoliceNavy{0.08f, 0.14f, 0.55f, 0.95f};
constexpr Rgba kLampRed{0.95f, 0.15f, 0.15f, 1};
constexpr Rgba kLampBlue{0.25f, 0.5f, 1, 1};
constexpr Rgba kHazardYellow{1, 0.8f, 0.1f, 0.97f};
constexpr Rgba kHazardBlack{0.06f, 0.06f, 0.06f, 1};
constexpr Rgba kRescueOrange{0.95f, 0.45f, 0.08f, 0.97f};

// The signs keep off the road ahead, where the hazard itself shows: the police car's and
// the train's (both come from ahead) sit in the top corners over the verges, under the
// top bar; the helicopter's (it comes from behind) low, over the lane buttons' inner ends.
constexpr Vec2 kTopSignSize{340, 140};
constexpr Vec2 kTopSignAt{190, -640};
constexpr Vec2 kHeliSignSize{440, 150};
constexpr float kHeliFromBottom = 420;
constexpr float kLampWidth = 24;

// A card with a lamp of `edge` colour down each side and the hazard's name.
Object& makeSign(const std::string& name, Object& screen, const Place& place, Rgba face, Rgba edge, Rgba ink,
                 const std::string& text) {
    UiImage& card = makeImage(name, screen, place, face);
    card.raycastTarget = false;
    Object& o = card.gameObject();
    for (float side : {0.f, 1.f})
        makeImage("Lamp", o, Place{{side, 0}, {side, 1}, {(side == 0 ? 1 : -1) * kLampWidth, 0}, {kLampWidth, -16}},
                  edge)
            .raycastTarget = false;
    UiText& label = makeText("Label", o, Place{{0, 0}, {1, 1}, {0, 0}, {-4 * kLampWidth, -16}}, text, 48, ink);
    label.bestFit = true;
    label.bestFitMinSize = 28;
    decorateCard(card);
    o.setActive(false);
    return o;
}

}  // namespace

HazardWarnings& buildGameplayWarnings(const GameplayParts& parts) {
    ConstructionScope scope;
    Object& screen = need(parts.panel, "buildGameplayWarnings", "GameplayPanel");
    Object& o = Object::create("HazardWarnings", &need(parts.root, "buildGameplayWarnings", "scene root"));
    auto& warnings = o.addComponent<HazardWarnings>();
    warnings.of(ScheduledHazard::PoliceCar).sign =
        &makeSign("PoliceWarningSign", screen, Place::at({0, 1}, kTopSignAt, kTopSignSize), kPoliceNavy, kLampRed,
                  colours::kWhite, "POLICE\nAHEAD!");
    warnings.of(ScheduledHazard::Train).sign =
        &makeSign("TrainWarningSign", screen, Place::at({1, 1}, {-kTopSignAt.x, kTopSignAt.y}, kTopSignSize),
                  kHazardYellow, kHazardBlack, colours::kInk, "TRAIN\nAHEAD!");
    warnings.of(ScheduledHazard::Helicopter).sign =
        &makeSign("HeliWarningSign", screen, Place::at({0.5f, 0}, {0, kHeliFromBottom}, kHeliSignSize),
                  kRescueOrange, kHazardBlack, colours::kInk, "HELICOPTER\nBEHIND!");
    const WarningClips& clips = warningClips();
    warnings.of(ScheduledHazard::PoliceCar).sound = clips.siren;
    warnings.of(ScheduledHazard::Train).sound = clips.horn;
    warnings.of(ScheduledHazard::Helicopter).sound = clips.rotor;
    return warnings;
}

}  // namespace lr
