// Faces on SDL_ttf: light hinting, outlines by SDL_ttf's own stroker, lines drawn blended in white.
#include "TtfFonts.h"

#include "Log.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace eng {

namespace {

// Measures and draws text with one open SDL_ttf face, which it owns and closes on destruction.
// TtfFonts::open sets the face's size, hinting and outline first, so measuring and drawing share
// them.
class TtfFont : public Font {
  public:
    explicit TtfFont(TTF_Font* font) : font_(font) {}
    ~TtfFont() override { TTF_CloseFont(font_); }

    int width(const std::string& text) override {
        int w = 0, h = 0;
        // A failed measurement gives 0, the same as a line with no width.
        if (TTF_SizeUTF8(font_, text.c_str(), &w, &h) != 0) return 0;
        return w;
    }
    bool hasGlyph(uint32_t codePoint) override { return TTF_GlyphIsProvided32(font_, codePoint) != 0; }
    int lineSkip() override { return TTF_FontLineSkip(font_); }
    int height() override { return TTF_FontHeight(font_); }

    void drawLine(const std::string& text, std::vector<uint8_t>& mask, int mw, int mh, int x,
                  int y) override {
        if (text.empty()) return;
        SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) return;
        // ARGB8888 keeps alpha in the top byte of each pixel, which the shift by 24 below relies
        // on.
        SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? s
                                : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (argb) {
            SDL_LockSurface(argb);
            for (int row = 0; row < argb->h; ++row) {
                const int ty = y + row;
                if (ty < 0 || ty >= mh) continue;
                const auto* src = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(row) * argb->pitch);
                for (int col = 0; col < argb->w; ++col) {
                    const int tx = x + col;
                    if (tx < 0 || tx >= mw) continue;
                    // The mask is row by row and needs at least mw * mh bytes: with mw 100, tx 5
                    // and ty 2 land on byte 205.
                    uint8_t& m = mask[static_cast<size_t>(ty) * mw + tx];
                    // The larger coverage wins, so overlapping drawing never erases: 80 over 200
                    // stays 200.
                    m = std::max<uint8_t>(m, static_cast<uint8_t>(src[col] >> 24));
                }
            }
            SDL_UnlockSurface(argb);
            // Without a conversion argb is s itself, which is freed once below.
            if (argb != s) SDL_FreeSurface(argb);
        }
        SDL_FreeSurface(s);
    }

  private:
    TTF_Font* font_;
};

} // namespace

// Returns null on failure; a failed start leaves ready_ false, so the next call tries again.
std::unique_ptr<Font> TtfFonts::open(const std::string& path, int index, int px, int outline) {
    if (!ready_) {
        if (TTF_Init() != 0) {
            log("label: no SDL_ttf: %s", TTF_GetError());
            return nullptr;
        }
        ready_ = true;
    }
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), px, index);
    if (!font) {
        log("label: can't open %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (outline > 0) TTF_SetFontOutline(font, outline);
    return std::make_unique<TtfFont>(font);
}

} // namespace eng
