#include "platform/physics/detail/shapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace lr::detail {
namespace {

const Quat kNoTurn(1, 0, 0, 0);

Quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), Vec3(0, 1, 0)); }

WorldShape sphere(Vec3 c, float r) { return sphereShape(Vec3(0), kNoTurn, Vec3(1), c, r); }
WorldShape box(Vec3 c, Vec3 size, Quat rot = kNoTurn) { return boxShape(c, rot, Vec3(1), Vec3(0), size); }

struct OverlapCase {
    const char* what;
    WorldShape a;
    WorldShape b;
    bool overlap;
};

TEST(PhysicsShapes, OverlapTable) {
    const OverlapCase cases[] = {
        {"spheres apart", sphere({0, 0, 0}, 1), sphere({2.5f, 0, 0}, 1), false},
        {"spheres that only touch", sphere({0, 0, 0}, 1), sphere({2, 0, 0}, 1), false},
        {"spheres overlapping", sphere({0, 0, 0}, 1), sphere({1.9f, 0, 0}, 1), true},
        {"sphere inside a box", sphere({0, 0, 0}, 0.1f), box({0, 0, 0}, {4, 4, 4}), true},
        {"sphere beside a box face", sphere({2.4f, 0, 0}, 0.5f), box({0, 0, 0}, {4, 4, 4}), true},
        {"sphere off a box corner", sphere({2.4f, 2.4f, 0}, 0.5f), box({0, 0, 0}, {4, 4, 4}), false},
        // A 45-degree box: the corner of its bounds is empty.
        {"sphere in the bounds of a turned box", sphere({1.3f, 0, 1.3f}, 0.3f), box({0, 0, 0}, {2, 2, 2}, yaw(45)),
         false},
        {"sphere at the tip of a turned box", sphere({1.6f, 0, 0}, 0.3f), box({0, 0, 0}, {2, 2, 2}, yaw(45)), true},
        {"boxes apart", box({0, 0, 0}, {2, 2, 2}), box({3, 0, 0}, {2, 2, 2}), false},
        {"boxes that only touch", box({0, 0, 0}, {2, 2, 2}), box({2, 0, 0}, {2, 2, 2}), false},
        {"boxes overlapping", box({0, 0, 0}, {2, 2, 2}), box({1.9f, 0.5f, 0}, {2, 2, 2}), true},
        // Bounds overlap, the boxes do not: a turned face axis separates them.
        {"turned boxes corner to corner", box({0, 0, 0}, {2, 2, 2}, yaw(45)), box({1.6f, 0, 1.6f}, {2, 2, 2}, yaw(45)),
         false},
        {"turned box tip into a face", box({0, 0, 0}, {2, 2, 2}), box({2.3f, 0, 0}, {2, 2, 2}, yaw(45)), true},
        {"zero radius touches nothing", sphere({0, 0, 0}, 0), box({0, 0, 0}, {4, 4, 4}), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(overlaps(c.a, c.b), c.overlap) << c.what;
        EXPECT_EQ(overlaps(c.b, c.a), c.overlap) << c.what << " (swapped)";
        if (c.overlap) {
            const Aabb x = boundsOf(c.a);
            const Aabb y = boundsOf(c.b);
            EXPECT_TRUE(x.min.z <= y.max.z && y.min.z <= x.max.z) << c.what << ": bounds must overlap too";
        }
    }
}

TEST(PhysicsShapes, ScaleAndZeroScale) {
    // The radius follows the largest axis; a box follows each axis.
    const WorldShape s = sphereShape(Vec3(0), kNoTurn, Vec3(1, 3, -2), Vec3(0), 0.5f);
    EXPECT_FLOAT_EQ(s.radius, 1.5f);
    const WorldShape b = boxShape(Vec3(0), kNoTurn, Vec3(1, 1, 400), Vec3(0, 0, 0.25f), Vec3(1));
    EXPECT_FLOAT_EQ(b.half.z, 200.f);
    EXPECT_FLOAT_EQ(b.center.z, 100.f);

    const WorldShape flat = boxShape(Vec3(0), kNoTurn, Vec3(0), Vec3(1), Vec3(1));
    const WorldShape dot = sphereShape(Vec3(0), kNoTurn, Vec3(0), Vec3(1), 1);
    for (const WorldShape* z : {&flat, &dot}) {
        EXPECT_TRUE(isEmpty(*z));
        EXPECT_TRUE(isFinite(boundsOf(*z)));
    }
    // A NaN in the pose, even on an axis of zero size, reaches the bounds.
    const Quat bad(std::nanf(""), 0, 0, 0);
    EXPECT_FALSE(isFinite(boundsOf(boxShape(Vec3(0), bad, Vec3(1, 1, 0), Vec3(0), Vec3(1)))));
    EXPECT_FALSE(isFinite(boundsOf(sphereShape(Vec3(0), bad, Vec3(1), Vec3(0), 1))));
}

// Random worlds, grid-snapped so that exact touches and shared faces happen often,
// with turned boxes and shared owners: the sweep must find exactly what every pair finds.
TEST(PhysicsShapes, SweepFindsExactlyTheBruteForcePairs) {
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> cell(-12, 12);
    std::uniform_int_distribution<int> coin(0, 3);
    std::uniform_real_distribution<float> angle(0, 360);
    std::uniform_real_distribution<float> size(0, 3);
    SweepAndPrune sweep;  // kept across worlds, as the world keeps it across steps
    std::vector<IndexPair> brute;
    std::vector<IndexPair> swept;
    std::size_t total = 0;
    // Stand-ins for objects and bodies: only their addresses matter.
    static char owners[8 + 128];
    static char bodies[4];
    for (int world = 0; world < 300; ++world) {
        std::vector<Proxy> proxies;
        const int n = 1 + world % 97;
        for (int i = 0; i < n; ++i) {
            const Vec3 at(cell(rng) * 0.5f, cell(rng) * 0.25f, cell(rng) * 0.5f);
            const bool turned = coin(rng) == 0;
            Proxy p;
            p.shape = coin(rng) < 2
                          ? sphereShape(at, kNoTurn, Vec3(1), Vec3(0), coin(rng) == 0 ? 0.5f : size(rng))
                          : boxShape(at, turned ? glm::normalize(Quat(Vec3(angle(rng), angle(rng), 0))) : kNoTurn,
                                     Vec3(1), Vec3(0), coin(rng) == 0 ? Vec3(1) : Vec3(size(rng), size(rng), size(rng)));
            p.box = boundsOf(p.shape);
            p.object = coin(rng) == 0 ? &owners[i % 8] : &owners[8 + i];
            p.body = coin(rng) == 0 ? &bodies[i % 4] : nullptr;
            proxies.push_back(p);
        }
        pairsBruteForce(proxies, brute);
        sweep.find(proxies, swept);
        ASSERT_EQ(swept, brute) << "world " << world << " with " << n << " shapes";
        // Nudge a few and look again, the warm path.
        for (int i = 0; i < n; i += 7) {
            proxies[i].shape.center.z += 0.5f;
            proxies[i].box = boundsOf(proxies[i].shape);
        }
        pairsBruteForce(proxies, brute);
        sweep.find(proxies, swept);
        ASSERT_EQ(swept, brute) << "world " << world << " after moving";
        total += brute.size();
    }
    EXPECT_GT(total, 1000u) << "the worlds should be dense enough to test something";
}

// Steps of a road: some proxies move every step (cars), some now and then (pickups being
// placed, then parked, short or long in z), and update() is told only the changed ones.
// Far down the road too, where a float's step is millimetres.
TEST(PhysicsShapes, SweepUpdateKeepsTheBruteForcePairsAsShapesMoveAndSettle) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> unit(0, 1);
    static char owners[64];
    static char bodies[2];
    for (const float origin : {0.f, 40000.f}) {
        SweepAndPrune sweep;
        std::vector<Proxy> proxies;
        std::vector<int> moves;  // 0 parked, 1 now and then, 2 every step
        const int n = 60;
        for (int i = 0; i < n; ++i) {
            Proxy p;
            const Vec3 at((unit(rng) - 0.5f) * 12, 0.5f, origin + unit(rng) * 60);
            p.shape = i % 3 == 0 ? boxShape(at, kNoTurn, Vec3(1), Vec3(0), Vec3(2, 1, i % 9 == 0 ? 12.f : 4.f))
                                 : sphereShape(at, kNoTurn, Vec3(1), Vec3(0), 0.4f + unit(rng));
            p.box = boundsOf(p.shape);
            p.object = &owners[i];
            p.body = i % 5 == 0 ? &bodies[i % 2] : nullptr;
            proxies.push_back(p);
            moves.push_back(i % 4 == 0 ? 2 : (i % 4 == 1 ? 1 : 0));
        }
        std::vector<IndexPair> brute;
        std::vector<IndexPair> swept;
        sweep.find(proxies, swept);
        std::vector<std::uint32_t> moved;
        std::size_t total = 0;
        for (int step = 0; step < 400; ++step) {
            moved.clear();
            for (int i = 0; i < n; ++i) {
                const bool go = moves[i] == 2 || (moves[i] == 1 && unit(rng) < 0.1f) || (step % 97 == 0 && i % 7 == 0);
                if (!go) continue;
                Vec3& c = proxies[i].shape.center;
                // Cars drive on and wrap round; the others are put somewhere new.
                if (moves[i] == 2) c.z = c.z + 0.6f > origin + 60 ? origin : c.z + 0.6f;
                else c = Vec3((unit(rng) - 0.5f) * 12, 0.5f, origin + unit(rng) * 60);
                proxies[i].box = boundsOf(proxies[i].shape);
                moved.push_back(static_cast<std::uint32_t>(i));
            }
            sweep.update(proxies, moved, swept);
            pairsBruteForce(proxies, brute);
            ASSERT_EQ(swept, brute) << "step " << step << " at " << origin;
            total += brute.size();
        }
        EXPECT_GT(total, 2000u) << "the road should be dense enough to test something";
    }
}

}  // namespace
}  // namespace lr::detail
