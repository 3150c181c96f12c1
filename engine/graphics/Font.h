// What Label measures and draws text with, given by the platform: a face open at one pixel size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Font {
  public:
    virtual ~Font() = default;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The width of a line of UTF-8 text in pixels; 0 when it can't be measured.
    virtual int width(const std::string& text) = 0;
    virtual bool hasGlyph(uint32_t codePoint) = 0;
    virtual int lineSkip() = 0; // from one line's top to the next one's
    virtual int height() = 0;
    // Adds one line's coverage (the alpha of white glyphs) to the mask of mw x mh, the line's top-left
    // at (x, y); each pixel keeps the larger coverage.
    virtual void drawLine(const std::string& text, std::vector<uint8_t>& mask, int mw, int mh, int x,
                          int y) = 0;

    // Opens faces: the platform's font engine.
    class Engine {
      public:
        virtual ~Engine() = default;
        // The face in `path` (its `index`-th) at `px` pixels, its glyphs grown by `outline` pixels on every
        // side (0: plain); null, with the reason logged, when it can't be opened.
        virtual std::unique_ptr<Font> open(const std::string& path, int index, int px, int outline) = 0;
    };

  protected:
    Font() = default;
};

} // namespace eng
