/*
 * Cuts each pulse to the allowed length, records it in state shared by the whole process, then
 * passes it to the motor if one is set.
 */
#include "platform/services/vibration.h"

#include <algorithm>

namespace lr {
namespace {

struct VibrationState {
    std::function<void(int)> motor;
    long long count = 0;
    int last = 0;
};

VibrationState& state() {
    static VibrationState s;
    return s;
}

}  // namespace

void Vibration::vibrate(int milliseconds) {
    // A refused pulse leaves both count and last as they were.
    if (milliseconds <= 0) return;
    VibrationState& v = state();
    v.last = std::min(milliseconds, kMaxMilliseconds);
    ++v.count;
    if (v.motor) v.motor(v.last);
}

void Vibration::setMotor(std::function<void(int)> motor) { state().motor = std::move(motor); }

long long Vibration::count() { return state().count; }

int Vibration::lastMilliseconds() { return state().last; }

}  // namespace lr
