// The police chase: the approach under the car's body, the sideways follow, the catch
// and the respawn, the departure, overlapping sends, and the tank keeping it away.
#include "hazards/police_world.h"

#include "hazards/tank_manager.h"

#include <cmath>

namespace lr::test {
namespace {

// Drives the police manager and its car through whole chases on simulated time, checking position,
// collider and follow flag at chosen moments. A send puts the police car 161 m ahead and takes 1 s
// to bring it to 10.04 m; the timer, counted from the same send, then starts a departure of about
// 2 s that ends with the car hidden. The waits in the tests are sums of these spans plus a small
// margin, so changing one span means working them out again.
class PoliceChaseTest : public PoliceWorld {
protected:
    /// World z of the police car ahead of the player car, metres.
    float lead() { return policeObject().transform.position().z - carPosition().z; }
    // Starts the departure straight away, without waiting for the chase's own timer.
    void sendAway() { police().startRoutine(police().ReturnPoliceCar(0)); }
};

TEST_F(PoliceChaseTest, TheApproachComesInAlongTheRoadAndSwitchesTheColliderOnAtItsEnd) {
    putCarInLane(4);
    policeCar().speed = 0;  // no follow: the lane stays clear
    police().SendPoliceCar();
    Object& p = policeObject();
    EXPECT_TRUE(p.activeSelf());
    // Stops here on a null parent, since the next line dereferences it.
    ASSERT_NE(p.parent(), nullptr);
    EXPECT_EQ(p.parent()->parent(), carObject) << "rides under the car's body";
    EXPECT_FALSE(policeCollider().enabled());
    EXPECT_NEAR(lead(), 161, 0.01f) << "local values are metres along the road";
    EXPECT_NEAR(p.transform.position().y - carPosition().y, -0.855f, 1e-3f);
    EXPECT_NEAR(p.transform.lossyScale().x, 1, 1e-4f);
    // A quaternion and its negative are the same rotation, so the absolute dot product with the
    // identity is 1 for either sign.
    EXPECT_NEAR(std::abs(glm::dot(p.transform.rotation(), Quat(1, 0, 0, 0))), 1, 1e-4f) << "upright";

    advance(0.5);
    EXPECT_GT(lead(), 10.04f);
    EXPECT_LT(lead(), 161.f);
    EXPECT_FALSE(policeCar().doFollowX);
    EXPECT_FALSE(policeCollider().enabled());
    // 1.05 s in all, just past the end of the 1 s approach.
    advance(0.55);
    EXPECT_NEAR(lead(), 10.04f, 0.05f);
    EXPECT_TRUE(policeCar().doFollowX);
    EXPECT_TRUE(policeCollider().enabled());
    advance(2);
    EXPECT_NEAR(lead(), 10.04f, 0.05f) << "keeps its distance as the car drives on";
    // Proves that the car really moved; a constant lead over a standing car would show nothing.
    EXPECT_GT(car().vehicleController.get()->speed(), 10.f);
    EXPECT_NEAR(p.transform.position().x, 0, 1e-3f) << "a lane change of the body does not carry it";
    EXPECT_TRUE(carObject->activeSelf());
}

TEST_F(PoliceChaseTest, TheFollowDriftsIntoThePlayersLaneAndTheCatchRespawnsTheCar) {
    putCarInLane(4);
    run().respawnTime = 2;
    policeCar().speed = 1.2f;  // a fast follow, faster than the scene's
    police().SendPoliceCar();
    advance(1.05);
    const float startX = policeObject().transform.position().x;
    EXPECT_LT(startX, 1.f) << "from the middle of the road";
    advance(0.4);
    const float midX = policeObject().transform.position().x;
    EXPECT_GT(midX, startX);
    EXPECT_LT(midX, 6.f) << "a share of the gap per step, never a jump";
    EXPECT_TRUE(carObject->activeSelf());
    advance(1.5);
    EXPECT_FALSE(carObject->activeSelf()) << "caught in its own lane: the car respawns";
    sendAway();  // what the respawn does
    advance(2.2);
    EXPECT_FALSE(policeObject().activeSelf());
    EXPECT_EQ(policeObject().parent(), nullptr) << "detached at the end of the departure";
    advance(1);
    EXPECT_TRUE(carObject->activeSelf());
    advance(2);
    EXPECT_TRUE(carObject->activeSelf()) << "back on the road, nothing left to catch it";
}

// The scene's chase can be dodged: a car that stays one lane off the middle is caught
// before the chase ends, one in an edge lane outlasts it, the second chase (which
// follows during its approach) included.
TEST_F(PoliceChaseTest, TheScenesChaseCatchesACarLeftOneLaneOffButNotOneInAnEdgeLane) {
    putCarInLane(3);
    run().respawnTime = 2;
    police().SendPoliceCar();
    // The timer counts from the send, so the check comes 1 s into the departure. The car must
    // still be away then, so the catch has to be recent enough that the 2 s respawn has not yet
    // brought it back.
    advance(1 + police().PoliceCarTime);
    EXPECT_FALSE(carObject->activeSelf()) << "left one lane off the middle: caught";
}

TEST_F(PoliceChaseTest, TheScenesChaseNeverReachesACarInAnEdgeLane) {
    putCarInLane(0);
    for (int chase = 0; chase < 2; ++chase) {
        police().SendPoliceCar();
        // 3.5 s past the timer, longer than the departure takes, so the next chase starts with the
        // police car hidden.
        advance(1 + police().PoliceCarTime + 2.5);
        EXPECT_FALSE(policeObject().activeSelf()) << "chase " << chase << " over";
        EXPECT_TRUE(carObject->activeSelf()) << "chase " << chase << ": outlasted in the edge lane";
    }
}

TEST_F(PoliceChaseTest, TheDepartureDropsBackPastTheCarWithoutCatchingIt) {
    putCarInLane(4);
    policeCar().speed = 0;
    police().PoliceCarTime = 2;
    police().SendPoliceCar();
    advance(2.05);
    EXPECT_FALSE(policeCollider().enabled()) << "the way out starts with the collider off";
    putCarInLane(2);  // into the police car's lane as it leaves
    // 3 s after the send and 1 s into the departure: the lead has grown from 10.04 m to over 18 m
    // before the police car drops back.
    advance(0.95);
    EXPECT_GT(lead(), 18.f) << "first up the road";
    advance(0.5);
    EXPECT_LT(lead(), 2.f) << "then back past the car";
    advance(0.6);
    EXPECT_FALSE(policeObject().activeSelf());
    EXPECT_TRUE(carObject->activeSelf()) << "passing through the car's lane caught nothing";
}

TEST_F(PoliceChaseTest, ATimerThatFiresDuringTheApproachEndsItForGood) {
    putCarInLane(4);
    policeCar().speed = 0;
    // Shorter than the 1 s approach, so the departure begins while the police car is still coming
    // in.
    police().PoliceCarTime = 0.5f;
    police().SendPoliceCar();
    // An approach left running would have switched the collider on at about 1 s.
    advance(1.2);
    EXPECT_FALSE(policeCollider().enabled()) << "the approach's end never switched it back on";
    advance(2);
    EXPECT_FALSE(policeObject().activeSelf());
}

TEST_F(PoliceChaseTest, ASecondSendRestartsTheApproachAndTheFirstTimerEndsTheChase) {
    putCarInLane(4);
    policeCar().speed = 0;
    police().PoliceCarTime = 3;
    police().SendPoliceCar();
    advance(1.5);
    EXPECT_TRUE(policeCollider().enabled());
    police().SendPoliceCar();
    EXPECT_NEAR(lead(), 161, 0.01f);
    EXPECT_FALSE(policeCollider().enabled()) << "a new approach, collider off again";
    advance(1.05);
    EXPECT_TRUE(policeCollider().enabled());
    advance(0.55);  // 3.1 s after the first send: its timer has fired
    EXPECT_FALSE(policeCollider().enabled());
    EXPECT_TRUE(policeObject().activeSelf());
    advance(2);  // 5.1 s
    EXPECT_FALSE(policeObject().activeSelf()) << "the first departure ends the chase";
    // The second timer was due at 1.5 + 3 = 4.5 s; by 7.1 s a departure started then would be over
    // too.
    advance(2);
    EXPECT_FALSE(policeObject().activeSelf()) << "the second timer finds nothing to send away";
}

TEST_F(PoliceChaseTest, FromTheSecondChaseOnTheApproachAlreadyFollowsTheLane) {
    putCarInLane(4);
    policeCar().speed = 1.2f;  // a fast follow, faster than the scene's
    // Just past the approach: the follow flag is set at about 1 s, but the follow then has only
    // about 0.1 s to move, too little to catch the car in lane 4.
    police().PoliceCarTime = 1.1f;
    police().SendPoliceCar();
    advance(1.05);
    EXPECT_TRUE(policeCar().doFollowX);
    advance(2.2);
    ASSERT_FALSE(policeObject().activeSelf());
    ASSERT_TRUE(carObject->activeSelf());
    police().SendPoliceCar();
    EXPECT_TRUE(policeCar().doFollowX) << "never cleared between chases";
    const float x0 = policeObject().transform.position().x;
    advance(0.5);
    EXPECT_GT(policeObject().transform.position().x, x0 + 1) << "following during the approach";
}

TEST_F(PoliceChaseTest, TryToHitPlayerStopsTheFollow) {
    putCarInLane(4);
    police().SendPoliceCar();
    advance(1.1);
    policeCar().TryToHitPlayer();
    // Lane 4 is still far off at this point, so a running follow would change x during the next
    // second.
    const float x = policeObject().transform.position().x;
    advance(1);
    EXPECT_NEAR(policeObject().transform.position().x, x, 1e-4f);
}

TEST_F(PoliceChaseTest, ReturningWithNoChaseOutDoesNothing) {
    sendAway();
    advance(2.5);
    EXPECT_FALSE(policeObject().activeSelf());
    // A finished departure leaves the police car without a parent, so the parent it started with
    // shows that none ran.
    EXPECT_EQ(policeObject().parent(), &run().gameObject());
    police().startRoutine(police().ReturnPoliceCar(-1));
    advance(0.1);
    EXPECT_TRUE(Log::contains("ReturnPoliceCar time -1"));
}

TEST_F(PoliceChaseTest, TheTankKeepsThePoliceAwayAndEndsAChaseAtOnce) {
    Object& holder = Object::create("TankManager");
    TankManager& tank = holder.addComponent<TankManager>();
    frames(1);
    putCarInLane(4);
    policeCar().speed = 0;
    // Sets the power flag directly, so no pickup is needed and no end timer is started.
    tank.canShoot = true;
    police().SendPoliceCar();
    EXPECT_FALSE(policeObject().activeSelf()) << "no chase while the tank power is on";
    tank.canShoot = false;
    police().SendPoliceCar();
    advance(1.5);
    sendAway();  // what picking up a tank does
    advance(2.2);
    EXPECT_FALSE(policeObject().activeSelf());
}

}  // namespace
}  // namespace lr::test
