#pragma once
// What the gameplay scene's builder made, handed to each of the run's parts so they wire
// to it directly instead of searching the scene for names. A part checks the pieces it
// uses as it is built: a scene that lacks one fails to start with the part and the piece
// named, rather than running with a stand-in or a link left empty.
#include <stdexcept>
#include <string>

namespace lr {

class Camera;
class CarCamera;
class DashboardDisplay;
class LevelManager;
class Light;
class Object;
class PlayerCar;
class SoundManager;
class TrafficPool;
class UiButton;

/// What buildGameplayControls made.
struct GameplayControls {
    /// The run's sound manager (its object a child of the controls' canvas until the
    /// scene moves it).
    SoundManager* sound = nullptr;
    /// The lane buttons ("RightButton", "LeftButton").
    UiButton* rightButton = nullptr;
    UiButton* leftButton = nullptr;
    DashboardDisplay* dashboard = nullptr;
};

/// The gameplay scene's pieces the run's parts build on. Test scenes fill in only what
/// the part under test uses.
struct GameplayParts {
    /// The scene root ("Gameplay"): the parts put their own objects under it.
    Object* root = nullptr;
    LevelManager* level = nullptr;
    /// The car object ("PlayerCar") and its controller.
    Object* car = nullptr;
    PlayerCar* playerCar = nullptr;
    Light* sun = nullptr;
    /// The camera ("MainCamera") and the follow behaviour on the same object.
    Camera* camera = nullptr;
    CarCamera* carCamera = nullptr;
    TrafficPool* traffic = nullptr;
    /// The spawn schedule's object ("SpawnerManager", inactive until the run shows it).
    Object* spawner = nullptr;
    /// The in-run screen ("GameplayPanel") and the controls on it.
    Object* panel = nullptr;
    GameplayControls controls;
};

/// `piece`, which `part` cannot be built without; throws std::logic_error naming both
/// when the scene has none.
template <class T>
T& need(T* piece, const char* part, const char* what) {
    if (!piece) throw std::logic_error(std::string(part) + ": the scene has no " + what);
    return *piece;
}

}  // namespace lr
