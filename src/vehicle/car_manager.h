#pragma once
// Shows one two-wheeled model (body, tyres, forks) by the saved "CurrentBike" and plays
// its engine sound.
#include "platform/audio/audio.h"
#include "platform/core/object.h"

#include <vector>

namespace lr {

class CarManager final : public Component {
public:
    static CarManager* instance;

    // Parallel lists, indexed by bike number - 1.
    std::vector<Weak<Object>> BikeBody;
    std::vector<Weak<Object>> FrontTyre;
    std::vector<Weak<Object>> BackTyre;
    std::vector<Weak<Object>> FrontFork;
    std::vector<Weak<Object>> BackFork;
    std::vector<ClipRef> BikeSounds;
    Weak<AudioSource> engineSound;
    /// The shown bike number, read from "CurrentBike" (default 1) on the first frame.
    int currentbike = 1;

    /// Shows only bike `currentbike` and starts its engine sound; a saved number without
    /// a body is logged and bike 1 is shown.
    void SetBikes();

    void awake() override;
    void start() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "CarManager"; }
};

}  // namespace lr
