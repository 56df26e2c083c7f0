/*
 * Renders draw lists into a surface in memory, with no window, and reads the pixels back singly or
 * as a PNG. A surface, a software renderer on it and a drawer on that are made in this order, and
 * the object is usable once the drawer exists. The screenshot function builds the current frame's
 * list and passes it through a renderer that it keeps between calls.
 */
#include "platform/backends/software/software_renderer.h"

#include "platform/core/log.h"
#include "platform/backends/sdl/sdl_draw.h"
#include "platform/frame/frame_draw_list.h"
#include "platform/render/render.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstring>

namespace lr {

struct SoftwareRenderer::Impl {
    int w = 1, h = 1;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<detail::SdlDrawer> drawer;
    std::string error;

    ~Impl() {
        drawer.reset();  // its textures belong to the renderer
        // The renderer draws into the surface, so it has to go first.
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

SoftwareRenderer::SoftwareRenderer(int width, int height) : impl_(std::make_unique<Impl>()) {
    // A bad size is replaced, not refused, so callers should read the real one from width() and
    // height().
    if (width < 1 || height < 1 || width > 16384 || height > 16384) {
        Log::warning("SoftwareRenderer size {} x {} is out of range; using 540 x 960", width, height);
        width = 540;
        height = 960;
    }
    impl_->w = width;
    impl_->h = height;
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!impl_->surface) {
        impl_->error = std::string("cannot make a surface: ") + SDL_GetError();
        // Returning early leaves the drawer null, which makes ok() false, with the reason kept in
        // error().
        return;
    }
    impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (!impl_->renderer) {
        impl_->error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return;
    }
    impl_->drawer = std::make_unique<detail::SdlDrawer>(impl_->renderer);
}

// Defined here because destroying the unique_ptr needs the complete Impl.
SoftwareRenderer::~SoftwareRenderer() = default;

bool SoftwareRenderer::ok() const { return impl_->drawer != nullptr; }
const std::string& SoftwareRenderer::error() const { return impl_->error; }
int SoftwareRenderer::width() const { return impl_->w; }
int SoftwareRenderer::height() const { return impl_->h; }

void SoftwareRenderer::draw(const DrawList& dl) {
    if (!ok()) return;
    impl_->drawer->draw(dl, impl_->w, impl_->h);
    // SDL may queue draw calls; presenting flushes them into the surface, which pixel() and
    // savePng() read directly.
    SDL_RenderPresent(impl_->renderer);
}

DrawnTextBox SoftwareRenderer::placeText(const DrawCmd& c, const std::string& text) {
    if (!ok()) return {};
    const detail::TextPlacement p = impl_->drawer->placeText(c, text, impl_->w, impl_->h);
    return {p.pixelSize, p.x, p.y, p.w, p.h, static_cast<int>(p.lines)};
}

// Depends on the size alone, so it answers even when ok() is false.
ScreenArea SoftwareRenderer::screenArea() const {
    const detail::Letterbox b = detail::Letterbox::fit(impl_->w, impl_->h);
    return {b.offsetX, b.offsetY, kRefWidth * b.scale, b.refHeight * b.scale, b.scale};
}

Rgba8 SoftwareRenderer::pixel(int x, int y) const {
    const SDL_Surface* s = impl_->surface;
    // Outside the surface, or without one, the answer is opaque black, the same as the bars.
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return {0, 0, 0, 255};
    // Rows are stepped by pitch, which may be larger than four bytes times the width.
    const auto* row = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch;
    const std::uint8_t* p = row + x * 4;  // RGBA32 is byte order r, g, b, a on any host
    return {p[0], p[1], p[2], p[3]};
}

bool SoftwareRenderer::savePng(const std::string& path, std::string& error) const {
    if (!ok()) {
        error = impl_->error;
        return false;
    }
    if (IMG_SavePNG(impl_->surface, path.c_str()) != 0) {
        error = std::string("cannot write ") + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

bool saveScreenshotPng(const std::string& path, int width, int height, std::string& error) {
    // This limit is tighter than the constructor's, so the constructor never swaps in its own size
    // here; if it did, the size comparison below would fail and rebuild the renderer for each
    // shot.
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        error = "screenshot size " + std::to_string(width) + " x " + std::to_string(height) +
                " is out of range (1 .. 8192)";
        return false;
    }
    // Kept across shots of the same size: fonts and text textures are the slow part.
    static std::unique_ptr<SoftwareRenderer> renderer;
    static DrawList dl;
    if (!renderer || renderer->width() != width || renderer->height() != height)
        renderer = std::make_unique<SoftwareRenderer>(width, height);
    if (!renderer->ok()) {
        error = renderer->error();
        return false;
    }
    // The list is static and still holds the previous shot's commands.
    dl.clear();
    buildDrawList(dl);
    renderer->draw(dl);
    return renderer->savePng(path, error);
}

}  // namespace lr
