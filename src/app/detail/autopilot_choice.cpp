#include "app/detail/autopilot_choice.h"

#include <algorithm>
#include <cmath>

namespace lr::autopilot {

namespace {

constexpr float kKmhToMs = 1 / 3.6f;
/// Seconds ahead a driver must see a lane clear before moving into it.
constexpr float kDangerSeconds = 2.0f;
/// Metres ahead of the car's origin where it touches a traffic car's rear trigger.
constexpr float kContactAhead = 5.5f;
/// Something this close along the road is beside the car: its lane cannot be entered.
constexpr float kBesideAhead = 7.5f;
constexpr float kBesideBehind = 6.f;
/// Below this much of a tank the fuel cans come first.
constexpr float kFuelWanted = 65;
constexpr float kBlocked = -1000;
/// Sideways metres from the police car's centre within which a lane is caught: half its
/// trigger, half the car and a margin for a lane change under way.
constexpr float kPoliceReach = 2.4f;
/// Within this the drift would reach the car before the chase ends.
constexpr float kPoliceNear = 5.f;
/// Worth per metre of sideways distance from the police car.
constexpr float kPoliceDistancePull = 4.f;
/// Shares of a crash's cost that a coin and a magnet carry on a no-coins level.
constexpr float kCoinWeight = 0.8f;
constexpr float kMagnetWeight = 0.9f;

// Seconds until the car's nose reaches something `ahead` metres away that moves at
// `speedKmh`; infinite when it pulls away.
float secondsTo(const RoadView& road, const Thing& t) {
    const float closing = std::max(road.speedKmh, 30.f) * kKmhToMs - t.speedKmh * kKmhToMs;
    if (t.ahead <= 0) return 0;
    if (closing <= 0.5f) return 1e9f;
    return t.ahead / closing;
}

bool isObstacle(const Thing& t, const Wants& w) {
    switch (t.kind) {
        case ThingKind::Traffic: return !w.hitTraffic;
        case ThingKind::BearTrap:
        case ThingKind::OilTrap:
        case ThingKind::Police: return true;
        case ThingKind::Coin:
        case ThingKind::Magnet: return w.noCoins;
        case ThingKind::Fuel: return w.noFuel;
        default: return false;
    }
}

// What a pickup in a lane is worth to this run; 0 for things that are no pickup.
float worth(const Thing& t, const RoadView& road, const Wants& w) {
    switch (t.kind) {
        case ThingKind::Fuel: return road.fuel < kFuelWanted ? 60.f + (kFuelWanted - road.fuel) * 4 : 1.f;
        case ThingKind::Coin: return w.noCoins ? 0.f : (w.coins ? 12.f : 1.f);
        case ThingKind::Nitro: return w.nitro ? 50.f : 2.f;
        case ThingKind::Magnet: return w.coins ? 15.f : 1.f;
        case ThingKind::TankPickup: return 3.f;
        case ThingKind::Traffic: return w.hitTraffic ? 25.f : 0.f;
        default: return 0.f;
    }
}

}  // namespace

LaneScores scoreLanes(const RoadView& road, const Wants& w) {
    LaneScores s;
    bool hard[kLanes]{};
    // Lanes the police car covers: crossing one is always a catch, so it costs more than
    // staying put within its reach (where the chase may end first).
    bool police[kLanes]{};
    // A slight pull to the middle keeps both ways out open.
    for (int l = 0; l < kLanes; ++l) s.score[l] = -0.5f * static_cast<float>(std::abs(l - 2));
    for (const Thing& t : road.things) {
        float& lane = s.score[t.lane];
        if (t.kind == ThingKind::Police) {
            // The police car rides at a fixed distance and drifts toward the car's x: every
            // lane it overlaps is out (and shuts the way), and the farther a lane lies
            // from it the longer the drift takes to get there.
            for (int l = 0; l < kLanes; ++l) {
                const float gap = std::abs(xOfLane(l) - t.x);
                // A catch costs a respawn, more than running into the traffic.
                if (gap < kPoliceReach) {
                    s.score[l] += 3 * kBlocked;
                    hard[l] = police[l] = true;
                    continue;
                }
                // A lane the drift reaches within the chase: worse than a coin or a
                // rear-end hit.
                if (gap < kPoliceNear) s.score[l] += 1.5f * kBlocked * (kPoliceNear - gap) / (kPoliceNear - kPoliceReach);
                s.score[l] += kPoliceDistancePull * std::min(gap, 6.f);
            }
            continue;
        }
        if (t.kind == ThingKind::Train) {
            lane += 2 * kBlocked;
            hard[t.lane] = true;
            continue;
        }
        if (isObstacle(t, w)) {
            // On a no-coins level coins, and the magnet that pulls them in, are dodged
            // as hard as anything short of a crash: they weigh a little less than
            // traffic, so a coin is never traded for a collision, and never shut a way.
            const bool soft = t.kind == ThingKind::Coin || t.kind == ThingKind::Magnet;
            const float weight = t.kind == ThingKind::Coin ? kCoinWeight : (soft ? kMagnetWeight : 1.f);
            if (t.ahead < -kBesideBehind) continue;  // passed
            if (t.ahead < kBesideAhead && !soft) hard[t.lane] = true;
            Thing contact = t;
            contact.ahead = std::max(0.f, t.ahead - (t.kind == ThingKind::Traffic ? kContactAhead : 2.f));
            const float secs = secondsTo(road, contact);
            if (secs < kDangerSeconds) lane += weight * kBlocked * (1.2f - secs / kDangerSeconds);
            else if (secs < 2.5f * kDangerSeconds) lane -= weight * 60 * (2.5f * kDangerSeconds - secs);
            continue;
        }
        if (t.ahead < 2) continue;  // too late to reach
        const float value = worth(t, road, w);
        if (value == 0) continue;
        const float secs = secondsTo(road, t);
        // Nearer pickups count more; far ones only break ties.
        lane += value / (1 + secs);
    }
    // Changing lanes passes the lanes between: something beside the car there shuts the way.
    LaneScores way = s;
    for (int l = 0; l < kLanes; ++l) {
        if (l == road.lane) continue;
        const int step = l > road.lane ? 1 : -1;
        for (int m = road.lane + step; m != l + step; m += step)
            if (hard[m]) way.score[l] += police[m] ? 5 * kBlocked : 2 * kBlocked;
    }
    return way;
}

int chooseLane(const RoadView& road, const Wants& w) {
    const LaneScores s = scoreLanes(road, w);
    int best = road.lane;
    float bestValue = s.score[road.lane];
    for (int l = 0; l < kLanes; ++l) {
        // A move must be worth its risk: the margin keeps the car from weaving.
        const float value = s.score[l] - (l == road.lane ? 0.f : 1.5f + 0.5f * static_cast<float>(std::abs(l - road.lane)));
        if (value > bestValue) {
            best = l;
            bestValue = value;
        }
    }
    return best;
}

}  // namespace lr::autopilot
