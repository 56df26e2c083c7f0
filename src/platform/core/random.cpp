/*
 * Every draw, integer or float, goes through nextU64 and advances four shared state words, which
 * reseed fills from one 64-bit seed. A sequence therefore repeats only if the draws also come in
 * the same number and order.
 */
#include "platform/core/random.h"

namespace lr {
namespace {

std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::reseed(std::uint64_t seed) {
    // splitmix advances seed on each call, so the four words differ and cannot all be zero, a
    // state the generator would never leave.
    for (auto& w : s_) w = splitmix(seed);
}

// xoshiro256**: small, fast, and good enough for gameplay draws.
std::uint64_t Random::nextU64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    // Taken before s_[1] is overwritten below.
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int Random::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened first: from -2^31 to 2^31-1 the span is 4294967295, beyond int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(nextU64() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out.
    return static_cast<float>(nextU64() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

// Rejected points cost three more draws each.
void Random::insideUnitSphere(float& x, float& y, float& z) {
    do {
        x = range(-1.f, 1.f);
        y = range(-1.f, 1.f);
        z = range(-1.f, 1.f);
    } while (x * x + y * y + z * z > 1.f);
}

Random& Random::global() {
    static Random r;
    return r;
}

}  // namespace lr
