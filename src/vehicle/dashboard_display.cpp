/*
 * Shows the run's figures on screen from the player record that the racing kit announces on spawn.
 * Two paths use that record: a routine rewrites the texts at a fixed interval, while update()
 * slides the bomb bar in or out each frame. Both do nothing until a player is known. The slider's
 * rest position must be recorded before update() first moves it, which is why awake() takes it.
 */
#include "vehicle/dashboard_display.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/kits/racing.h"
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

namespace lr {

namespace {
constexpr double kRefreshSeconds = 0.04;
constexpr float kBombHiddenOffset = 500.f;
// Only for the driver and the developer panel: the dashboard has no class-wide
// reference of its own, and game code reaches it through ShowGameplayButtons.
DashboardDisplay* gReflected = nullptr;
}  // namespace

void DashboardDisplay::awake() {
    publishInstance(gReflected, this);
    if (UiSlider* s = bombSlider.get()) {
        bombRect = s->getComponent<UiRect>();
        if (UiRect* r = bombRect.get()) bombDefPos = r->anchoredPosition;
    }
    startRoutine(Refresh());
}

void DashboardDisplay::onDestroy() { unpublishInstance(gReflected, this); }

// Listens for spawned players and starts the refresh loop afresh. Stopping the routines first
// keeps a loop begun in awake(), or left from an earlier enable, from running beside the new one.
void DashboardDisplay::onEnable() {
    spawned_ = PlayerHandler::playerSpawned().addListener([this](PlayerHandler& p) { player = &p; }, this);
    stopAllRoutines();
    startRoutine(Refresh());
}

void DashboardDisplay::onDisable() {
    PlayerHandler::playerSpawned().removeListener(spawned_);
    spawned_ = 0;
}

Routine DashboardDisplay::Refresh() {
    // The first write comes one interval after the start, not at once.
    co_await waitSeconds(kRefreshSeconds);
    while (true) {
        writeTexts();
        co_await waitSeconds(kRefreshSeconds);
    }
}

void DashboardDisplay::writeTexts() {
    const PlayerHandler* p = player.get();
    if (!p) return;
    // Runs all run long: the texts format on the stack and change only when a figure does.
    auto put = [](const Weak<UiText>& text, double value, int decimals) {
        if (UiText* t = text.get()) t->setFixed(value, decimals);
    };
    put(score, p->score(), 0);
    put(speed, p->speed(), 0);
    put(distance, p->distance(), 2);
    put(highSpeed, p->highSpeed(), 1);
    put(oppositeDirection, p->oppositeDirection(), 1);
    put(timeLeft, p->timeLeft(), 1);
    if (UiText* t = combo.get()) t->setNumber(p->combo());
    // Dividing by 100 maps a health of 40 to a slider value of 0.4.
    if (RacingKit::gameMode == RacingKit::kModeBomb)
        if (UiSlider* s = bombSlider.get()) s->setValue(p->bombHealth() / 100.f);
}

void DashboardDisplay::update() {
    const PlayerHandler* p = player.get();
    if (!p) return;
    UiSlider* s = bombSlider.get();
    if (!s) return;
    const bool bombMode = RacingKit::gameMode == RacingKit::kModeBomb;
    // Switches the object only when its state and the mode differ, not every frame.
    if (s->gameObject().activeSelf() != bombMode) s->gameObject().setActive(bombMode);
    if (UiRect* r = bombRect.get()) {
        // Hidden means 500 units to the left of the rest position.
        const Vec2 target = p->bombTriggered() ? bombDefPos : bombDefPos - Vec2(kBombHiddenOffset, 0);
        // Each frame closes a share of the remaining gap: at 0.02 s the share is 0.1, so a gap of
        // 500 shrinks by 50. The clamp makes frames of 0.2 s or longer land on the target instead
        // of passing it.
        const float f = std::clamp(Time::deltaTime() * 5.f, 0.f, 1.f);
        r->anchoredPosition += (target - r->anchoredPosition) * f;
    }
}

void DashboardDisplay::ShowGameplayButtons() {
    Log::write("ShowGameplayButtonsCalled");
    if (UiImage* panel = GameplayButtons.get())
        tween::scale(*this, panel->transform(), Vec3(1, 1, 1), 0.5f);
    else
        Log::write("GameplayButtons is Null");
}

LR_REFLECT(DashboardDisplay, &gReflected,
           field("GameplayButtons", &DashboardDisplay::GameplayButtons),
           field("player", &DashboardDisplay::player),
           field("score", &DashboardDisplay::score),
           field("speed", &DashboardDisplay::speed),
           field("distance", &DashboardDisplay::distance),
           field("highSpeed", &DashboardDisplay::highSpeed),
           field("oppositeDirection", &DashboardDisplay::oppositeDirection),
           field("timeLeft", &DashboardDisplay::timeLeft),
           field("combo", &DashboardDisplay::combo),
           field("bombSlider", &DashboardDisplay::bombSlider),
           field("bombRect", &DashboardDisplay::bombRect),
           field("bombDefPos", &DashboardDisplay::bombDefPos),
           op("ShowGameplayButtons", &DashboardDisplay::ShowGameplayButtons));

}  // namespace lr
