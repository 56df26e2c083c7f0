#pragma once
// The buttons a player could tap right now, and the screen's way back among them.
#include "platform/core/object.h"

#include <string>
#include <vector>

namespace lr {

struct ReachableButton {
    Object* object = nullptr;
    std::string path;
    Vec4 rect{0.f};  // x, y, w, h in reference units, top-left origin, y down
};

/// Every button of the current engine whose centre a tap would reach and that would take
/// it now (not covered by a pop-up, not disabled), in creation order.
std::vector<ReachableButton> reachableButtons();

/// The reachable back, close, resume or pause button, the newest first (a pop-up is
/// made after the panel it sits on); null when the screen has none.
Object* backTarget();

/// Taps backTarget() as a finger would; false when there was nothing to go back with.
bool pressBack();

/// Makes each Back key press of the current engine call pressBack(); the listener lives
/// as long as the engine.
void installBackKey();

}  // namespace lr
