#pragma once
// Draws a DrawList into an RGBA pixel buffer with no display: SDL2's software
// renderer on a memory surface, text through SDL_ttf. Screenshots use it.
#include "platform/render/draw_list.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lr {

struct Rgba8 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

/// A text as drawn on this buffer: the pixel size after fitting its rect, and the box its
/// lines cover, in pixels. lines is 0 when the command draws nothing.
struct DrawnTextBox {
    float pixelSize = 0;
    float x = 0, y = 0, w = 0, h = 0;
    int lines = 0;
};

/// The part of a buffer that shows the reference screen, in pixels (the rest is bars).
struct ScreenArea {
    float x = 0, y = 0, w = 0, h = 0, scale = 1;
};

class SoftwareRenderer {
public:
    /// A buffer of width x height pixels (each at least 1).
    SoftwareRenderer(int width, int height);
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    /// False when SDL could not make the surface or renderer (see error()).
    bool ok() const;
    const std::string& error() const;
    int width() const;
    int height() const;

    /// Draws the list over black bars: reference units keep their aspect (letterbox).
    void draw(const DrawList& dl);
    /// The pixel at (x, y) of the last draw; black outside the buffer.
    Rgba8 pixel(int x, int y) const;
    /// Where draw() puts a text command on this buffer, from the fonts it draws with.
    DrawnTextBox placeText(const DrawCmd& c, const std::string& text);
    /// Where draw() puts the reference screen on this buffer.
    ScreenArea screenArea() const;
    /// Writes the last draw as an 8-bit RGBA, non-interlaced PNG.
    bool savePng(const std::string& path, std::string& error) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Builds this frame's draw list and writes it as a width x height PNG.
bool saveScreenshotPng(const std::string& path, int width, int height, std::string& error);

}  // namespace lr
