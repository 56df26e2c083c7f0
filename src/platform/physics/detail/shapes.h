#pragma once
// World-space shapes, their bounds, the exact overlap tests and the two pair finders.
// Pure geometry: no engine, so tests and the benchmark can drive it directly.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lr::detail {

using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Aabb {
    Vec3 min{0};
    Vec3 max{0};
};

enum class ShapeKind : std::uint8_t { Sphere, Box };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 center{0};
    float radius = 0;        // spheres
    Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // boxes: unit axes
    Vec3 half{0};            // boxes: half extents along the axes
};

/// A sphere of local radius r at local centre c on a transform with world pose
/// (pos, rot, scale); the radius scales by the largest absolute scale axis.
WorldShape sphereShape(const Vec3& pos, const Quat& rot, const Vec3& scale, const Vec3& c, float r);
/// A box of local full size s at local centre c; half extents scale per axis.
WorldShape boxShape(const Vec3& pos, const Quat& rot, const Vec3& scale, const Vec3& c, const Vec3& s);
/// True when the shape has no volume worth testing (zero radius, all-zero box).
bool isEmpty(const WorldShape& s);
/// Where a shape of local centre c lands on a transform with world pose (pos, rot, scale).
inline Vec3 shapeCenter(const Vec3& pos, const Quat& rot, const Vec3& scale, const Vec3& c) {
    return pos + rot * (scale * c);
}
/// Axis-aligned bounds, padded so that they contain every point `overlaps` can report.
Aabb boundsOf(const WorldShape& s);
/// The bounds' half size before padding; it depends on the shape's axes and size only,
/// so a shape that only moved keeps it.
Vec3 extentOf(const WorldShape& s);
/// The largest absolute component.
inline float maxAbs(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }
/// boundsOf(s) for a shape at center with extentOf(s) == ext, bit for bit.
inline Aabb boundsAround(const Vec3& center, const Vec3& ext) {
    // Relative padding: covers the separating-axis test's slack at any distance.
    constexpr float kPadRel = 1e-5f;
    const Vec3 padded = ext + Vec3(kPadRel * (1.f + maxAbs(ext) + maxAbs(center)));
    return {center - padded, center + padded};
}
/// True when the bounds are finite, which they are only if every number the shape's
/// tests read is (a NaN anywhere reaches them).
inline bool isFinite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) && std::isfinite(b.max.x) &&
           std::isfinite(b.max.y) && std::isfinite(b.max.z);
}
/// Exact test with strict inequality: shapes that only touch do not overlap.
bool overlaps(const WorldShape& a, const WorldShape& b);

/// One collider as the pair finders see it. object and body only serve the rule that
/// colliders of one object or one rigid body never pair.
struct Proxy {
    Aabb box;
    WorldShape shape;
    const void* object = nullptr;
    const void* body = nullptr;
};

struct IndexPair {
    std::uint32_t a = 0;  // a < b, indices into the proxy array
    std::uint32_t b = 0;
    bool operator==(const IndexPair&) const = default;
};

inline bool mayPair(const Proxy& a, const Proxy& b) {
    return a.object != b.object && (a.body == nullptr || a.body != b.body);
}

/// Tests every pair; out is cleared, then filled sorted by (a, b).
void pairsBruteForce(const std::vector<Proxy>& proxies, std::vector<IndexPair>& out);

/// Every field, bit for bit: a proxy that compares the same pairs as it did.
bool sameProxy(const Proxy& a, const Proxy& b);

/// Sweep and prune along z. Keeps its sort order between calls: with few movers the
/// order is nearly sorted and an insertion sort mends it in linear time.
///
/// Between calls that see the same proxies (same count and order), update() tests only
/// the pairs with a proxy that changed: a pair of unchanged proxies overlaps as it did.
/// The proxies that stood still through a whole step are kept apart, settled and sorted
/// by z, and leave the sweep: a changed proxy looks up the settled ones around it in z
/// (the parked pickups along the road), and only the moving ones are swept each call.
class SweepAndPrune {
public:
    /// Finds the same pairs as pairsBruteForce, sorted by (a, b). The kept order is only
    /// a hint: when the proxies changed too much it re-sorts from scratch.
    void find(const std::vector<Proxy>& proxies, std::vector<IndexPair>& out);
    /// The same as find, where out holds what the last find or update gave for these
    /// proxies, and only those listed in moved (each once) changed since.
    void update(const std::vector<Proxy>& proxies, const std::vector<std::uint32_t>& moved,
                std::vector<IndexPair>& out);

private:
    // A proxy's bounds in sweep order, packed: the sweep's inner loop reads only these,
    // and a whole proxy is several cache lines apart from the next.
    struct Span {
        float minZ, maxZ, minX, maxX, minY, maxY;
        std::uint32_t index;
    };
    static Span spanOf(const Proxy& p, std::uint32_t index);
    void test(const std::vector<Proxy>& proxies, const Span& p, const Span& q, std::vector<IndexPair>& out) const;
    std::vector<std::uint32_t> order_;
    std::vector<Span> spans_;

    // What update() keeps. Per proxy: settled (in settled_), moving (in movers_), or
    // moving and changed in this call.
    enum : std::uint8_t { kSettled, kMoving, kChanged };
    std::vector<std::uint8_t> state_;
    std::vector<Span> settled_;          // by minZ
    float settledLength_ = 0;            // no settled span is longer in z
    std::vector<std::uint32_t> movers_;  // by minZ as of the last call
    std::vector<IndexPair> found_;
};

}  // namespace lr::detail
