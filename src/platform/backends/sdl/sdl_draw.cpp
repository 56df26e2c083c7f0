/*
 * Turns a draw list into SDL_Renderer calls, in list order, scaling reference units to the pixels
 * of a letterbox inside the target. The letterbox is kept in box_, which has to be set for the
 * current target before anything is fitted or drawn. Text is split into lines, shrunk to its rect
 * and rendered to cached white textures, which serve both measuring and drawing. Placement queries
 * repeat the layout arithmetic of drawing without touching the target, so a change to one must be
 * made in the other.
 */
#include "platform/backends/sdl/sdl_draw.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lr::detail {
namespace {

// Clamped before scaling, so values outside 0..1 cannot wrap round in the cast; 0.5 gives 127.5,
// rounded to 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

SDL_Color sdlColor(const Rgba& c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }

// The static runs its initializer once, so a failed start is logged once and not tried again in
// this process.
bool ensureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::error("Text is off: TTF_Init failed: {}", TTF_GetError());
        return false;
    }();
    return ok;
}

}  // namespace

// The smaller ratio wins, so the whole reference screen fits and the spare pixels split evenly
// into two bars. With a reference of 1080 x 1920, a 1200 x 1920 target gets scale 1, offsetX 60
// and offsetY 0. Sizes below 1 are raised to 1, which keeps the scale above zero for the divisions
// in refX and refY.
Letterbox Letterbox::fit(int w, int h) {
    Letterbox b;
    b.width = std::max(1, w);
    b.height = std::max(1, h);
    b.refHeight = Screen::refHeight();
    b.scale = std::min(static_cast<float>(b.width) / kRefWidth, static_cast<float>(b.height) / b.refHeight);
    b.offsetX = (static_cast<float>(b.width) - kRefWidth * b.scale) * 0.5f;
    b.offsetY = (static_cast<float>(b.height) - b.refHeight * b.scale) * 0.5f;
    return b;
}

SdlDrawer::SdlDrawer(SDL_Renderer* r) : r_(r) { ensureTtf(); }

// The renderer must still be alive here, as the textures belong to it. SDL_ttf stays initialized:
// ensureTtf would not start it again for a later drawer.
SdlDrawer::~SdlDrawer() {
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    for (auto& [px, f] : fonts_)
        if (f) TTF_CloseFont(f);
}

TTF_Font* SdlDrawer::font(int px) {
    auto it = fonts_.find(px);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = ensureTtf() ? TTF_OpenFont(kFontPath, px) : nullptr;
    if (!f && !fontWarned_) {
        fontWarned_ = true;
        Log::error("Text is off: cannot open font {}: {}", kFontPath, TTF_GetError());
    }
    // A null font is stored too, so a size that failed to open is not tried again on every frame.
    fonts_[px] = f;
    return f;
}

// The key is the text, a separator and the size; without the separator "1" at 24 and "12" at 4
// would both read "124". The returned pointer holds until its entry is evicted, which a later call
// may do, so use it before asking for another text.
SdlDrawer::TextTex* SdlDrawer::text(std::string_view s, int px) {
    key_.assign(s);
    key_.push_back('\x1f');
    key_.append(std::to_string(px));
    auto it = texts_.find(key_);
    if (it != texts_.end()) {
        // Splicing moves the node without invalidating its iterator, so the one stored in the
        // entry stays right.
        lru_.splice(lru_.begin(), lru_, it->second.lru);
        return &it->second;
    }
    TTF_Font* f = font(px);
    if (!f) return nullptr;
    // White text tinted by colour and alpha modulation: one texture serves every
    // colour and every step of a fade.
    line_.assign(s);  // SDL_ttf wants it terminated
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, line_.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(r_, surf);
    TextTex t;
    t.tex = tex;
    t.w = surf->w;
    t.h = surf->h;
    SDL_FreeSurface(surf);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Room is made before the insert, so the cache never exceeds its limit. The back of the list
    // is the text unused for longest; the list and the map hold the same keys and must change
    // together.
    if (texts_.size() >= kMaxCachedTexts) {
        auto old = texts_.find(lru_.back());
        if (old != texts_.end()) {
            SDL_DestroyTexture(old->second.tex);
            texts_.erase(old);
        }
        lru_.pop_back();
    }
    lru_.push_front(key_);
    t.lru = lru_.begin();
    return &texts_.emplace(key_, t).first->second;
}

// Takes four x, y corners in reference units, in order round the shape, since the two triangles
// share the diagonal from corner 0 to corner 2. With scale 0.5 and offset 10, x 100 lands on pixel
// 60.
void SdlDrawer::quad(const float* p, const Rgba& c) {
    const SDL_Color col = sdlColor(c);
    for (int i = 0; i < 4; ++i) {
        verts_[i].position = {box_.offsetX + p[2 * i] * box_.scale, box_.offsetY + p[2 * i + 1] * box_.scale};
        verts_[i].color = col;
        verts_[i].tex_coord = {0, 0};
    }
    static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, nullptr, verts_, 4, kIdx, 6);
}

SdlDrawer::LineSize SdlDrawer::measure(std::string_view line, int px) {
    // A blank line has no texture but still takes a font line's height, so the lines below it keep
    // their spacing.
    if (line.empty()) {
        TTF_Font* f = font(px);
        return {0, f ? static_cast<float>(TTF_FontHeight(f)) : 0};
    }
    const TextTex* t = text(line, px);
    return t ? LineSize{static_cast<float>(t->w), static_cast<float>(t->h)} : LineSize{};
}

// A count of 0 means there is nothing to draw. The views left in lines_ point into s, so s must
// outlive their use, and the next call overwrites them.
SdlDrawer::Fitted SdlDrawer::fitText(const DrawCmd& c, const std::string& s) {
    Fitted f;
    if (s.empty() || c.color.a <= 0) return f;
    int px = std::clamp(static_cast<int>(std::lround(c.fontSize * box_.scale)), 4, 400);
    const float rw = c.p[2] * box_.scale, rh = c.p[3] * box_.scale;

    // Line breaks make separate lines; past kMaxLines the rest is dropped.
    std::size_t count = 0;
    // A trailing line break yields a last blank line: "a" followed by a break gives two lines. A
    // text of exactly kMaxLines leaves the loop before the limit is tested, so it does not warn.
    for (std::size_t from = 0;;) {
        if (count == kMaxLines) {
            if (!textWarned_) {
                textWarned_ = true;
                Log::warning("text '{}' has more than {} lines; the rest is not drawn", s, kMaxLines);
            }
            break;
        }
        const std::size_t nl = s.find('\n', from);
        const std::size_t to = nl == std::string::npos ? s.size() : nl;
        lines_[count++] = std::string_view(s).substr(from, to - from);
        if (nl == std::string::npos) break;
        from = nl + 1;
    }

    // Too wide for its rect (or, with several lines, too tall): a smaller font size fits
    // it rather than spilling over its neighbours; scaling then mends what rounding left.
    auto block = [&](int size, float& widest, float& total) {
        widest = 0;
        total = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const LineSize m = measure(lines_[i], size);
            widest = std::max(widest, m.w);
            total += m.h;
        }
    };
    float widest = 0, total = 0;
    block(px, widest, total);
    // Happens when no font could be opened: each line then measures 0 by 0.
    if (widest <= 0 && total <= 0) return f;
    auto fitFactor = [&] {
        // A rect side of zero or less sets no limit. Height counts just for several lines; a
        // single line may stand taller than its rect.
        float k = 1;
        if (rw > 0 && widest > rw) k = rw / widest;
        if (count > 1 && rh > 0 && total > rh) k = std::min(k, rh / total);
        return k;
    };
    float k = fitFactor();
    // Text 400 wide in a 300 rect gives k 0.75, so size 40 becomes 30 and is measured again. Glyph
    // widths do not shrink exactly in step: if it now measures 306, the remaining k of about 0.98
    // scales the texture. At size 4 the font shrinks no further and k does all the work.
    if (k < 1 && px > 4) {
        px = std::max(4, static_cast<int>(std::floor(static_cast<float>(px) * k)));
        block(px, widest, total);
        k = std::min(1.f, fitFactor());
    }
    f.px = px;
    f.k = k;
    f.total = total;
    f.count = count;
    return f;
}

TextPlacement SdlDrawer::placeText(const DrawCmd& c, const std::string& s, int targetW, int targetH) {
    box_ = Letterbox::fit(targetW, targetH);
    const Fitted f = fitText(c, s);
    TextPlacement out;
    if (f.count == 0) return out;
    const float rx = box_.offsetX + c.p[0] * box_.scale, ry = box_.offsetY + c.p[1] * box_.scale;
    const float rw = c.p[2] * box_.scale, rh = c.p[3] * box_.scale;
    // Starting values are inverted, so the first line with any width sets both edges, and right
    // stays below left when there was none.
    float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < f.count; ++i) {
        const float w = measure(lines_[i], f.px).w * f.k;
        if (w <= 0) continue;
        float x = rx;
        if (c.align == TextAlign::Center) x = rx + (rw - w) * 0.5f;
        if (c.align == TextAlign::Right) x = rx + rw - w;
        left = std::min(left, x);
        right = std::max(right, x + w);
    }
    if (right < left) return out;  // blank lines only
    out.pixelSize = static_cast<float>(f.px) * f.k;
    out.lines = f.count;
    out.x = left;
    out.w = right - left;
    out.h = f.total * f.k;
    // Centred in the rect, so a block taller than it sticks out equally at both ends: 50 in a rect
    // of 30 starts 10 above.
    out.y = ry + (rh - out.h) * 0.5f;
    return out;
}

void SdlDrawer::drawText(const DrawCmd& c, const std::string& s) {
    const Fitted f = fitText(c, s);
    if (f.count == 0) return;
    const float rx = box_.offsetX + c.p[0] * box_.scale, ry = box_.offsetY + c.p[1] * box_.scale;
    const float rw = c.p[2] * box_.scale, rh = c.p[3] * box_.scale;
    const SDL_Color col = sdlColor(c.color);
    float y = ry + (rh - f.total * f.k) * 0.5f;
    for (std::size_t i = 0; i < f.count; ++i) {
        const LineSize m = measure(lines_[i], f.px);
        const float w = m.w * f.k, h = m.h * f.k;
        // Looked up after measure and used at once, before another lookup could evict it.
        TextTex* t = lines_[i].empty() ? nullptr : text(lines_[i], f.px);
        if (t) {
            float x = rx;
            if (c.align == TextAlign::Center) x = rx + (rw - w) * 0.5f;
            if (c.align == TextAlign::Right) x = rx + rw - w;
            // The texture is shared by texts of different colours, so tint and alpha are set again
            // before each copy.
            SDL_SetTextureColorMod(t->tex, col.r, col.g, col.b);
            SDL_SetTextureAlphaMod(t->tex, col.a);
            const SDL_FRect dst{x, y, w, h};
            SDL_RenderCopyF(r_, t->tex, nullptr, &dst);
        }
        y += h;
    }
}

void SdlDrawer::draw(const DrawList& dl, int targetW, int targetH) {
    box_ = Letterbox::fit(targetW, targetH);
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    // Paints the whole target black; what the letterbox leaves uncovered remains as the bars.
    SDL_RenderClear(r_);
    const SDL_Rect clip{static_cast<int>(std::lround(box_.offsetX)), static_cast<int>(std::lround(box_.offsetY)),
                        static_cast<int>(std::lround(kRefWidth * box_.scale)),
                        static_cast<int>(std::lround(box_.refHeight * box_.scale))};
    SDL_RenderSetClipRect(r_, &clip);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
    for (const DrawCmd& c : dl.cmds()) {
        switch (c.kind) {
            case DrawKind::Clear: {
                const SDL_Color col = sdlColor(c.color);
                // Fills the letterbox alone, because SDL_RenderClear ignores the clip and would
                // paint the bars as well. The colour's own alpha is not used.
                SDL_SetRenderDrawColor(r_, col.r, col.g, col.b, 255);
                SDL_RenderFillRect(r_, &clip);
                break;
            }
            case DrawKind::Quad:
                quad(c.p, c.color);
                break;
            case DrawKind::Outline: {
                // Each edge as a thin quad pushed outward-inward by half the thickness.
                for (int i = 0; i < 4; ++i) {
                    // Corner 3 joins back to corner 0. For an edge from (0, 0) to (10, 0) with
                    // thickness 2 the normal offset is (0, 1), giving a quad from y -1 to y 1. An
                    // edge of no length is skipped, as it would divide by zero.
                    const int j = (i + 1) % 4;
                    const float x0 = c.p[2 * i], y0 = c.p[2 * i + 1], x1 = c.p[2 * j], y1 = c.p[2 * j + 1];
                    const float dx = x1 - x0, dy = y1 - y0;
                    const float len = std::sqrt(dx * dx + dy * dy);
                    if (len <= 0) continue;
                    const float nx = -dy / len * c.thickness * 0.5f, ny = dx / len * c.thickness * 0.5f;
                    const float e[8] = {x0 - nx, y0 - ny, x1 - nx, y1 - ny, x1 + nx, y1 + ny, x0 + nx, y0 + ny};
                    quad(e, c.color);
                }
                break;
            }
            case DrawKind::Image: {
                // No art yet: a sprite is its tinted rect, cut from the left by its fill.
                const float fill = std::clamp(c.fill, 0.f, 1.f);
                // Here p holds x, y, width and height, not corners as for a quad. A fill of 0.25
                // on a width of 200 draws the left 50.
                const float x = c.p[0], y = c.p[1], w = c.p[2] * fill, h = c.p[3];
                const float q[8] = {x, y, x + w, y, x + w, y + h, x, y + h};
                if (w > 0) quad(q, c.color);
                break;
            }
            case DrawKind::Text:
                drawText(c, dl.string(c.textIndex));
                break;
        }
    }
    SDL_RenderSetClipRect(r_, nullptr);
}

}  // namespace lr::detail
