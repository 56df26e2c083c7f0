#pragma once
// Shows the body of the car chosen in the garage and hands its dissolve material,
// renderer and vibration to the player car, before the car's first frame.
#include "platform/core/object.h"

#include <memory>
#include <vector>

namespace lr {

class LeftRightMove;
class Material;
class PlayerCar;
class Visual;

class VehicleManager final : public Component {
public:
    static VehicleManager* instance;

    Weak<PlayerCar> PlayerCarScript;
    // Indexed by car number - 1, in the garage's order.
    std::vector<Weak<Object>> PlayerCarObjects;
    std::vector<std::shared_ptr<Material>> PlayerCarDissolveMaterials;
    std::vector<Weak<Visual>> PlayerCarMeshRenderer;
    std::vector<Weak<LeftRightMove>> PlayerCarVibration;

    /// Shows the body of "CurrentCar" (default 1; a number without a body shows car 1,
    /// logged) and gives the car that body's material, renderer and vibration.
    void SetCar();

    void awake() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "VehicleManager"; }
};

}  // namespace lr
