#pragma once
// One seeded random source per world: the same seed and inputs give the same run.
#include <cstdint>

namespace lr {

class Random {
public:
    explicit Random(std::uint64_t seed = 0x5eed) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t nextU64();
    /// Integers in [min, maxExclusive); an empty range yields min.
    int range(int min, int maxExclusive);
    /// Floats in [min, max] (both ends possible).
    float range(float min, float max);
    /// A float in [0, 1].
    float value();
    /// A point in the unit sphere.
    void insideUnitSphere(float& x, float& y, float& z);

    /// The process-wide source every Part draws from; reseeded by --seed.
    static Random& global();

private:
    std::uint64_t s_[4]{};
};

}  // namespace lr
