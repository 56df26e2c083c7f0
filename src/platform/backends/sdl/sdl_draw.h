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
