/*
 * Turns a wanted lane, or a bear trap to break, into touches on UI buttons, with held_ carrying
 * the pressed button from one call to the next.
 */
#include "app/detail/autopilot_hands.h"

#include "hazards/bear_trap_manager.h"
#include "platform/ui/ui.h"
#include "run/level_manager.h"

namespace lr::autopilot {

namespace {

constexpr int kFramesPerTap = 6;

Object* findDeep(Object* root, std::string_view name) { return root ? root->find(name) : nullptr; }

}  // namespace

void Hands::letGo() {
    if (Object* o = held_.get()) UiInput::release(*o);
    held_ = nullptr;
}

void Hands::steer(int lane, int target) {
    // Releasing uses up the call, so presses land on every second call at most.
    if (held_.get()) {
        letGo();
        return;
    }
    held_ = nullptr;
    if (lane == target) return;
    const LevelManager* run = LevelManager::instance;
    if (!run) return;
    Object* button = (target > lane ? run->RightButton : run->LeftButton).get();
    // A refused press leaves held_ empty, so the next call may try again.
    if (button && UiInput::press(*button) == TapRefusal::None) held_ = button;
}

void Hands::tapTrap() {
    letGo();
    // Five calls only count; the sixth taps.
    if (++sinceTap_ < kFramesPerTap) return;
    sinceTap_ = 0;
    const BearTrapManager* traps = BearTrapManager::instance;
    if (Object* ui = traps ? traps->BreakTrapUI.get() : nullptr)
        if (Object* b = findDeep(ui, "BreakLockButton")) UiInput::tap(*b);
}

}  // namespace lr::autopilot
