/*
 * Builds world-space spheres and boxes from a pose and local sizes, tests two of them for overlap,
 * and finds the overlapping pairs in a list of proxies. Both pair finders apply mayPair and the
 * same exact test; the sweep first discards pairs by their bounds. It therefore relies on each
 * proxy's box enclosing its shape. Between calls the sweep carries over only its sort order, as a
 * starting point for the next one.
 */
#include "platform/physics/detail/shapes.h"

#include <algorithm>
#include <cmath>

namespace lr::detail {
namespace {

// Keeps the separating-axis test from declaring parallel edges apart on a near-zero
// cross product; the bounds' padding covers the slack it adds.
constexpr float kAxisEps = 1e-6f;

bool sphereSphere(const WorldShape& a, const WorldShape& b) {
    const Vec3 d = a.center - b.center;
    const float r = a.radius + b.radius;
    // Comparing squares avoids a square root. Radii 2 and 3 with centres 5 apart give 25 < 25, so
    // touching spheres do not overlap.
    return glm::dot(d, d) < r * r;
}

bool sphereBox(const WorldShape& s, const WorldShape& box) {
    const Vec3 d = s.center - box.center;
    float dist2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float t = glm::dot(d, box.axis[i]);
        const float h = box.half[i];
        // How far the centre lies beyond the box along this axis, or 0 when it is within the
        // faces: with h = 1, t = 1.5 gives 0.5 and t = -0.4 gives 0. The squares add up to the
        // squared distance to the nearest point of the box.
        const float out = t > h ? t - h : (t < -h ? t + h : 0.f);
        dist2 += out * out;
    }
    return dist2 < s.radius * s.radius;
}

// Oriented boxes by the separating-axis theorem: 3 + 3 face axes and 9 edge crossings,
// all in a's frame.
bool boxBox(const WorldShape& a, const WorldShape& b) {
    float r[3][3];
    float fr[3][3];  // for the face axes: exact
    float ar[3][3];  // for the edge crossings: padded against degenerate axes
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Entry (i, j) is b's axis j measured along a's axis i, so every later test works from
            // these nine numbers and t.
            r[i][j] = glm::dot(a.axis[i], b.axis[j]);
            fr[i][j] = std::abs(r[i][j]);
            ar[i][j] = fr[i][j] + kAxisEps;
        }
    const Vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, a.axis[0]), glm::dot(d, a.axis[1]), glm::dot(d, a.axis[2])};
    const Vec3& ea = a.half;
    const Vec3& eb = b.half;

    for (int i = 0; i < 3; ++i) {
        const float ra = ea[i];
        // Half the length of b's shadow on a's axis i. The boxes are apart if the centre distance
        // along that axis reaches the sum of both half shadows; >= makes touching count as apart.
        const float rb = eb[0] * fr[i][0] + eb[1] * fr[i][1] + eb[2] * fr[i][2];
        if (std::abs(t[i]) >= ra + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * fr[0][j] + ea[1] * fr[1][j] + ea[2] * fr[2][j];
        const float rb = eb[j];
        // The centre offset is held in a's frame, so it is projected onto b's axis j through
        // column j of r.
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) >= ra + rb) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            // The axis tested is a's axis i crossed with b's axis j. It is perpendicular to both,
            // so only the other two extents of each box count. For two aligned unit boxes and i =
            // j = 0 the left side is 0 and ra + rb is about 2e-6, so the padding keeps this test
            // from reporting a gap.
            const float ra = ea[i1] * ar[i2][j] + ea[i2] * ar[i1][j];
            const float rb = eb[j1] * ar[i][j2] + eb[j2] * ar[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) >= ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

WorldShape sphereShape(const Vec3& pos, const Quat& rot, const Vec3& scale, const Vec3& c, float r) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = shapeCenter(pos, rot, scale, c);
    // A sphere stays a sphere under uneven scale: r = 0.5 with scale (1, -3, 2) gives 1.5.
    s.radius = std::abs(r) * maxAbs(scale);
    return s;
}

WorldShape boxShape(const Vec3& pos, const Quat& rot, const Vec3& scale, const Vec3& c, const Vec3& size) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = shapeCenter(pos, rot, scale, c);
    const glm::mat3 m = glm::mat3_cast(rot);
    // The matrix columns are the rotated unit axes. Scale is left out of them and goes into the
    // half extents, where abs keeps a mirrored scale from making them negative.
    for (int i = 0; i < 3; ++i) s.axis[i] = m[i];
    s.half = 0.5f * glm::abs(size * scale);
    return s;
}

bool isEmpty(const WorldShape& s) {
    // A flat box such as half (1, 0, 1) is not empty; only one without any positive extent is. The
    // negated comparison also makes a NaN radius empty.
    return s.kind == ShapeKind::Sphere ? !(s.radius > 0) : !(s.half.x > 0 || s.half.y > 0 || s.half.z > 0);
}

Vec3 extentOf(const WorldShape& s) {
    if (s.kind == ShapeKind::Sphere) return Vec3(s.radius);
    // Each world axis collects the share of every box axis. Half (1, 1, 2) turned 45 degrees about
    // y reaches 0.707 * 1 + 0.707 * 2, about 2.12, along x and z.
    return glm::abs(s.axis[0]) * s.half.x + glm::abs(s.axis[1]) * s.half.y + glm::abs(s.axis[2]) * s.half.z;
}

Aabb boundsOf(const WorldShape& s) { return boundsAround(s.center, extentOf(s)); }

bool overlaps(const WorldShape& a, const WorldShape& b) {
    // sphereBox takes the sphere first, so a box and sphere pair is passed on swapped.
    if (a.kind == ShapeKind::Sphere) return b.kind == ShapeKind::Sphere ? sphereSphere(a, b) : sphereBox(a, b);
    return b.kind == ShapeKind::Sphere ? sphereBox(b, a) : boxBox(a, b);
}

void pairsBruteForce(const std::vector<Proxy>& proxies, std::vector<IndexPair>& out) {
    out.clear();
    const auto n = static_cast<std::uint32_t>(proxies.size());
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = i + 1; j < n; ++j)
            if (mayPair(proxies[i], proxies[j]) && overlaps(proxies[i].shape, proxies[j].shape))
                out.push_back({i, j});
}

void SweepAndPrune::find(const std::vector<Proxy>& proxies, std::vector<IndexPair>& out) {
    out.clear();
    const auto n = static_cast<std::uint32_t>(proxies.size());
    auto key = [&](std::uint32_t i) { return proxies[i].box.min.z; };
    bool sorted = false;
    // With an equal count the old order still holds each index once, so it is a valid start even
    // if the proxies themselves are different.
    if (order_.size() == n) {
        // Few movers leave last step's order nearly right; give up on a mostly new set.
        std::size_t budget = 8 * static_cast<std::size_t>(n) + 64;
        sorted = true;
        for (std::uint32_t i = 1; i < n && sorted; ++i) {
            const std::uint32_t v = order_[i];
            const float k = key(v);
            std::uint32_t j = i;
            for (; j > 0 && key(order_[j - 1]) > k; --j) {
                order_[j] = order_[j - 1];
                // Running out of budget ends the outer loop only; the current insertion still
                // finishes. For 100 proxies that happens at 864 shifts.
                if (--budget == 0) sorted = false;
            }
            order_[j] = v;
        }
    }
    if (!sorted) {
        order_.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) order_[i] = i;
        // The comparison needs a consistent order, so no proxy's min.z may be NaN.
        std::sort(order_.begin(), order_.end(), [&](std::uint32_t x, std::uint32_t y) { return key(x) < key(y); });
    }
    spans_.resize(n);
    for (std::uint32_t oi = 0; oi < n; ++oi) {
        const Aabb& b = proxies[order_[oi]].box;
        spans_[oi] = {b.min.z, b.max.z, b.min.x, b.max.x, b.min.y, b.max.y, order_[oi]};
    }
    for (std::uint32_t oi = 0; oi < n; ++oi) {
        const Span& p = spans_[oi];
        for (std::uint32_t oj = oi + 1; oj < n; ++oj) {
            const Span& q = spans_[oj];
            // Spans are sorted by minZ, so every later one starts beyond p as well. The x and y
            // ranges are unsorted, so a miss there skips just this q.
            if (q.minZ > p.maxZ) break;
            if (q.minX > p.maxX || q.maxX < p.minX || q.minY > p.maxY || q.maxY < p.minY) continue;
            if (!mayPair(proxies[p.index], proxies[q.index])) continue;
            // Same argument order as the brute force, so rounding cannot tell them apart.
            const std::uint32_t a = std::min(p.index, q.index);
            const std::uint32_t b = std::max(p.index, q.index);
            if (overlaps(proxies[a].shape, proxies[b].shape)) out.push_back({a, b});
        }
    }
    // The sweep meets pairs in z order, so they are sorted here to match the brute force's output.
    std::sort(out.begin(), out.end(), [](const IndexPair& x, const IndexPair& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    });
}

}  // namespace lr::detail
