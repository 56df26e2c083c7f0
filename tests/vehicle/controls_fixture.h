#pragma once
// The run's controls built on a screen of their own, as the gameplay scene builds them.
#include "platform/audio/audio.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "scenes/gameplay_controls.h"
#include "scenes/scene_widgets.h"
#include "shell/sound_manager.h"
#include "support/world.h"
#include "vehicle/controller_manager.h"
#include "vehicle/dashboard_display.h"
#include "vehicle/show_gameplay_buttons.h"

#include <stdexcept>

namespace lr::test {

/// The component of o; throws (failing the test) when o has none.
template <class T>
T& part(const Object& o) {
    T* p = o.getComponent<T>();
    if (!p) throw std::runtime_error("the object " + std::string(o.name) + " lacks a component the test needs");
    return *p;
}

class ControlsTest : public WorldTest {
protected:
    ControlsTest() {
        Prefs::resetForTests();
        AudioBackend::reset();
        SoundManager::clearEffectRecord();
        engine.registerScene(3, "Controls", [this] {
            Object& root = Object::create("Gameplay");
            canvas = &scene::makeScreen("Canvas", 0, &root);
            buildGameplayControls(*canvas);
        });
        engine.loadSceneImmediate(3);
        frames(1);
    }
    ~ControlsTest() override {
        Prefs::resetForTests();
        AudioBackend::reset();
    }

    ControllerManager& controls() {
        if (!ControllerManager::instance) throw std::runtime_error("no ControllerManager");
        return *ControllerManager::instance;
    }
    Object& named(const char* name) {
        Object* o = canvas ? canvas->find(name) : nullptr;
        if (!o) throw std::runtime_error(std::string("no object ") + name);
        return *o;
    }
    Object& right() { return named("RightButton"); }
    Object& left() { return named("LeftButton"); }
    std::string sprite(Object& o) { return part<UiImage>(o).sprite; }
    /// What the count-down's end does: the panel grows and the gate opens.
    void startRun() {
        if (ShowGameplayButtons::instance) ShowGameplayButtons::instance->DoShowGameplayButtons();
        controls().canUseControls = true;
        advance(0.6);
    }

    Object* canvas = nullptr;
};

}  // namespace lr::test
