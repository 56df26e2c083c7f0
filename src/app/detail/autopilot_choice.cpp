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
        case ThingKind::Coin: return w.noCoins;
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
        case ThingKind::Magnet: return w.coins ? 15.f : (w.noCoins ? -5.f : 1.f);
        case ThingKind::TankPickup: return 3.f;
        case ThingKind::Traffic: return w.hitTraffic ? 25.f : 0.f;
        default: return 0.f;
    }
}

}  // namespace

LaneScores scoreLanes(const RoadView& road, const Wants& w) {
    LaneScores s;
    bool hard[kLanes]{};
    // A slight pull to the middle keeps both ways out open.
    for (int l = 0; l < kLanes; ++l) s.score[l] = -0.5f * static_cast<float>(std::abs(l - 2));
    for (const Thing& t : road.things) {
        float& lane = s.score[t.lane];
        if (t.kind == ThingKind::Train) {
            lane += 2 * kBlocked;
            hard[t.lane] = true;
            continue;
        }
        if (isObstacle(t, w)) {
            // Coins on a no-coins level cost less than a crash: dodge them only when free.
            const float weight = t.kind == ThingKind::Coin ? 0.6f : 1.f;
            if (t.ahead < -kBesideBehind) continue;  // passed
            if (t.ahead < kBesideAhead && t.kind != ThingKind::Coin) hard[t.lane] = true;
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
            if (hard[m]) way.score[l] += 2 * kBlocked;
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
