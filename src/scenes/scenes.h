#pragma once
// The four scenes of the build, by index. Every value the game leaves to "the scene"
// (speeds, distances, templates, panels, texts, prices) is set by these builders.
namespace lr {

class Engine;

enum SceneIndex : int { kSceneSplash = 0, kSceneMainMenu = 1, kSceneLoading = 2, kSceneGameplay = 3 };

/// Registers the builders of scenes 0 to 3 with the engine.
void registerScenes(Engine& engine);

}  // namespace lr
