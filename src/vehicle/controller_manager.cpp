/*
 * Turns keys, swipes and button calls into lane changes and a heading for the car. Keys and swipes
 * do not move the car themselves: they press and release the on-screen button images. IncreaseX
 * and DecreaseX both end in press(), which makes the first lane change at once and sets the held
 * flags. fixedUpdate() then reads those flags to time the repeats and to ease the heading.
 */
#include "vehicle/controller_manager.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/ui/key_input.h"

#include <algorithm>
#include <cmath>

#include "vehicle/player_car.h"

namespace lr {

ControllerManager* ControllerManager::instance = nullptr;

// The floor term wraps the difference into 0..360, also when it starts negative, and a turn above
// 180 becomes the shorter one the other way. From 10 to 345 the difference 335 becomes -25, so t =
// 0.2 gives 5. The result itself is not wrapped and may leave 0..360.
float easeAngle(float a, float b, float t) {
    float d = (b - a) - std::floor((b - a) / 360.f) * 360.f;
    d = std::clamp(d, 0.f, 360.f);
    if (d > 180.f) d -= 360.f;
    return a + d * std::clamp(t, 0.f, 1.f);
}

namespace {
void showSprite(const Weak<UiImage>& image, const std::string& sprite) {
    if (UiImage* img = image.get()) img->sprite = sprite;
}
}  // namespace

void ControllerManager::awake() {
    publishInstance(instance, this);
    // A key is the finger on the on-screen button: it goes through the button, so every
    // handler bound to it runs and a button that takes no touch ignores the key too.
    keys_ = KeyInput::onKey(
        [this](Key key, bool down) {
            if (key != Key::Left && key != Key::Right) return;
            const Weak<UiImage>& image = key == Key::Right ? RightOwn : LeftOwn;
            UiImage* img = image.get();
            if (!img) return;
            if (down)
                UiInput::press(img->gameObject());
            else
                UiInput::release(img->gameObject());
        },
        this);
    // A swipe on the road is a tap of its side's lane button, through the button as a
    // key is: it moves nothing while the button is hidden or takes no touch (before the
    // run, or the tutorial's other prompt), and the tutorial's handlers hear it.
    pointer_ = UiInput::onPointer([this](PointerPhase phase, Vec2 p) { swipe(phase, p); }, this);
}

// Down only arms the gesture; Move reports a side as soon as the swipe qualifies, and Up gives it
// a last chance. LaneSwipe stops tracking once it has reported, so one touch taps a button at most
// once.
void ControllerManager::swipe(PointerPhase phase, Vec2 p) {
    const double now = Engine::current().unscaledTime();
    LaneSwipe::Side side = LaneSwipe::Side::None;
    switch (phase) {
        case PointerPhase::Down:
            // A touch some widget took (a button, a panel over the road) is that widget's.
            swipe_.down(p, now, UiInput::hitTest(p).target == nullptr);
            return;
        case PointerPhase::Move: side = swipe_.move(p, now); break;
        case PointerPhase::Up: side = swipe_.up(p, now); break;
    }
    if (side == LaneSwipe::Side::None) return;
    UiImage* img = (side == LaneSwipe::Side::Right ? RightOwn : LeftOwn).get();
    if (!img) return;
    Object& button = img->gameObject();
    // Press and release come in the same call, so a swipe builds up no hold time for the repeat. A
    // refused press gets no release.
    if (UiInput::press(button) == TapRefusal::None) UiInput::release(button);
}

// Overwrites whatever value the gate had before, so opening it has to happen after this call.
void ControllerManager::start() { canUseControls = false; }

// Both listeners capture this object, so they must be removed before it goes away.
void ControllerManager::onDestroy() {
    KeyInput::remove(keys_);
    UiInput::removePointerListener(pointer_);
    unpublishInstance(instance, this);
}

// The gate is tested first: while it is closed, a call changes neither the held flag, the car nor
// the picture.
void ControllerManager::press(bool right, bool can) {
    if (!canUseControls) return;
    bool& held = right ? IncresingX : DecreasingX;
    const Weak<UiImage>& image = right ? RightOwn : LeftOwn;
    held = can;
    if (can) {
        if (PlayerCar* c = playerCar.get()) right ? c->IncreaseX() : c->DecreaseX();
        showSprite(image, right ? BTN_NextPressed : BTN_PreviousPressed);
    } else {
        showSprite(image, right ? BTN_Next : BTN_Previous);
    }
}

void ControllerManager::IncreaseX(bool can) { press(true, can); }

void ControllerManager::DecreaseX(bool can) { press(false, can); }

// Hold times grow by one physics step while the flag is set and drop to 0 on the first step
// without it, so each new hold waits the full PressedTime again.
void ControllerManager::fixedUpdate() {
    const float step = Time::deltaTime();
    rightPressed = IncresingX ? rightPressed + step : 0.f;
    leftPressed = DecreasingX ? leftPressed + step : 0.f;
    // Also keeps the divisions below from a zero or negative rate.
    if (fireRate > 0) {
        const float now = Time::time();
        if (rightPressed > PressedTime && now >= nextTimeTochangeLane) {
            // With a rate of 11 the next repeat is due about 0.09 s later. If both buttons are
            // past PressedTime, right is tested first and takes the turn, and the moved deadline
            // then stops left in the same step.
            nextTimeTochangeLane = now + 1.f / fireRate;
            if (PlayerCar* c = playerCar.get()) c->IncreaseX();
        }
        if (leftPressed > PressedTime && now >= nextTimeTochangeLane) {
            nextTimeTochangeLane = now + 1.f / fireRate;
            if (PlayerCar* c = playerCar.get()) c->DecreaseX();
        }
    }
    heading(step);
}

void ControllerManager::heading(float step) {
    PlayerCar* car = playerCar.get();
    if (!car) return;
    // The share of the remaining angle covered in this step: 0.2 for a 0.02 s step, and all of it
    // from 0.1 s up.
    const float t = step * 10.f;
    auto toward = [&](const Vec3& target) {
        // The ease continues from currentAngle, not from the car's own rotation, so a rotation set
        // elsewhere is overwritten on the next step.
        for (int i = 0; i < 3; ++i) currentAngle[i] = easeAngle(currentAngle[i], target[i], t);
        car->transform().setEulerAngles(currentAngle);
    };
    // With both buttons held, both eases run, right and then left, each from where the last one
    // ended.
    if (IncresingX) toward(rightTargetAngle);
    if (DecreasingX) toward(leftTargetAngle);
    // At rest only the roll goes back to 0. With the default targets the yaw starts at 0 and takes
    // the short way to 345, through -3 after a 0.02 s step.
    if (!IncresingX && !DecreasingX) toward({leftTargetAngle.x, leftTargetAngle.y, 0.f});
}

// This and the commands below go straight to the car: they do not look at canUseControls and leave
// the held flags and button pictures alone.
void ControllerManager::MoveRight() {
    if (PlayerCar* c = playerCar.get()) c->MoveRight();
}

void ControllerManager::MoveLeft() {
    if (PlayerCar* c = playerCar.get()) c->MoveLeft();
}

void ControllerManager::Fly() {
    if (PlayerCar* c = playerCar.get()) c->Fly(10);
}

void ControllerManager::UFO() {
    if (PlayerCar* c = playerCar.get()) c->UFO(10);
}

void ControllerManager::FireTruck() {
    if (PlayerCar* c = playerCar.get()) c->FireTruck(10);
}

void ControllerManager::RamBody() {
    if (PlayerCar* c = playerCar.get()) c->RamBody(10);
}


LR_REFLECT(ControllerManager, &ControllerManager::instance,
           field("RightOwn", &ControllerManager::RightOwn),
           field("LeftOwn", &ControllerManager::LeftOwn),
           field("BTN_Next", &ControllerManager::BTN_Next),
           field("BTN_NextPressed", &ControllerManager::BTN_NextPressed),
           field("BTN_Previous", &ControllerManager::BTN_Previous),
           field("BTN_PreviousPressed", &ControllerManager::BTN_PreviousPressed),
           field("canUseControls", &ControllerManager::canUseControls),
           field("IncresingX", &ControllerManager::IncresingX),
           field("DecreasingX", &ControllerManager::DecreasingX),
           field("rightPressed", &ControllerManager::rightPressed),
           field("leftPressed", &ControllerManager::leftPressed),
           field("PressedTime", &ControllerManager::PressedTime),
           field("fireRate", &ControllerManager::fireRate),
           field("nextTimeTochangeLane", &ControllerManager::nextTimeTochangeLane),
           field("currentAngle", &ControllerManager::currentAngle),
           field("rightTargetAngle", &ControllerManager::rightTargetAngle),
           field("leftTargetAngle", &ControllerManager::leftTargetAngle),
           field("playerCar", &ControllerManager::playerCar),
           op("IncreaseX", &ControllerManager::IncreaseX),
           op("DecreaseX", &ControllerManager::DecreaseX),
           op("MoveRight", &ControllerManager::MoveRight),
           op("MoveLeft", &ControllerManager::MoveLeft),
           op("Fly", &ControllerManager::Fly),
           op("UFO", &ControllerManager::UFO),
           op("FireTruck", &ControllerManager::FireTruck),
           op("RamBody", &ControllerManager::RamBody));

}  // namespace lr
