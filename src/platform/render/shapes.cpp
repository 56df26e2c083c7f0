/*
 * Builds the corner and face tables of every shape at every level of detail, once, and picks a
 * level from a shape's size on the screen. Corners lie within -1 .. 1 on each axis, for the draw
 * list to scale by a visual's half extents. A face lists its corners in order around its edge, but
 * either way round will do: the draw list turns each normal away from the shape's inside.
 */
#include "platform/render/detail/shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

namespace lr::detail {
namespace {

// The corners must be in s.verts before this is called, as the face's centre is averaged from them
// here.
void addFace(ShapeDef& s, std::initializer_list<int> idx) {
    FaceDef f{};
    f.n = static_cast<std::uint8_t>(idx.size());
    int i = 0;
    Vec3 centre(0);
    for (int v : idx) {
        f.idx[i++] = static_cast<std::uint8_t>(v);
        // One bit per corner, so indices must stay below 32: {0, 2, 6, 4} gives 1 + 4 + 64 + 16 =
        // 85.
        f.corners |= 1u << v;
        centre += s.verts[v];
    }
    s.centres[s.faceCount] = centre / static_cast<float>(f.n);
    s.faces[s.faceCount++] = f;
}

// A convex ring of n vertices starting at `first`, as a fan of quads.
void addRingCap(ShapeDef& s, int first, int n) {
    // Eight corners from 0 give 0123, 0345 and 0567; five give 0123 and the triangle 034.
    for (int i = 1; i + 1 < n; i += 2) {
        if (i + 2 < n)
            addFace(s, {first, first + i, first + i + 1, first + i + 2});
        else
            addFace(s, {first, first + i, first + i + 1});
    }
}

ShapeDef makeShape(VisualShape shape, int sides) {
    ShapeDef s;
    auto ring = [](int i, int n) {
        // The half step puts the middle of an edge, not a corner, at angle 0: with 8 sides the
        // first corner is at 22.5 degrees.
        const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        return Vec2(std::cos(a), std::sin(a));
    };
    switch (shape) {
        case VisualShape::Box:
            // Bits 0, 1 and 2 of the index choose the side in x, y and z: corner 5 is (1, -1, 1).
            for (int i = 0; i < 8; ++i)
                s.verts[i] = Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            s.vertCount = 8;
            addFace(s, {0, 2, 6, 4});
            addFace(s, {1, 5, 7, 3});
            addFace(s, {0, 4, 5, 1});
            addFace(s, {2, 3, 7, 6});
            addFace(s, {0, 1, 3, 2});
            addFace(s, {4, 6, 7, 5});
            break;
        case VisualShape::Flat:
            s.verts[0] = Vec3(-1, 0, 1);
            s.verts[1] = Vec3(1, 0, 1);
            s.verts[2] = Vec3(1, 0, -1);
            s.verts[3] = Vec3(-1, 0, -1);
            s.vertCount = 4;
            addFace(s, {0, 1, 2, 3});
            s.inside = Vec3(0, -1, 0);
            // Makes the draw list take the inside as below the sheet, so it shows from above only.
            s.oneSided = true;
            break;
        case VisualShape::Wedge:
            s.verts[0] = Vec3(-1, -1, -1);
            s.verts[1] = Vec3(1, -1, -1);
            s.verts[2] = Vec3(-1, -1, 1);
            s.verts[3] = Vec3(1, -1, 1);
            s.verts[4] = Vec3(-1, 1, 1);
            s.verts[5] = Vec3(1, 1, 1);
            s.vertCount = 6;
            addFace(s, {0, 1, 5, 4});
            addFace(s, {2, 3, 5, 4});
            addFace(s, {0, 2, 4});
            addFace(s, {1, 3, 5});
            addFace(s, {0, 1, 3, 2});
            // The slope is the plane y = z, which runs through the origin, so the inside has to be
            // a point beneath it.
            s.inside = Vec3(0, -0.5f, 0.5f);
            break;
        case VisualShape::Cylinder:
        case VisualShape::Column:
            for (int i = 0; i < sides; ++i) {
                const Vec2 r = ring(i, sides);
                if (shape == VisualShape::Cylinder) {
                    s.verts[i] = Vec3(-1, r.y, r.x);
                    s.verts[sides + i] = Vec3(1, r.y, r.x);
                } else {
                    s.verts[i] = Vec3(r.x, -1, r.y);
                    s.verts[sides + i] = Vec3(r.x, 1, r.y);
                }
            }
            s.vertCount = 2 * sides;
            for (int i = 0; i < sides; ++i) {
                // Wraps round to close the side: with 8 sides, the last face is {7, 15, 8, 0}.
                const int j = (i + 1) % sides;
                addFace(s, {i, sides + i, sides + j, j});
            }
            addRingCap(s, 0, sides);
            addRingCap(s, sides, sides);
            // Lets detailFor choose among the side counts; a disc has kDiscRing corners at every
            // level, so it goes without.
            s.round = true;
            break;
        case VisualShape::Disc:
            for (int i = 0; i < kDiscRing; ++i) {
                const Vec2 r = ring(i, kDiscRing);
                s.verts[i] = Vec3(r.x, 0, r.y);
            }
            s.vertCount = kDiscRing;
            addRingCap(s, 0, kDiscRing);
            s.inside = Vec3(0, -1, 0);
            s.oneSided = true;
            break;
    }
    return s;
}

}  // namespace

const ShapeDef& shapeDef(VisualShape shape, int detail) {
    static const auto defs = [] {
        std::array<std::array<ShapeDef, kDetailLevels>, kShapeKinds> d{};
        for (std::size_t k = 0; k < kShapeKinds; ++k)
            for (int l = 0; l < kDetailLevels; ++l) d[k][l] = makeShape(static_cast<VisualShape>(k), kRingSides[l]);
        return d;
    }();
    const auto i = static_cast<std::size_t>(shape);
    // An unknown shape falls back to the first kind, and detail is held to the levels there are.
    return defs[i < defs.size() ? i : 0][static_cast<std::size_t>(std::clamp(detail, 0, kDetailLevels - 1))];
}

// Level 0 is the finest. Steps on while the radius is under the current level's threshold, and
// stops at the last level.
int detailFor(const ShapeDef& finest, float screenRadius) {
    if (!finest.round) return 0;
    int d = 0;
    while (d + 1 < kDetailLevels && screenRadius < kDetailRadius[d]) ++d;
    return d;
}

}  // namespace lr::detail
