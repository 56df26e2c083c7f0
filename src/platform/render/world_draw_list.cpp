#include "platform/render/render.h"

#include "platform/core/engine.h"

#include "platform/render/detail/render_common.h"
#include "platform/render/detail/shading.h"
#include "platform/render/detail/shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

// The world's draw list: each visual posed, culled, lit and projected into faces, then
// sorted back to front. The UI's list is drawn over it (platform/frame/frame_draw_list.h).

namespace lr {
using namespace detail;

Rgba fogColor(const Rgba& c, float depth) { return fogged(Shading::now(), c, depth); }

Rgba shadeFace(const Rgba& c, float depth, float facing) { return shaded(Shading::now(), c, depth, facing); }

Rgba shadeColor(const Rgba& c, float depth) { return shadeFace(c, depth, 1.f); }

namespace {

// The frame's faces and labels before sorting, kept across frames so a warm frame
// allocates nothing. Faces are kept as their corners and colour only (the rest of a
// quad command is the same for all) and written out as commands once sorted. They stay
// where they were emitted; only integer keys are sorted, each float as its order as an
// unsigned integer. Ground flats and discs (few) are sorted by height, then distance;
// every other face (nearly all) by distance alone, its key and its index in one 64-bit
// word. Both sorts keep exactly equal keys (the quads of one fanned face, faces at one
// distance) in their emission order, quads before labels on the ground.
struct GroundKey {
    std::uint64_t key;    // height above distance
    std::uint32_t index;  // into Items::quads, or with kLabelBit into Items::labels
};

// A face on the screen: all of a quad command that differs from one to the next.
struct ScreenQuad {
    float p[8];
    Rgba color;
};

// Indices with this bit name a label rather than a quad.
constexpr std::uint32_t kLabelBit = 0x80000000u;

struct Items {
    std::vector<ScreenQuad> quads;
    std::vector<DrawCmd> labels;
    std::vector<GroundKey> ground;
    std::vector<std::uint64_t> keys;   // distance above index
    std::vector<std::uint64_t> spare;  // the radix sort's other buffer

    void clear() {
        quads.clear();
        labels.clear();
        ground.clear();
        keys.clear();
    }
};

Items& scratch() {
    static Items v;
    return v;
}

// Ascending with the float; -0 counts as 0 (as the comparison of floats has it).
std::uint32_t orderBits(float v) {
    const auto u = floatBits(v + 0.f);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
}

// A visual off the ground. Ground heights are at most 0.3 (never NaN), so their order
// bits never reach all ones.
constexpr std::uint32_t kNotGround = 0xFFFFFFFFu;

// The next command's slot; its key is taken now (farther first).
[[gnu::always_inline]] inline void sortKey(Items& out, std::uint32_t layer, float key, std::uint32_t index) {
    const std::uint32_t depth = ~orderBits(key);
    if (layer == kNotGround)
        out.keys.push_back((std::uint64_t{depth} << 32) | index);
    else
        out.ground.push_back({(std::uint64_t{layer} << 32) | depth, index});
}

[[gnu::always_inline]] inline ScreenQuad& emitQuad(Items& out, std::uint32_t layer, float key) {
    sortKey(out, layer, key, static_cast<std::uint32_t>(out.quads.size()));
    return out.quads.emplace_back();
}

void emitLabel(Items& out, std::uint32_t layer, float key, const DrawCmd& label) {
    sortKey(out, layer, key, static_cast<std::uint32_t>(out.labels.size()) | kLabelBit);
    out.labels.push_back(label);
}

// The distance's 32 bits, a byte at a time from the least significant, each pass
// stable; the index below them rides along and, as the words started in emission
// order, stays in it for ties. A byte every key shares (the top one, mostly: the
// distances of a frame span a few powers of two) costs no pass. Bytes rather than
// wider digits: a frame has only a thousand or two keys, and wider digits spent more
// on their counts than on the keys.
void radixSort(std::vector<std::uint64_t>& keys, std::vector<std::uint64_t>& spare) {
    const std::size_t n = keys.size();
    if (n < 2) return;
    spare.resize(n);
    constexpr int kPasses = 4;
    constexpr std::uint32_t kDigits = 256;
    std::uint32_t counts[kPasses][kDigits] = {};
    for (const std::uint64_t k : keys) {
        const auto d = static_cast<std::uint32_t>(k >> 32);
        ++counts[0][d & 0xFF];
        ++counts[1][(d >> 8) & 0xFF];
        ++counts[2][(d >> 16) & 0xFF];
        ++counts[3][d >> 24];
    }
    std::uint64_t* from = keys.data();
    std::uint64_t* to = spare.data();
    for (int pass = 0; pass < kPasses; ++pass) {
        std::uint32_t* c = counts[pass];
        const int shift = 32 + pass * 8;
        if (c[(from[0] >> shift) & 0xFF] == n) continue;  // one digit for all: already in order
        std::uint32_t sum = 0;
        for (std::uint32_t d = 0; d < kDigits; ++d) {
            const std::uint32_t k = c[d];
            c[d] = sum;
            sum += k;
        }
        for (std::size_t i = 0; i < n; ++i) to[c[(from[i] >> shift) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys.data()) std::copy(from, from + n, keys.data());
}

struct View {
    glm::mat3 rot;  // world to view: nine products a point instead of two cross products
    Vec3 pos;
    float focal;
    float centreY;  // the screen's middle: a taller screen grows both ways
    float nearZ;
    float farZ;
};

// A view point on the reference screen; one behind the near plane is taken at it.
Vec2 project(const View& v, const Vec3& p) {
    const float k = v.focal / std::max(p.z, v.nearZ);  // one division, not two
    return Vec2(kRefWidth * 0.5f + p.x * k, v.centreY - p.y * k);
}

// Faces smaller than this on the reference screen (square pixels) cover nothing a
// player could see; edge-on sides of wheels and coins were a third of all faces.
constexpr float kMinFaceArea = 1.f;

// Twice the signed area of a convex polygon.
float doubleArea(const Vec2* pts, int n) {
    float a = 0;
    for (int k = 0, j = n - 1; k < n; j = k++) a += pts[j].x * pts[k].y - pts[k].x * pts[j].y;
    return a;
}

void emitPolygon(Items& out, std::uint32_t layer, float key, const Rgba& color, const Vec2* pts, int n) {
    // A convex polygon of up to six points as quads fanned from its first point.
    for (int i = 1; i + 1 < n; i += 2) {
        const int c = i + 2 < n ? i + 2 : i + 1;
        // Written in place, one float at a time (a copied Vec2 array stalled the stores).
        ScreenQuad& cmd = emitQuad(out, layer, key);
        cmd.color = color;
        cmd.p[0] = pts[0].x;
        cmd.p[1] = pts[0].y;
        cmd.p[2] = pts[i].x;
        cmd.p[3] = pts[i].y;
        cmd.p[4] = pts[i + 1].x;
        cmd.p[5] = pts[i + 1].y;
        cmd.p[6] = pts[c].x;
        cmd.p[7] = pts[c].y;
    }
}

// The convex hull of the points, counter-clockwise on the screen as drawn (y down);
// returns its length. Andrew's monotone chain, for the few corners of one shape.
int convexHull(const Vec2* pts, int n, Vec2* hull) {
    Vec2 p[kMaxVerts];
    std::copy(pts, pts + n, p);
    std::sort(p, p + n, [](const Vec2& a, const Vec2& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    const auto turn = [](const Vec2& o, const Vec2& a, const Vec2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    return std::max(k - 1, 0);
}

// A band of the given width just outside the hull of the points: one quad per edge,
// each run on past its ends by the width so the corners close.
void emitOutline(Items& out, std::uint32_t layer, float key, const Rgba& color, float width, const Vec2* pts,
                 int n) {
    if (n < 3 || !(width > 0) || color.a <= 0.004f) return;
    Vec2 hull[2 * kMaxVerts];
    const int m = convexHull(pts, n, hull);
    if (m < 3) return;
    Vec2 mid(0);
    for (int i = 0; i < m; ++i) mid += hull[i];
    mid /= static_cast<float>(m);
    for (int i = 0; i < m; ++i) {
        const Vec2 a = hull[i], b = hull[(i + 1) % m];
        const Vec2 d = b - a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        if (!(len > 1e-3f)) continue;
        const Vec2 along = d / len * width;
        Vec2 normal(along.y, -along.x);
        if ((mid.x - a.x) * normal.x + (mid.y - a.y) * normal.y > 0) normal = -normal;
        const Vec2 a0 = a - along, b0 = b + along;
        const Vec2 q[4] = {a0, b0, b0 + normal, a0 + normal};
        ScreenQuad& cmd = emitQuad(out, layer, key);
        cmd.color = color;
        for (int k = 0; k < 4; ++k) {
            cmd.p[2 * k] = q[k].x;
            cmd.p[2 * k + 1] = q[k].y;
        }
    }
}

}  // namespace

// What a visual's world pose, size and shape make of it, none of which depends on the
// camera, kept between frames. Its corners and face centres are the origin plus a
// basis of three half-extent vectors times the shape's unit coordinates, so a visual
// that only moved (the drifting road, traffic driving straight, most of a frame's
// movers) changes its origin alone; its axes, normals and lit colours stand until its
// rotation, scale, size, shape or level of detail changes. Nothing is kept per corner:
// a corner is three products from the basis, cheaper than reading it back.
struct VisualDrawCache {
    struct Face {
        Vec3 normal;   // unit, turned away from the shape's inside
        float planeD;  // the normal times the face centre's offset from the origin
        float facing;  // towards the key light, 0 .. 1
        Rgba lit;      // colour after light, before fog and alpha
    };
    struct Entry {
        std::uint64_t stamp = 0;  // 0: never posed
        Vec3 size{0};
        VisualShape shape = VisualShape::Box;
        std::uint8_t detail = 0;
        bool basisMade = false;  // ex, ey, ez, up made from rot, scale, size and shape
        bool folded = false;     // normals made for this basis and detail
        Quat rot{1, 0, 0, 0};
        Vec3 scale{1};
        Vec3 origin{0};
        Vec3 ex{0}, ey{0}, ez{0};  // half extents along the local axes
        Vec3 up{0};                // the local y axis, unit long
        float radius = 0;
        std::uint32_t drawable = 0;    // bit f: face f has an area
        std::uint32_t litFaces = 0;    // bit f: faces[f].lit is made
        std::uint64_t shadeStamp = 0;  // the light these colours were lit with
        std::uint64_t viewTurn = 0;    // the camera's turn vx, vy, vz were made for; 0: none
        Vec3 vx{0}, vy{0}, vz{0};      // ex, ey, ez seen from the camera
        Rgba color;
        bool emissive = false;
        Face faces[kMaxFaces];
    };

    static std::vector<Entry>& pool() {
        static std::vector<Entry>& v = *new std::vector<Entry>;
        return v;
    }
    static std::vector<std::uint32_t>& freeSlots() {
        static std::vector<std::uint32_t>& v = *new std::vector<std::uint32_t>;
        return v;
    }
    static Entry& of(Visual& vis) {
        auto& p = pool();
        if (vis.cacheSlot_ == kNoSlot) {
            auto& f = freeSlots();
            if (!f.empty()) {
                vis.cacheSlot_ = f.back();
                f.pop_back();
                p[vis.cacheSlot_] = Entry{};
            } else {
                vis.cacheSlot_ = static_cast<std::uint32_t>(p.size());
                p.emplace_back();
            }
        }
        return p[vis.cacheSlot_];
    }
    /// Asks for the start of a visual's kept geometry ahead of its turn (slot already read).
    static void prefetch(const Visual& vis) {
        if (vis.cacheSlot_ < pool().size()) __builtin_prefetch(&pool()[vis.cacheSlot_]);
    }
    static void release(std::uint32_t slot) {
        if (slot != kNoSlot) freeSlots().push_back(slot);
    }
    static constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
};

void detail::releaseDrawCacheSlot(std::uint32_t slot) { VisualDrawCache::release(slot); }

namespace {

using CacheEntry = VisualDrawCache::Entry;

bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
bool sameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }
bool sameBits(const Rgba& a, const Rgba& b) { return std::memcmp(&a, &b, sizeof(Rgba)) == 0; }

Vec3 along(const CacheEntry& e, const Vec3& unit) { return e.ex * unit.x + e.ey * unit.y + e.ez * unit.z; }

// The pose and bounds: all that culling needs.
void pose(CacheEntry& e, const Visual& vis, std::uint64_t stamp) {
    const WorldPose& w = vis.transform().world();
    e.stamp = stamp;
    e.origin = w.pos;
    if (e.basisMade && sameBits(e.rot, w.rot) && sameBits(e.scale, w.scale) && sameBits(e.size, vis.size) &&
        e.shape == vis.shape)
        return;  // only moved
    e.basisMade = true;
    e.viewTurn = 0;
    e.folded = false;
    e.rot = w.rot;
    e.scale = w.scale;
    e.size = vis.size;
    e.shape = vis.shape;
    const Vec3 h = vis.size * 0.5f;
    e.ex = w.rot * (w.scale * Vec3(h.x, 0, 0));
    e.ey = w.rot * (w.scale * Vec3(0, h.y, 0));
    e.ez = w.rot * (w.scale * Vec3(0, 0, h.z));
    e.up = w.rot * (w.scale * Vec3(0, 1, 0));
    e.radius = glm::length(e.ex) + glm::length(e.ey) + glm::length(e.ez);
}

// Normals and what they make, once a visual is not culled.
void fold(CacheEntry& e, const ShapeDef& s) {
    e.folded = true;
    e.shadeStamp = 0;  // new normals: light them again
    e.drawable = 0;
    Vec3 corner[kMaxVerts];
    for (int i = 0; i < s.vertCount; ++i) corner[i] = along(e, s.verts[i]);
    // One-sided shapes have no height to be inside of: "inside" is below them.
    const Vec3 inside = s.oneSided ? -e.up : along(e, s.inside);
    for (int f = 0; f < s.faceCount; ++f) {
        const FaceDef& fd = s.faces[f];
        VisualDrawCache::Face& face = e.faces[f];
        const Vec3 centre = along(e, s.centres[f]);
        Vec3 n = glm::cross(corner[fd.idx[1]] - corner[fd.idx[0]], corner[fd.idx[2]] - corner[fd.idx[0]]);
        const float len = glm::length(n);
        if (!(len > 1e-9f)) continue;  // squashed to nothing
        e.drawable |= 1u << f;
        n /= len;
        if (glm::dot(n, centre - inside) < 0) n = -n;
        face.normal = n;
        face.planeD = glm::dot(n, centre);
        const float light = std::max(0.f, glm::dot(n, kKeyLight)) / kKeyLight.y;
        face.facing = std::min(light, 1.f);
    }
}

// Starts the face colours anew for this light and colour; each face is lit when first
// drawn (faces turned away may never need it).
void relight(CacheEntry& e, const Visual& vis, std::uint64_t shadeStamp) {
    e.shadeStamp = shadeStamp;
    e.color = vis.color;
    e.emissive = vis.emissive;
    e.litFaces = 0;
}

// What every visual of a frame shares: the view, the light and the shape tables.
struct FrameView {
    View view;
    Shading shading;
    std::uint64_t shadeStamp = 0;
    std::uint64_t viewTurn = 0;  // a new number whenever the camera's rotation changes
    const ShapeDef* shapes[kShapeKinds][kDetailLevels]{};
    // The screen's four edges, a few pixels out, as planes through the eye: a point p in
    // view space is inside the left one while focal * p.x + halfW * p.z >= 0 (the right,
    // top and bottom ones likewise); lenW and lenH are the planes' normals' lengths.
    float halfW = 0, halfH = 0, lenW = 1, lenH = 1;
};

// Room beyond the screen's edges for the rounding of a corner's projection.
constexpr float kEdgeMargin = 4.f;

// A sphere in view space wholly past one edge of the screen: nothing of it can be seen,
// as the backends clip every command to the screen.
bool offScreen(const FrameView& f, const Vec3& c, float r) {
    const float rw = r * f.lenW, rh = r * f.lenH;
    const float fx = f.view.focal * c.x, fy = f.view.focal * c.y;
    const float zw = f.halfW * c.z, zh = f.halfH * c.z;
    return fx + zw < -rw || zw - fx < -rw || fy + zh < -rh || zh - fy < -rh;
}

// Twice the signed area of a convex polygon; a quad (nearly every face) unrolled, the
// same sums in the same order.
float polygonDoubleArea(const Vec2* pts, int n) {
    if (n != 4) return doubleArea(pts, n);
    float a = 0;
    a += pts[3].x * pts[0].y - pts[0].x * pts[3].y;
    a += pts[0].x * pts[1].y - pts[1].x * pts[0].y;
    a += pts[1].x * pts[2].y - pts[2].x * pts[1].y;
    a += pts[2].x * pts[3].y - pts[3].x * pts[2].y;
    return a;
}

// `offset` is the visual's drawn offset (Engine::drawnOffset), found once per parent.
void collectVisual(Items& out, const FrameView& fv, Visual& vis, const Vec3& offset, std::uint32_t order) {
    const View& view = fv.view;
    CacheEntry& e = VisualDrawCache::of(vis);
    const Transform& tf = vis.gameObject().transform;
    const std::uint64_t stamp = tf.worldStamp();
    if (e.stamp != stamp || !sameBits(e.size, vis.size) || e.shape != vis.shape) pose(e, vis, stamp);

    // Drawn where the frame falls between the last physics step's start and end.
    const Vec3 rel = e.origin + offset - view.pos;
    const Vec3 vo = view.rot * rel;
    if (vo.z > view.farZ || vo.z + e.radius <= view.nearZ) return;
    // A label's text and an outline's band reach past the shape: only bare shapes are
    // culled at the screen's sides. The radius bounds every corner (the sum of the half
    // extents); a little more covers the rounding of the corners' sums.
    if (vis.label.empty() && !(vis.outlineColor.a > 0) && offScreen(fv, vo, e.radius * 1.001f + 1e-4f)) return;

    const float dissolve = clamp01(vis.activeMaterial().dissolveAmount());
    const float alpha = vis.color.a * (1.f - dissolve);
    if (alpha <= 0.004f) return;
    // Breaking up: each face shrinks towards its own centre as it fades.
    const float keep = 1.f - 0.55f * dissolve;

    const auto kind = static_cast<std::size_t>(vis.shape);
    const auto& levels = fv.shapes[kind < kShapeKinds ? kind : 0];
    const int detail =
        levels[0]->round ? detailFor(*levels[0], e.radius * view.focal / std::max(vo.z, view.nearZ)) : 0;
    const ShapeDef& s = *levels[detail];
    if (e.detail != detail) {
        e.detail = static_cast<std::uint8_t>(detail);
        e.folded = false;
    }
    if (!e.folded) fold(e, s);
    if (e.shadeStamp != fv.shadeStamp || !sameBits(e.color, vis.color) || e.emissive != vis.emissive)
        relight(e, vis, fv.shadeStamp);

    // The faces towards the camera (the others are hidden behind the shape's own front
    // faces), and the corners they have between them.
    std::uint32_t faces = 0, corners = 0;
    for (int f = 0; f < s.faceCount; ++f) {
        if (!(e.drawable & (1u << f))) continue;  // a face squashed to nothing
        const VisualDrawCache::Face& face = e.faces[f];
        if (glm::dot(face.normal, rel) + face.planeD >= 0) continue;
        faces |= 1u << f;
        corners |= s.faces[f].corners;
    }
    if (!faces) return;

    // The basis seen from the camera: every view point of this visual is made from it.
    // The camera follows the car without turning, so it stands for most visuals.
    if (e.viewTurn != fv.viewTurn) {
        e.viewTurn = fv.viewTurn;
        e.vx = view.rot * e.ex;
        e.vy = view.rot * e.ey;
        e.vz = view.rot * e.ez;
    }
    const Vec3 vx = e.vx, vy = e.vy, vz = e.vz;
    const auto inView = [&](const Vec3& unit) { return vo + vx * unit.x + vy * unit.y + vz * unit.z; };
    // Each corner once for all the faces that share it: in view space, and on the screen
    // when it lies in front of the near plane.
    Vec3 viewPts[kMaxVerts];
    Vec2 screenPts[kMaxVerts];
    std::uint32_t front = 0;
    const auto place = [&](std::uint32_t mask) {
        for (; mask; mask &= mask - 1) {
            const int i = __builtin_ctz(mask);
            viewPts[i] = inView(s.verts[i]);
            if (viewPts[i].z > view.nearZ) {
                front |= 1u << i;
                screenPts[i] = project(view, viewPts[i]);
            }
        }
    };
    place(corners);
    const bool ground = s.oneSided && e.origin.y <= 0.3f;
    const std::uint32_t layer = ground ? orderBits(e.origin.y) : kNotGround;

    float nearestKey = std::numeric_limits<float>::max();
    for (std::uint32_t fm = faces; fm; fm &= fm - 1) {
        const int f = __builtin_ctz(fm);
        const FaceDef& fd = s.faces[f];
        Vec2 pts[6];
        int m = 0;
        if ((fd.corners & ~front) == 0) {
            // In front of the near plane: the face's corners as projected.
            for (int k = 0; k < fd.n; ++k) pts[k] = screenPts[fd.idx[k]];
            m = fd.n;
        } else {
            // Clip against the near plane in view space, so a road piece under the camera
            // still covers the ground in front of it.
            Vec3 clipped[6];
            for (int k = 0; k < fd.n; ++k) {
                const Vec3& a = viewPts[fd.idx[k]];
                const Vec3& b = viewPts[fd.idx[(k + 1) % fd.n]];
                const bool aIn = a.z > view.nearZ, bIn = b.z > view.nearZ;
                if (aIn) clipped[m++] = a;
                if (aIn != bIn) clipped[m++] = a + (b - a) * ((view.nearZ - a.z) / (b.z - a.z));
            }
            if (m < 3) continue;
            for (int k = 0; k < m; ++k) pts[k] = project(view, clipped[k]);
        }
        if (std::abs(polygonDoubleArea(pts, m)) < 2.f * kMinFaceArea) continue;
        if (keep < 1.f) {
            Vec2 mid(0);
            for (int k = 0; k < m; ++k) mid += pts[k];
            mid /= static_cast<float>(m);
            for (int k = 0; k < m; ++k) pts[k] = mid + (pts[k] - mid) * keep;
        }

        const Vec3 centre = inView(s.centres[f]);
        const float depth = std::max(centre.z, 0.f);
        const VisualDrawCache::Face& face = e.faces[f];
        if (!(e.litFaces & (1u << f))) {
            e.faces[f].lit = vis.emissive ? vis.color : lightOnly(fv.shading, vis.color, face.facing);
            e.litFaces |= 1u << f;
        }
        Rgba c = fogged(fv.shading, face.lit, depth);
        c.a = alpha;
        const float key = glm::length(centre);
        emitPolygon(out, layer, key, c, pts, m);
        nearestKey = std::min(nearestKey, key);
    }

    if (!(nearestKey < std::numeric_limits<float>::max())) return;
    if (vis.outlineColor.a > 0) {
        // Every corner, the hidden ones too: the outline is the whole shape's. A shape
        // reaching behind the near plane has no outline to draw.
        const std::uint32_t all = s.vertCount >= 32 ? ~0u : (1u << s.vertCount) - 1;
        place(all & ~corners);
        if (front == all) {
            Rgba c = vis.outlineColor;
            c.a *= 1.f - dissolve;
            emitOutline(out, layer, nearestKey, c, vis.outlineWidth, screenPts, s.vertCount);
        }
    }

    // A label is written on its visual: at the middle of its top, after all of its faces.
    if (vis.label.empty()) return;
    const Vec3 at = s.oneSided ? vo : vo + vy;
    if (!(at.z > view.nearZ && at.z <= view.farZ)) return;  // as projectPoint sees it
    const float x = kRefWidth * 0.5f + at.x / at.z * view.focal;
    const float y = view.centreY - at.y / at.z * view.focal;
    const float height = std::max(vis.labelHeight, 0.f);
    const float size =
        std::clamp(height * view.focal / std::max(at.z, 0.01f), 14.f, std::max(14.f, 120.f * height));
    const float width = std::max(600.f, size * 8);
    DrawCmd label;
    label.kind = DrawKind::Text;
    label.color = vis.labelColor;
    label.color.a *= alpha;
    label.fontSize = size;
    label.p[0] = x - width * 0.5f;
    label.p[1] = y - size * 0.6f;
    label.p[2] = width;
    label.p[3] = size * 1.2f;
    label.align = TextAlign::Center;
    label.textIndex = order;  // the visual's index until it is emitted, after the sort
    emitLabel(out, layer, nearestKey - 1e-3f, label);
}

[[gnu::always_inline]] inline void emitSorted(DrawList& dl, Items& items, std::uint32_t index, const std::vector<Visual*>& all) {
    if (index & kLabelBit) {
        DrawCmd& label = items.labels[index & ~kLabelBit];
        label.textIndex = dl.addString(all[label.textIndex]->label);
        dl.add(label);
        return;
    }
    const ScreenQuad& q = items.quads[index];
    DrawCmd& cmd = dl.push();
    cmd.kind = DrawKind::Quad;
    cmd.color = q.color;
    std::memcpy(cmd.p, q.p, sizeof cmd.p);
}

// A new number whenever the camera's rotation differs from the last frame's, so the
// kept view bases are made again only then.
std::uint64_t viewTurnOf(const glm::mat3& rot) {
    static glm::mat3 last;
    static std::uint64_t turn = 0;
    if (turn == 0 || std::memcmp(&last, &rot, sizeof rot) != 0) {
        last = rot;
        ++turn;
    }
    return turn;
}

// A new number whenever the frame's light differs from the last frame's, so the kept
// face colours are lit again only then.
std::uint64_t shadeStampOf(const Shading& s) {
    static Shading last;
    static std::uint64_t stamp = 0;
    const bool same = stamp != 0 && last.sunlit == s.sunlit && sameBits(last.ambient, s.ambient) &&
                      sameBits(last.sunColor, s.sunColor) &&
                      floatBits(last.halfIntensity) == floatBits(s.halfIntensity);
    if (!same) {
        last = s;
        ++stamp;
    }
    return stamp;
}

}  // namespace

void buildWorldDrawList(DrawList& dl) {
    const Camera* cam = Camera::main();
    DrawCmd clear;
    clear.kind = DrawKind::Clear;
    clear.color = cam ? cam->backgroundColor : Rgba{0, 0, 0, 1};
    dl.add(clear);
    if (!cam) return;

    FrameView fv;
    View& view = fv.view;
    const WorldPose& eye = cam->transform().world();
    view.rot = glm::mat3_cast(glm::inverse(eye.rot));
    view.pos = eye.pos;
    view.focal = focalLength(*cam);
    view.centreY = Screen::refHeight() * 0.5f;
    view.nearZ = cam->nearClipPlane();
    view.farZ = cam->farClipPlane();
    fv.shading = Shading::now();
    fv.shadeStamp = shadeStampOf(fv.shading);
    fv.viewTurn = viewTurnOf(view.rot);
    for (std::size_t k = 0; k < kShapeKinds; ++k)
        for (int l = 0; l < kDetailLevels; ++l) fv.shapes[k][l] = &shapeDef(static_cast<VisualShape>(k), l);
    fv.halfW = kRefWidth * 0.5f + kEdgeMargin;
    fv.halfH = view.centreY + kEdgeMargin;
    fv.lenW = std::sqrt(view.focal * view.focal + fv.halfW * fv.halfW);
    fv.lenH = std::sqrt(view.focal * view.focal + fv.halfH * fv.halfH);

    // The parts of a car or a road piece ride on their parent: its drawn offset is found
    // once for all of them (they are made one after another, so they sit together in
    // the walk) and each part only adds a move of its own.
    const Engine& engine = Engine::current();
    const Transform* lastParent = nullptr;
    Vec3 parentOffset(0);

    Items& items = scratch();
    items.clear();
    const auto& all = Visual::all();
    for (std::size_t i = 0; i < all.size(); ++i) {
        Visual* v = all[i];
        // The walk waits on memory more than it computes: ask for the visuals and
        // their objects a few turns ahead.
        if (i + 16 < all.size()) __builtin_prefetch(all[i + 16]);
        if (i + 8 < all.size()) {
            __builtin_prefetch(&all[i + 8]->gameObject());
            VisualDrawCache::prefetch(*all[i + 8]);
        }
        if (!v->isActiveAndEnabled() || !v->effectShowing()) continue;
        const Object& obj = v->gameObject();
        Vec3 offset(0);
        if (const Object* up = obj.parent()) {
            if (&up->transform != lastParent) {
                lastParent = &up->transform;
                parentOffset = engine.drawnOffset(*lastParent);
            }
            offset = engine.drawnOffsetBelow(obj.transform, parentOffset);
        } else {
            offset = engine.drawnOffsetBelow(obj.transform, Vec3(0));
        }
        collectVisual(items, fv, *v, offset, static_cast<std::uint32_t>(i));
    }
    // The ground (a few hundred keys, at a handful of heights) by comparison: byte passes
    // over its 64-bit keys cost more than this.
    std::sort(items.ground.begin(), items.ground.end(), [](const GroundKey& a, const GroundKey& b) {
        return a.key != b.key ? a.key < b.key : a.index < b.index;
    });
    radixSort(items.keys, items.spare);
    for (const GroundKey& k : items.ground) emitSorted(dl, items, k.index, all);
    for (const std::uint64_t k : items.keys) emitSorted(dl, items, static_cast<std::uint32_t>(k), all);
}

}  // namespace lr
