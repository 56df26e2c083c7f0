/*
 * Reads the saved car number, activates the body at that place and copies the matching material,
 * renderer and vibration into the player car. The lists run in parallel, so one index serves them
 * all. This happens in awake and can be repeated by name through reflection.
 */
#include "vehicle/vehicle_manager.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "presentation/left_right_move.h"
#include "vehicle/car_catalog.h"
#include "vehicle/player_car.h"

namespace lr {

VehicleManager* VehicleManager::instance = nullptr;

namespace {

// Past the end this gives an empty value, so a list shorter than PlayerCarObjects clears the car's
// field instead of reading out of range.
template <class T>
T elementOr(const std::vector<T>& list, std::size_t i) {
    return i < list.size() ? list[i] : T{};
}

}  // namespace

void VehicleManager::awake() {
    publishInstance(instance, this);
    // At creation, so the car's first frame already dissolves the chosen body in.
    SetCar();
}

void VehicleManager::onDestroy() { unpublishInstance(instance, this); }

void VehicleManager::SetCar() {
    int n = checkedCarNumber("CurrentCar", Prefs::getInt("CurrentCar", 1));
    // With 5 bodies, an n of 7 becomes 1 and k becomes 0, while an n of 5 stays and gives k 4.
    // With no bodies, n also ends as 1 and nothing is activated.
    if (static_cast<std::size_t>(n) > PlayerCarObjects.size()) {
        Log::info("CurrentCar {} has no body among the {} PlayerCarObjects; using car 1", n, PlayerCarObjects.size());
        n = 1;
    }
    const auto k = static_cast<std::size_t>(n - 1);
    // Switching everything off first lets a repeated call change cars without leaving the old body
    // visible.
    for (const Weak<Object>& body : PlayerCarObjects)
        if (Object* o = body.get()) o->setActive(false);
    if (Object* chosen = elementOr(PlayerCarObjects, k).get()) chosen->setActive(true);

    PlayerCar* car = PlayerCarScript.get();
    if (!car) {
        Log::info("PlayerCarScript is Null");
        return;
    }
    car->PlayerCarMaterial = elementOr(PlayerCarDissolveMaterials, k);
    car->PlayerCarMeshRenderer = elementOr(PlayerCarMeshRenderer, k);
    car->carVibration = elementOr(PlayerCarVibration, k);
}

namespace {
// A null material yields an empty name, so positions still match car numbers.
std::vector<std::string> materialNames(const VehicleManager& m) {
    std::vector<std::string> names;
    for (const auto& mat : m.PlayerCarDissolveMaterials) names.push_back(mat ? mat->name : std::string());
    return names;
}
}  // namespace

LR_REFLECT(VehicleManager, &VehicleManager::instance,
           field("PlayerCarScript", &VehicleManager::PlayerCarScript),
           field("PlayerCarObjects", &VehicleManager::PlayerCarObjects),
           property<std::vector<std::string>, VehicleManager>("PlayerCarDissolveMaterials", &materialNames, nullptr),
           field("PlayerCarMeshRenderer", &VehicleManager::PlayerCarMeshRenderer),
           field("PlayerCarVibration", &VehicleManager::PlayerCarVibration),
           op("SetCar", &VehicleManager::SetCar));

}  // namespace lr
