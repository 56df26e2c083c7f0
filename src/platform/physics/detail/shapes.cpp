#include "platform/physics/detail/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lr::detail {
namespace {

bool pairLess(const IndexPair& x, const IndexPair& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; }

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

namespace {

template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

bool sameProxy(const Proxy& a, const Proxy& b) {
    return a.object == b.object && a.body == b.body && a.shape.kind == b.shape.kind &&
           sameBits(a.box.min, b.box.min) && sameBits(a.box.max, b.box.max) &&
           sameBits(a.shape.center, b.shape.center) && sameBits(a.shape.radius, b.shape.radius) &&
           sameBits(a.shape.axis, b.shape.axis) && sameBits(a.shape.half, b.shape.half);
}

SweepAndPrune::Span SweepAndPrune::spanOf(const Proxy& p, std::uint32_t index) {
    const Aabb& b = p.box;
    return {b.min.z, b.max.z, b.min.x, b.max.x, b.min.y, b.max.y, index};
}

// p and q overlap in z already.
inline void SweepAndPrune::test(const std::vector<Proxy>& proxies, const Span& p, const Span& q,
                                std::vector<IndexPair>& out) const {
    if (q.minX > p.maxX || q.maxX < p.minX || q.minY > p.maxY || q.maxY < p.minY) return;
    if (!mayPair(proxies[p.index], proxies[q.index])) return;
    // Same argument order as the brute force, so rounding cannot tell them apart.
    const std::uint32_t a = std::min(p.index, q.index);
    const std::uint32_t b = std::max(p.index, q.index);
    if (overlaps(proxies[a].shape, proxies[b].shape)) out.push_back({a, b});
}

void SweepAndPrune::find(const std::vector<Proxy>& proxies, std::vector<IndexPair>& out) {
    out.clear();
    const auto n = static_cast<std::uint32_t>(proxies.size());
    auto key = [&](std::uint32_t i) { return proxies[i].box.min.z; };
    bool sorted = false;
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
                if (--budget == 0) sorted = false;
            }
            order_[j] = v;
        }
    }
    if (!sorted) {
        order_.resize(n);
        for (std::uint32_t i = 0; i < n; ++i) order_[i] = i;
        std::sort(order_.begin(), order_.end(), [&](std::uint32_t x, std::uint32_t y) { return key(x) < key(y); });
    }
    spans_.resize(n);
    for (std::uint32_t oi = 0; oi < n; ++oi) spans_[oi] = spanOf(proxies[order_[oi]], order_[oi]);
    for (std::uint32_t oi = 0; oi < n; ++oi) {
        const Span& p = spans_[oi];
        for (std::uint32_t oj = oi + 1; oj < n; ++oj) {
            const Span& q = spans_[oj];
            if (q.minZ > p.maxZ) break;
            test(proxies, p, q, out);
        }
    }
    std::sort(out.begin(), out.end(), pairLess);
    // The next update starts with every proxy moving; the ones that stand still settle.
    state_.assign(n, kMoving);
    settled_.clear();
    settledLength_ = 0;
    movers_ = order_;
}

void SweepAndPrune::update(const std::vector<Proxy>& proxies, const std::vector<std::uint32_t>& moved,
                           std::vector<IndexPair>& out) {
    const auto n = static_cast<std::uint32_t>(proxies.size());
    // When much of the world moves (the cars on a busy road), one sweep of everything
    // costs less than sorting out what moved.
    if (state_.size() != n || 4 * moved.size() > n) {
        find(proxies, out);
        return;
    }
    for (std::uint32_t i : moved) {
        if (state_[i] == kSettled) {
            const auto at = std::find_if(settled_.begin(), settled_.end(), [i](const Span& s) { return s.index == i; });
            settled_.erase(at);
            movers_.push_back(i);
        }
        state_[i] = kChanged;
    }
    // A pair of unchanged proxies overlaps as it did.
    std::erase_if(out, [&](const IndexPair& p) { return state_[p.a] == kChanged || state_[p.b] == kChanged; });

    // The moving ones among themselves: their last order is nearly right.
    auto key = [&](std::uint32_t i) { return proxies[i].box.min.z; };
    for (std::size_t i = 1; i < movers_.size(); ++i) {
        const std::uint32_t v = movers_[i];
        const float k = key(v);
        std::size_t j = i;
        for (; j > 0 && key(movers_[j - 1]) > k; --j) movers_[j] = movers_[j - 1];
        movers_[j] = v;
    }
    spans_.resize(movers_.size());
    for (std::size_t i = 0; i < movers_.size(); ++i) spans_[i] = spanOf(proxies[movers_[i]], movers_[i]);
    found_.clear();
    // How far before a changed span a settled one may start and still reach it, widened
    // by far more than the rounding of the lengths and of the difference. The same for
    // the whole call, so the settled ones are walked once, in step with the sweep.
    float farthest = 0;
    for (const Span& sp : spans_) farthest = std::max(farthest, std::abs(sp.minZ));
    const float reach = settledLength_ + 1e-5f * (1.f + farthest + settledLength_);
    std::size_t from = 0;
    for (std::size_t oi = 0; oi < spans_.size(); ++oi) {
        const Span& p = spans_[oi];
        const bool pChanged = state_[p.index] == kChanged;
        for (std::size_t oj = oi + 1; oj < spans_.size(); ++oj) {
            const Span& q = spans_[oj];
            if (q.minZ > p.maxZ) break;
            if (pChanged || state_[q.index] == kChanged) test(proxies, p, q, found_);
        }
        // A changed one against the settled ones that reach its z.
        if (!pChanged) continue;
        const float start = p.minZ - reach;
        while (from < settled_.size() && settled_[from].minZ < start) ++from;
        for (std::size_t k = from; k < settled_.size() && !(settled_[k].minZ > p.maxZ); ++k)
            if (!(settled_[k].maxZ < p.minZ)) test(proxies, p, settled_[k], found_);
    }
    if (!found_.empty()) {
        std::sort(found_.begin(), found_.end(), pairLess);
        const auto middle = static_cast<std::ptrdiff_t>(out.size());
        out.insert(out.end(), found_.begin(), found_.end());
        std::inplace_merge(out.begin(), out.begin() + middle, out.end(), pairLess);
    }

    // The moving ones that stood still this call settle; the changed ones keep moving.
    std::size_t kept = 0;
    const std::size_t settledBefore = settled_.size();
    for (const std::uint32_t i : movers_) {
        if (state_[i] == kChanged) {
            state_[i] = kMoving;
            movers_[kept++] = i;
        } else {
            state_[i] = kSettled;
            const Span sp = spanOf(proxies[i], i);
            settledLength_ = std::max(settledLength_, sp.maxZ - sp.minZ);
            settled_.push_back(sp);
        }
    }
    movers_.resize(kept);
    if (settled_.size() != settledBefore) {
        auto byZ = [](const Span& x, const Span& y) { return x.minZ < y.minZ; };
        std::sort(settled_.begin() + static_cast<std::ptrdiff_t>(settledBefore), settled_.end(), byZ);
        std::inplace_merge(settled_.begin(), settled_.begin() + static_cast<std::ptrdiff_t>(settledBefore),
                           settled_.end(), byZ);
    }
}

}  // namespace lr::detail
