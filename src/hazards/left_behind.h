#pragma once
// A copy made for one pass of the car (a bear trap, a ramp, a dropped letter) that the
// car has left far behind is gone for good: the car never drives back. Nothing else
// removes the ones it never touched, and over an endless run they piled up by the
// thousand, every one of them still walked by the frame, the physics and the draw list.
#include "platform/core/object.h"

namespace lr {

class LeftBehind final : public Component {
public:
    /// Metres behind the player's car past which the object is destroyed; well out of
    /// the camera's sight (it looks from some twenty metres behind the car).
    float distance = 120;

    void update() override;
    std::string_view typeName() const override { return "LeftBehind"; }
};

}  // namespace lr
