/*
 * Counts down from five seconds in scaled time while decreaseTimer is set, rewriting the label on
 * each update.
 */
#include "menus/time_counter.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace lr {

namespace {
constexpr float kCountSeconds = 5;
}

void TimeCounter::StartTimer() {
    timeLeft = kCountSeconds;
    decreaseTimer = true;
}

void TimeCounter::onEnable() { StartTimer(); }

void TimeCounter::update() {
    if (!decreaseTimer) return;
    timeLeft -= Time::deltaTime();
    UiText* t = timerText.get();
    if (t) t->setFixed(timeLeft, 0);
    if (timeLeft <= 0) {
        decreaseTimer = false;
        // The last frame can overshoot: 0.01 s left minus a 0.016 s frame is negative, so zero is
        // written outright.
        if (t) t->setText("0");
    }
}

LR_REFLECT(TimeCounter, nullptr,
           field("timeLeft", &TimeCounter::timeLeft),
           field("decreaseTimer", &TimeCounter::decreaseTimer),
           field("timerText", &TimeCounter::timerText),
           op("StartTimer", &TimeCounter::StartTimer));

}  // namespace lr
