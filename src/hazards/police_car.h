#pragma once
// The police car of a chase: it rides under the player car's body, follows the car's
// lane sideways in the physics step while `doFollowX` is set, and a "Player" collider
// entering its trigger costs the player a respawn. PoliceCarManager sends it in and
// away.
//
// Frames: the car's body is authored rotated and scaled (its children live in model
// units), so the police car does not hang on the body directly but on a mount, a
// child of the body re-pinned every step and frame to the road's axes in metres and
// to the road's centre line. The police car's local position is then metres from the
// road's centre (x), below the car (y) and ahead of it (z): it rides in front, in
// view of the camera, keeps its distance along the road, and its x is its own, moved
// only by the follow.
#include "platform/core/object.h"

#include <string_view>

namespace lr {

class Collider;

class PoliceCar final : public Component {
public:
    static PoliceCar* instance;
    /// World x the mount holds the police car's frame to: the middle of the road.
    static constexpr float kRoadCentreX = 0;

    /// False on the first frame; set when an approach ends. While set, each physics
    /// step moves the police car toward the player car's world x.
    bool doFollowX = false;
    /// Per second: the share of the sideways gap closed in one step is step x speed
    /// (at most all of it).
    float speed = 1.2f;

    /// Stops the sideways follow (a handler of the police car's model).
    void TryToHitPlayer();

    /// The collider on the first child on or off; logs when there is none.
    void setColliderEnabled(bool on);
    /// The mount under body that the chase rides in; made at first use and kept while
    /// body lives.
    Object& mountUnder(Object& body);

    /// After the player car's own steps, so the follow reads this step's lane position.
    int executionPriority() const override { return 100; }
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDestroy() override;
    void onTriggerEnter(Collider& other) override;
    std::string_view typeName() const override { return "PoliceCar"; }

private:
    void pinMount();
    Weak<Object> mount_;
};

}  // namespace lr
