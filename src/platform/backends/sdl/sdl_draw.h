#pragma once
// Draws a DrawList on any SDL_Renderer: the window's and the software one share it.
// Private to the desktop's backends and app/; game code never sees SDL.
#include "platform/render/draw_list.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lr::detail {

/// Where the reference screen (1080 x Screen::refHeight()) sits in a w x h pixel target:
/// it fills a target of the screen's own shape, with bars only on a shape outside 9:16..9:21.
struct Letterbox {
    float scale = 1, offsetX = 0, offsetY = 0;
    float refHeight = kRefHeightShortest;
    int width = 0, height = 0;
    static Letterbox fit(int w, int h);
    /// Pixel to reference units (for pointer input).
    float refX(float px) const { return (px - offsetX) / scale; }
    float refY(float py) const { return (py - offsetY) / scale; }
};

/// Where a text command lands in a target, as the drawer draws it: the pixel size it
/// is drawn at (after shrinking to fit its rect) and the box its lines cover, in the
/// target's pixels. Empty (lines 0) for a text that draws nothing.
struct TextPlacement {
    float pixelSize = 0;
    float x = 0, y = 0, w = 0, h = 0;
    std::size_t lines = 0;
};

class SdlDrawer {
public:
    static constexpr std::size_t kMaxCachedTexts = 256;
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    explicit SdlDrawer(SDL_Renderer* r);
    ~SdlDrawer();
    SdlDrawer(const SdlDrawer&) = delete;
    SdlDrawer& operator=(const SdlDrawer&) = delete;

    /// Draws over the whole target: black bars, then the list inside the letterbox.
    void draw(const DrawList& dl, int targetW, int targetH);
    /// Where `draw` would put this text command on a targetW x targetH target.
    TextPlacement placeText(const DrawCmd& c, const std::string& s, int targetW, int targetH);

private:
    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::list<std::string>::iterator lru;
    };
    struct LineSize {
        float w = 0, h = 0;
    };
    static constexpr std::size_t kMaxLines = 16;
    TTF_Font* font(int px);
    /// One line's texture at a pixel size, cached; null when text is off.
    TextTex* text(std::string_view s, int px);
    LineSize measure(std::string_view line, int px);
    void quad(const float* p, const Rgba& c);
    /// Splits into lines_ and fits them to the command's rect in the current letterbox;
    /// px is the font size the lines are rendered at, k the scale that mends rounding.
    struct Fitted {
        int px = 0;
        float k = 1, total = 0;
        std::size_t count = 0;
    };
    Fitted fitText(const DrawCmd& c, const std::string& s);
    void drawText(const DrawCmd& c, const std::string& s);

    SDL_Renderer* r_;
    Letterbox box_;
    std::map<int, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextTex> texts_;
    std::list<std::string> lru_;  // most recent at the front
    std::string key_;
    std::string line_;
    std::string_view lines_[kMaxLines];
    bool textWarned_ = false;
    SDL_Vertex verts_[4]{};
    bool fontWarned_ = false;
};

}  // namespace lr::detail
