/*
 * Holds one process-wide screen size; setSize raises each side below 1 to 1, so 0 x 800 becomes 1
 * x 800.
 */
#include "platform/render/screen.h"

namespace lr {
namespace {
int gWidth = 540;
int gHeight = 960;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::setSize(int width, int height) {
    gWidth = width > 0 ? width : 1;
    gHeight = height > 0 ? height : 1;
}
void Screen::reset() {
    gWidth = 540;
    gHeight = 960;
}

}  // namespace lr
