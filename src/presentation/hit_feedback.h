#pragma once
// What a hit shows where it happens: a word over the contact, a burst around it and a
// sound, for a police catch, a train hit and a crash into the back of a traffic car;
// and the coins a crash costs flying off the car with their count. Presentation only:
// the run's rules, its respawn and their timings neither wait on it nor read it.
#include "platform/audio/audio.h"
#include "platform/core/object.h"

#include <string>

namespace lr {

class HitFeedback final : public Component {
public:
    static HitFeedback* instance;

    /// One kind of hit as the scene dresses it: `look` is inactive until shown; its own
    /// Visual carries the word as its label, its children the burst, and all of them
    /// share one material, which the sign dissolves as it ends. `sound` plays with it
    /// (none: the hit's own sound from the effect table is enough). A burst that stays
    /// swells at the contact while the word rises; one that does not flies with the word.
    struct Sign {
        Weak<Object> look;
        ClipRef sound;
        bool burstStays = true;
        /// Metres above the contact its word starts; negative: SignLift.
        float lift = -1;
    };
    Sign CatchSign, TrainHitSign, CrashSign, CoinsLostSign;
    /// The car the signs ride with: they keep their place beside it while it drives on.
    Weak<Object> Car;
    /// Seconds of scaled time a sign shows; it fades over the last third.
    float SignSeconds = 1.2f;
    /// Metres above the contact a sign's word starts; its burst stays at the contact.
    float SignLift = 2.5f;
    /// Metres a sign rises while it shows; the lost coins also fly this far aside.
    float SignRise = 2.5f;
    float CoinsFlyAside = 3;
    /// The burst grows from this share of its size to its full size.
    float BurstStartScale = 0.5f;

    /// At the car, where the police car caught it.
    void ShowCatch(const Vec3& at);
    /// At the car, where the train hit it.
    void ShowTrainHit(const Vec3& at);
    /// Where the car ran into the back of a traffic car.
    void ShowCrash(const Vec3& at);
    /// `count` coins leave the car at `at`, their count written as "-count"; none, nothing.
    void ShowCoinsLost(int count, const Vec3& at);

    void awake() override;
    void update() override;
    void onDestroy() override;
    std::string_view typeName() const override { return "HitFeedback"; }

private:
    struct Showing {
        Vec3 offset{0};  // from the car, when it was shown
        float time = 0;
        bool on = false;
    };
    void show(const Sign& sign, Showing& state, const Vec3& at);
    void place(const Sign& sign, Showing& state, float aside);
    Showing catch_, train_, crash_, coins_;
};

}  // namespace lr
