/*
 * Keeps the window size and the reference height worked out from it. Only setSize writes them, all
 * three together, so refHeight always matches the pixels.
 */
#include "platform/render/screen.h"

#include "platform/render/draw_list.h"

#include <algorithm>
#include <utility>

namespace lr {
namespace {
int gWidth = 540;
int gHeight = 960;
float gRefHeight = kRefHeightShortest;
std::function<void(int, int)> gResizer;
}  // namespace

int Screen::width() { return gWidth; }
int Screen::height() { return gHeight; }
void Screen::setSize(int width, int height) {
    // Never below 1, so callers can divide by either side.
    gWidth = width > 0 ? width : 1;
    gHeight = height > 0 ? height : 1;
    gRefHeight = refHeightFor(gWidth, gHeight);
}
void Screen::reset() { setSize(540, 960); }

float Screen::refHeight() { return gRefHeight; }

float Screen::refHeightFor(int width, int height) {
    if (width <= 0 || height <= 0) return kRefHeightShortest;
    // 540 x 1170 gives 1080 * 1170 / 540 = 2340; 540 x 1350 gives 2700, cut to 2520.
    const float h = kRefWidth * static_cast<float>(height) / static_cast<float>(width);
    return std::clamp(h, kRefHeightShortest, kRefHeightTallest);
}

void Screen::requestSize(int width, int height) {
    if (gResizer)
        gResizer(width, height);
    else
        setSize(width, height);
}

void Screen::setResizer(std::function<void(int, int)> resize) { gResizer = std::move(resize); }

}  // namespace lr
