#pragma once
// What one frame puts on the screen, as flat 2D commands in the UI's reference
// units (a portrait space 1080 wide and Screen::refHeight() tall, 1920 to 2520 by the
// screen's shape; origin top-left, y down). Built from the scene
// graph each frame (world first, then UI), then drawn by a backend: the SDL2 window,
// the offscreen software renderer used for screenshots, or none (headless).
// Buffers are reused frame to frame so a warm frame allocates nothing.
#include "platform/core/rgba.h"
#include "platform/render/screen.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lr {

inline constexpr float kRefWidth = 1080.f;

enum class DrawKind : std::uint8_t {
    Clear,     // whole screen in colour
    Quad,      // filled convex quad p[0..3] (world boxes after projection, UI rects)
    Outline,   // quad outline, 'thickness' wide
    Text,      // text at rect x,y,w,h with fontSize and align
    Image,     // sprite (by name) in rect; fill cuts it horizontally to 'fill'
};

enum class TextAlign : std::uint8_t { Left, Center, Right };

struct DrawCmd {
    DrawKind kind = DrawKind::Quad;
    Rgba color;
    float p[8]{};            // Quad/Outline: x0,y0 .. x3,y3; Text/Image: x, y, w, h
    float thickness = 2.f;
    float fontSize = 40.f;
    float fill = 1.f;
    TextAlign align = TextAlign::Center;
    std::uint32_t textIndex = 0;   // into DrawList::strings (Text, and Image sprite names)
};

class DrawList {
public:
    void clear() {
        cmds_.clear();
        strings_used_ = 0;
    }
    void add(const DrawCmd& c) { cmds_.push_back(c); }
    /// A new command with every member at its default, written in place.
    DrawCmd& push() { return cmds_.emplace_back(); }
    /// Stores text for a command; reuses the string buffers of earlier frames.
    std::uint32_t addString(const std::string& s) {
        // Each slot holds a different text from frame to frame: room for a usual one up
        // front, so the slots stop growing once the frames have been seen.
        if (strings_used_ == strings_.size()) strings_.emplace_back().reserve(kUsualText);
        strings_[strings_used_].assign(s);
        return static_cast<std::uint32_t>(strings_used_++);
    }
    const std::string& string(std::uint32_t i) const { return strings_[i]; }
    const std::vector<DrawCmd>& cmds() const { return cmds_; }
    std::size_t size() const { return cmds_.size(); }

private:
    static constexpr std::size_t kUsualText = 128;
    std::vector<DrawCmd> cmds_;
    std::vector<std::string> strings_;
    std::size_t strings_used_ = 0;
};

}  // namespace lr
