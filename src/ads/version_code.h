#pragma once
// The analytics reporter: every event the game sends goes through here. Event names
// carry the app's version times ten ("MainMenu_V13" for version 1.3). Sending never
// fails towards the caller; the once-only events are remembered in the saved store.
#include "platform/core/engine.h"

#include <string>
#include <string_view>

namespace lr {

class VersionCode final : public Component {
public:
    static VersionCode* instance;

    /// The version string as a number, times ten; 0 when the version does not parse.
    float _CurrentVersionCode = 0;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void Splash(int count);
    void MainMenu();
    void ModeScreen();
    void LevelScreen();
    void LevelClicked();
    void Play();
    void GamePlayStart();
    void ClassicLevelStart(int p_value);
    void ClassicLevelEnd(int p_value);
    void Endless(int p_value);
    void TimeLevelStart(int p_value);
    void TimeLevelEnd(int p_value);
    void Restart();
    void Home();
    void Pause();
    void Setting();
    void Store();
    void Exit();
    void TutorialStart() {}
    void TutorialEnd() {}

    /// "_V" and the version suffix, e.g. "_V10".
    std::string versionSuffix() const;

    std::string_view typeName() const override { return "VersionCode"; }

    /// Tests only: the version text read at start instead of Application::version();
    /// empty text restores the build's version.
    static void overrideVersionForTests(std::string version);

private:
    void design(std::string_view name);
    void onceOnly(const char* flag, std::string_view name);
    void progression(bool complete, std::string_view name, std::string_view partPrefix, int p);
};

/// The version text times ten, in float ("1.3" -> 13); false when the text is not a
/// finite decimal number (out is then left alone).
bool parseVersionTimesTen(std::string_view version, float& out);
/// A float in its shortest round-trip text, without trailing zeros ("13", "12.5").
std::string shortestFloatText(float f);

}  // namespace lr
