// A text label in a system font: fontconfig resolves the name (e.g. "Arial" to a metric-compatible face)
// and falls back to a CJK face for Chinese. The texture is rebuilt only when text or style change.
#pragma once

#include "Font.h"
#include "Node.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture;

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

class Label : public Node {
  public:
    // An empty font name means the default face. Size in design units.
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontName(const std::string& name);
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return fontSize_; }
    // Colour of the glyphs (white by default); the node colour and opacity still multiply into it.
    void setTextColor(const Color4B& color);
    // Outline around the glyphs; width <= 0 picks the default width.
    void enableOutline(const Color4B& color, int width = -1);
    void enableShadow(const Color4B& color, const Size& offset, int blurRadius = 0);
    void disableEffects();
    void setHorizontalAlignment(TextHAlignment a);
    void setVerticalAlignment(TextVAlignment a);
    void setAlignment(TextHAlignment h, TextVAlignment v) {
        setHorizontalAlignment(h);
        setVerticalAlignment(v);
    }
    // Wraps lines wider than this (0 = no wrapping).
    void setMaxLineWidth(float width);
    // A fixed box for the text (0 = fit the text).
    void setDimensions(float width, float height);

    // Content size is the measured text (rebuilding the texture first if needed).
    const Size& getContentSize() const;
    void draw(Renderer& renderer, const Affine& nodeToWorld) override;
    // How many times the texture was rebuilt (tests of the cache).
    int getRebuildCount() const { return rebuilds_; }
    // Path of the font file the label draws with ("" before the first layout); for tests.
    std::string getResolvedFontFile() const;
    // Closes the cached font files (between tests; at exit).
    static void clearFontCache();
    // What opens the faces, given by the platform before the first label is measured; without one a
    // label measures and draws nothing.
    static void setFontEngine(std::unique_ptr<Font::Engine> engine);
    static bool hasFontEngine();
    // Looks these families (and, with cjk, the face for Chinese) up on a thread of their own while
    // the caller goes on: loading the font configuration takes milliseconds. Labels wait for the
    // answer when they need a face; any face not looked up ahead is looked up as before.
    static void findFontsAhead(const std::vector<std::string>& families, bool cjk);
    // Whether a face is found for the family and its file opens.
    static bool canDrawWith(const std::string& family);

  protected:
    Label();
    friend class Node; // for createInitialised

  private:
    struct Layout;
    void markDirty();
    void rebuild() const;
    // Breaks the text into lines at the given pixel scale and sets the content size.
    void layout(float scale);
    mutable std::unique_ptr<Layout> layout_;

    std::string text_, fontName_;
    float fontSize_ = 12;
    Color4B textColor_ = Color4B::white();
    bool outline_ = false, shadow_ = false;
    Color4B outlineColor_, shadowColor_;
    int outlineWidth_ = 1, shadowBlur_ = 0;
    Size shadowOffset_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    float maxLineWidth_ = 0;
    Size dimensions_;
    mutable bool dirty_ = true;
    mutable Texture* texture_ = nullptr;
    mutable int rebuilds_ = 0;
    mutable float textureScale_ = 1; // texture pixels per design unit
};

} // namespace eng
