#include "app/detail/autopilot_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lr::autopilot {
namespace {

RoadView roadAt(int lane) {
    RoadView r;
    r.carOnRoad = true;
    r.lane = r.bodyLane = lane;
    r.speedKmh = 100;
    return r;
}

Thing at(ThingKind kind, int lane, float ahead, float speedKmh = 0) {
    return {kind, lane, ahead, speedKmh, xOfLane(lane)};
}

TEST(AutopilotChoiceTest, ThePoliceCarShutsTheLanesItOverlapsAndPushesTheCarAway) {
    // Drifted halfway between lanes 2 and 3: both are out, and the car in lane 3 heads
    // for the far edge rather than crossing it.
    RoadView r = roadAt(3);
    r.things.push_back({ThingKind::Police, 3, 10, 0, 1.5f});
    const LaneScores s = scoreLanes(r, {});
    EXPECT_LT(s.score[2], -1000);
    EXPECT_LT(s.score[3], -1000);
    EXPECT_LT(s.score[0], -1000) << "the way to lane 0 crosses the police car";
    EXPECT_EQ(chooseLane(r, {}), 4);

    RoadView centre = roadAt(2);
    centre.things.push_back({ThingKind::Police, 2, 10, 0, 0});
    const int out = chooseLane(centre, {});
    EXPECT_NE(out, 2) << "leaves the police car's lane";

    // Cornered in the edge lane, with traffic ahead there: it stays rather than cross.
    RoadView edge = roadAt(0);
    edge.things.push_back({ThingKind::Police, 1, 10, 0, -4.f});
    edge.things.push_back(at(ThingKind::Traffic, 0, 14, 40));
    EXPECT_EQ(chooseLane(edge, {}), 0);
}

TEST(AutopilotChoiceTest, ANoCoinsRunDodgesCoinsAndTheMagnetButNeverIntoTraffic) {
    Wants noCoins;
    noCoins.noCoins = true;
    for (ThingKind kind : {ThingKind::Coin, ThingKind::Magnet}) {
        RoadView r = roadAt(2);
        r.things.push_back(at(kind, 2, 20));
        EXPECT_NE(chooseLane(r, noCoins), 2) << static_cast<int>(kind);
        EXPECT_EQ(chooseLane(r, {}), 2) << "any other run drives on";
    }
    // Coins ahead in the car's lane, slow traffic close in both lanes beside it.
    RoadView r = roadAt(2);
    r.things.push_back(at(ThingKind::Coin, 2, 8));
    for (int lane : {0, 1, 3, 4}) r.things.push_back(at(ThingKind::Traffic, lane, 12, 40));
    EXPECT_EQ(chooseLane(r, noCoins), 2) << "a coin is taken rather than a crash";
}

// Lanes by world x round half away from zero, as the library's rounding does, on both
// sides of the road and at the half-way points between lanes; far off the road they clamp.
TEST(AutopilotChoiceTest, LaneOfXRoundsHalfWaysAwayFromTheMiddle) {
    const struct {
        float x;
        int lane;
    } cases[] = {
        {0.f, 2},     {-0.f, 2},       {1.49f, 2},       {1.5f, 3},    {-1.5f, 1},        {-1.49f, 2},
        {4.5f, 4},    {-4.5f, 0},      {4.4999995f, 3},  {3.f, 3},     {-3.f, 1},         {0.74999994f, 2},
        {1e7f, 4},    {-1e7f, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(laneOfX(c.x), c.lane) << "x " << c.x;
        EXPECT_EQ(laneOfX(c.x), std::clamp(static_cast<int>(std::lround(c.x / 3)) + 2, 0, kLanes - 1)) << "x " << c.x;
    }
    for (float x = -9.f; x <= 9.f; x += 0.0625f)
        EXPECT_EQ(laneOfX(x), std::clamp(static_cast<int>(std::lround(x / 3)) + 2, 0, kLanes - 1)) << "x " << x;
}

}  // namespace
}  // namespace lr::autopilot
