/*
 * Places oil patches ahead of the player's car and plays the screen splash. The two jobs meet only
 * through the patch: SendOilTrap draws a lane and copies the template, and a touched copy later
 * calls ShowOilMark on the published instance. start leaves the image hidden at scale zero, the
 * pose the splash grows from.
 */
#include "hazards/oil_trap_manager.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_tweens.h"
#include "vehicle/player_car.h"

namespace lr {

OilTrapManager* OilTrapManager::instance = nullptr;

// Seeded from the world's source, so a run with a fixed seed puts its patches in the
// same lanes.
OilTrapManager::OilTrapManager() : rand(Random::global().nextU64()) {}

void OilTrapManager::awake() { publishInstance(instance, this); }

void OilTrapManager::onDestroy() { unpublishInstance(instance, this); }

void OilTrapManager::start() {
    if (UiImage* splash = OilImageUI.get()) {
        splash->gameObject().setActive(false);
        splash->transform().setLocalScale(Vec3(0));
    }
}

void OilTrapManager::SendOilTrap() {
    SpawnLane = rand.range(0, 5);
    float x = 0;
    // With the default lanes a draw of 1 gives x = -3. If the list held only three lanes, a draw
    // of 4 would fail this test and keep x at 0.
    if (static_cast<std::size_t>(SpawnLane) < possibleXMovements.size()) {
        x = static_cast<float>(possibleXMovements[static_cast<std::size_t>(SpawnLane)]);
    } else {
        Log::info("OilTrapManager possibleXMovements has {} lanes, lane {} missing; x 0 used",
                  possibleXMovements.size(), SpawnLane);
    }
    // Tested after the draw, so a missing template still uses up a random number and updates
    // SpawnLane.
    if (!OilTrapTemplate) {
        Log::info("OilTrapManager OilTrapTemplate is Null");
        return;
    }
    const PlayerCar* car = PlayerCar::instance;
    const float carZ = car ? car->transform().position().z : 0.f;
    Object& patch = OilTrapTemplate(nullptr);
    // A car at z 200 with the default distance gets its patch at z 280; with no car the distance
    // counts from z 0.
    patch.transform.setPosition({x, 0, carZ + DistanceToPlayer});
}

void OilTrapManager::ShowOilMark() {
    UiImage* splash = OilImageUI.get();
    if (!splash) {
        Log::info("OilTrapManager OilImageUI is Null");
        return;
    }
    splash->gameObject().setActive(true);
    Transform& t = splash->transform();
    // The grow and the fade-in share the first 0.5 s, then come 1 s of fade-out and 1 s of
    // shrinking: 0.5 + 1 + 1 = 2.5 s. The shrink follows the fade, so it is not seen, and it
    // returns the image to scale 0 for the next splash.
    tween::sequence(*this)
        .append(tween::scale(*this, t, Vec3(1), 0.5f).ease(Ease::OutBack))
        .join(tween::fade(*this, *splash, 1, 0.5f).ease(Ease::OutBack))
        .append(tween::fade(*this, *splash, 0, 1).ease(Ease::OutBack))
        .append(tween::scale(*this, t, Vec3(0), 1));
}

void OilTrapManager::DisableOilTrap() {
    if (UiImage* splash = OilImageUI.get()) splash->gameObject().setActive(false);
}

LR_REFLECT(OilTrapManager, &OilTrapManager::instance,
           field("possibleXMovements", &OilTrapManager::possibleXMovements),
           field("DistanceToPlayer", &OilTrapManager::DistanceToPlayer),
           field("OilImageUI", &OilTrapManager::OilImageUI),
           field("SpawnLane", &OilTrapManager::SpawnLane),
           property<bool, OilTrapManager>(
               "OilTrapTemplate", [](OilTrapManager& m) { return static_cast<bool>(m.OilTrapTemplate); }, nullptr),
           op("SendOilTrap", &OilTrapManager::SendOilTrap),
           op("ShowOilMark", &OilTrapManager::ShowOilMark),
           op("DisableOilTrap", &OilTrapManager::DisableOilTrap));

}  // namespace lr
