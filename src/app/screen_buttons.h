#pragma once
// The buttons a finger could reach right now, touches delivered where a finger lands,
// and the screen's way back among them.
#include "platform/core/object.h"

#include <string>
#include <string_view>
#include <vector>

namespace lr {

struct ReachableButton {
    Object* object = nullptr;
    std::string path;
    /// The button's own text, else its first text child's; empty when it has none.
    std::string text;
    Vec4 rect{0.f};  // x, y, w, h in reference units, top-left origin, y down
    /// Where a finger presses it: the centre of its on-screen part when that takes the
    /// touch, else the middle of the widest part nothing covers.
    Vec2 point{0.f};
};

/// Every button of the current engine of which some point of its rect would take a
/// touch now (on screen, not covered, not disabled), topmost first: the order the
/// hit test meets them.
std::vector<ReachableButton> reachableButtons();

enum class TouchRefusal { None, Covered, Offscreen, NotInteractable, Inactive };

/// "covered", "offscreen", "notInteractable", "inactive" ("" for None).
std::string_view touchRefusalName(TouchRefusal r);

/// What a touch did: the button that took it, or why it was refused.
struct TouchResult {
    TouchRefusal refusal = TouchRefusal::None;
    Object* hit = nullptr;   // the widget that took the touch
    std::string hitPath;
    std::string by;          // refused: the path of what the finger met instead ("" if nothing)
    std::string message;     // refused: why, naming the object
    Vec2 point{0.f};         // where the finger went down (reference units)
    bool ok() const { return refusal == TouchRefusal::None; }
};

/// Presses and releases where a finger would to reach the object (its on-screen
/// centre, or its reachable point when the centre is covered), through the hit test.
TouchResult touchObject(Object& o);
/// Presses and releases at a point of the reference screen, through the hit test.
TouchResult touchPoint(Vec2 p);

/// The reachable back, close, resume or pause button, the newest first (a pop-up is
/// made after the panel it sits on); null when the screen has none.
Object* backTarget();

/// Taps backTarget() as a finger would; false when there was nothing to go back with.
bool pressBack();

/// Makes each Back key press of the current engine call pressBack(); the listener lives
/// as long as the engine.
void installBackKey();

}  // namespace lr
