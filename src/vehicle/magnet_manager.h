#pragma once
// The magnet power: switches on the car's coin-attracting volume for magnetTime
// seconds of scaled time. Starts the magnet pool's cycle on its first frame.
#include "platform/core/object.h"

namespace lr {

class PickablePoolingManager;

class MagnetManager final : public Component {
public:
    static MagnetManager* instance;

    Weak<PickablePoolingManager> MagnetPickablePoolingManager;
    /// Seconds of scaled time one magnet lasts (scene value).
    float magnetTime = 8;
    /// Set by every magnet power; never cleared.
    bool isMagnet = false;

    /// Magnet on now, off after magnetTime (each call has its own end: the first ends it).
    void GiveMagnerPowers();
    /// Magnet on with no end.
    void GiveMagnerPowersPermanent();

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "MagnetManager"; }

private:
    Routine magnetEnd(float seconds);
    static void setMagnetOn(bool on);
};

}  // namespace lr
