#pragma once
// Shapes as small vertex and face tables in the unit cube (-1 .. 1), with coarser levels
// of detail for round ones. Private to render/.
#include "platform/render/render.h"

#include <cstdint>
#include <iterator>

namespace lr::detail {

constexpr int kRing = 12;     // sides of a cylinder or column seen up close
constexpr int kDiscRing = 16; // sides of a disc
constexpr int kMaxVerts = 2 * kRing;
constexpr int kMaxFaces = kRing + 10;
constexpr std::size_t kShapeKinds = 6;  // VisualShape's values

// Round shapes far away or small on the screen are drawn with fewer sides: a wheel
// a few dozen pixels across shows no difference between 12 sides and 6, and the
// wheels, coins and bottles of the road were half of all faces of a frame.
constexpr int kRingSides[] = {kRing, 8, 6};
constexpr int kDetailLevels = static_cast<int>(std::size(kRingSides));
// Screen radius (reference pixels) below which the next coarser level is taken.
constexpr float kDetailRadius[] = {48.f, 20.f};

struct FaceDef {
    std::uint8_t n;
    std::uint8_t idx[4];
    std::uint32_t corners;  // bit i: verts[i] is one of this face's corners
};

struct ShapeDef {
    int vertCount = 0;
    Vec3 verts[kMaxVerts];
    int faceCount = 0;
    FaceDef faces[kMaxFaces];
    Vec3 centres[kMaxFaces];  // of each face, the mean of its corners
    Vec3 inside{0, 0, 0};  // a point inside: faces turn their normal away from it
    bool oneSided = false; // Flat and Disc: seen from above only
    bool round = false;    // has coarser levels of detail
};

/// The shape at a level of detail (0 the finest); only round shapes have coarser ones.
const ShapeDef& shapeDef(VisualShape shape, int detail = 0);
/// The level of detail for a shape whose bounds span `screenRadius` reference pixels.
int detailFor(const ShapeDef& finest, float screenRadius);

}  // namespace lr::detail
