/*
 * Passes one list through both builders, world first so the UI covers it.
 */
#include "platform/frame/frame_draw_list.h"

#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace lr {

void buildDrawList(DrawList& dl) {
    buildWorldDrawList(dl);
    buildUiDrawList(dl);
}

}  // namespace lr
