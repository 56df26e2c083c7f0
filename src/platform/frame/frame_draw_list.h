#pragma once
// One frame's whole draw list: the world through the main camera, then the UI over it.
// The composition sits above render/ and ui/, so the world's draw list knows nothing of
// the UI and the UI only writes into the list it is handed. Backends call this.
#include "platform/render/draw_list.h"

namespace lr {

/// Builds this frame's world (through the main camera) and then the UI. Reuses dl's
/// buffers; a warm frame allocates nothing beyond them.
void buildDrawList(DrawList& dl);

}  // namespace lr
