// Text labels on the platform's fonts (SDL_ttf): faces found through fontconfig (with a CJK face for
// Chinese), our own line breaking, outline and drop shadow composed into one texture drawn at the view's
// pixel scale.
#include "Label.h"

#include "Director.h"
#include "Display.h"
#include "Font.h"
#include "Log.h"
#include "Renderer.h"
#include "Texture.h"
#include "Utf8.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace eng {

namespace {

// Upper bound for the pixel size in layout, whatever the font size and view scale multiply to.
constexpr int kMaxFontPixels = 1024;
// The size a face is opened at to see that it opens at all.
constexpr int kProbePixels = 16;
// Longest side of the finished picture, shadow overhang included.
constexpr int kMaxImageSide = 16384;
// 16,777,216 pixels, which take 64 MiB at four bytes each.
constexpr long long kMaxImagePixels = 4096LL * 4096;

// An empty path stands for "no face found". The index picks one face from a file that holds
// several, such as a font collection.
struct FaceFile {
    std::string path;
    int index = 0;
};

// ---- fonts ----

bool matchFace(const std::string& family, const char* lang, FaceFile& out) {
    // Runs once, on the first call. C++ makes this initialisation thread-safe, which matters
    // because findFontsAhead calls matchFace from another thread.
    static bool fcReady = FcInit() == FcTrue;
    if (!fcReady) return false;
    FcPattern* pat = FcPatternCreate();
    if (!pat) return false;
    // Families added first are preferred, so for a language lookup this face comes before the
    // general one.
    if (lang) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("WenQuanYi Micro Hei"));
    FcPatternAddString(pat, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
    if (lang) FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    // FcFontMatch expects a pattern that has been through both substitutions; they apply the
    // user's configuration and fill in what was left open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    // fontconfig returns the closest face rather than an exact one, so an unknown family name can
    // still yield a usable file.
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    bool ok = false;
    if (match) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            // The string belongs to the matched pattern, so it is copied before FcPatternDestroy
            // frees it.
            out.path = reinterpret_cast<const char*>(file);
            int index = 0;
            if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
            out.index = index;
            ok = true;
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return ok;
}

// Starts with a control character to stay apart from family names. The literal is in two pieces
// because a hex escape takes in as many hex digits as follow, and the "c" is one.
const std::string kCjkKey = "\x01"
                            "cjk";

using FoundFaces = std::map<std::string, std::optional<FaceFile>>;

// Shared by the labels. face() turns a family into a file and font() opens that file at a size.
// Both hand out pointers into the maps, which stay good while other entries are added, since
// std::map doesn't move its nodes; they end with clear(), and the fonts also with a new engine.
struct FontCache {
    std::map<std::string, FaceFile> faces; // family name -> file (kCjkKey for the CJK face)
    std::map<std::tuple<std::string, int, int, int>, std::unique_ptr<Font>> open; // file, index, px, outline
    std::future<FoundFaces> ahead;        // faces being looked up on a thread of their own
    std::unique_ptr<Font::Engine> engine; // the platform's

    // Takes in what the lookup ahead found, waiting for it if it still runs.
    void collect() {
        // get() below leaves the future invalid, so the results are taken in once and later calls
        // return here.
        if (!ahead.valid()) return;
        for (auto& [key, found] : ahead.get()) {
            if (!found) log("label: no font for \"%s\"", key == kCjkKey ? "" : key.c_str());
            // try_emplace leaves a face that is already known as it is, so pointers to it keep
            // their meaning. A failed lookup is stored with an empty path.
            faces.try_emplace(key, found.value_or(FaceFile{}));
        }
    }

    const FaceFile* face(const std::string& family, bool cjk) {
        collect();
        const std::string key = cjk ? kCjkKey : family;
        auto it = faces.find(key);
        // An entry with an empty path is a remembered failure: the answer is null without another
        // search or log line.
        if (it != faces.end()) return it->second.path.empty() ? nullptr : &it->second;
        FaceFile f;
        if (!matchFace(cjk ? std::string() : family, cjk ? "zh-cn" : nullptr, f)) {
            log("label: no font for \"%s\"", family.c_str());
            f = FaceFile{};
        }
        auto& stored = faces[key] = f;
        return stored.path.empty() ? nullptr : &stored;
    }

    Font* font(const FaceFile& f, int px, int outline) {
        // Nothing is stored without an engine, so the same face can still be opened once one is
        // set.
        if (!engine) return nullptr;
        auto key = std::make_tuple(f.path, f.index, px, outline);
        auto it = open.find(key);
        if (it != open.end()) return it->second.get();
        // A face that can't be opened is not tried again.
        return (open[key] = engine->open(f.path, f.index, px, outline)).get();
    }

    void clear() {
        // The lookup may still be running. Its result is dropped, and the engine is kept.
        if (ahead.valid()) ahead.wait();
        ahead = {};
        open.clear();
        faces.clear();
    }
};

FontCache& fonts() {
    static FontCache cache;
    return cache;
}

// ---- text ----

// Decodes UTF-8, replacing broken sequences with U+FFFD so nothing downstream sees bad bytes.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xfffd;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xc2 && c < 0xf5) {
            // The lead byte gives the length: below 0xE0 two bytes, below 0xF0 three, otherwise
            // four. The mask leaves its payload bits; for C3 A9, v starts as 3 and becomes (3 <<
            // 6) | 0x29 = 0xE9, "é".
            const size_t need = c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
            uint32_t v = c & (need == 2 ? 0x1f : need == 3 ? 0x0f : 0x07);
            size_t k = 1;
            for (; k < need && i + k < s.size(); ++k) {
                const auto cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xc0) != 0x80) break;
                v = (v << 6) | (cc & 0x3f);
            }
            if (k == need) {
                // A value that would fit a shorter sequence, lies above 0x10FFFF or is a surrogate
                // gives one U+FFFD for the whole sequence. Two-byte overlong forms have the leads
                // C0 and C1, which the range test above already turned away.
                const bool overlong = (need == 3 && v < 0x800) || (need == 4 && v < 0x10000);
                const bool bad = overlong || v > 0x10ffff || (v >= 0xd800 && v <= 0xdfff);
                if (!bad) cp = v;
                len = need;
            } else {
                // Skips just the bytes that belonged to the cut sequence, so the byte that broke
                // it is decoded by itself: E4 B8 41 gives one U+FFFD and then "A".
                len = k;
            }
        }
        i += len;
        // Dropping the carriage return makes "\r\n" a single line break.
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        if (cp < 0x20 && cp != '\n') continue;
        out.push_back(cp);
    }
    return out;
}

// Takes the half-open range from `from` up to but not including `to`, as do textWidth and the line
// ranges.
std::string encode(const std::vector<uint32_t>& cps, size_t from, size_t to) {
    std::string s;
    for (size_t i = from; i < to; ++i)
        appendUtf8(s, cps[i]);
    return s;
}

// Characters next to which breakParagraph may end a line without a space: mainly Chinese, Japanese
// and Korean blocks and full-width forms.
bool isWide(uint32_t cp) {
    return (cp >= 0x2e80 && cp <= 0x9fff) || (cp >= 0xac00 && cp <= 0xd7af) ||
           (cp >= 0xf900 && cp <= 0xfaff) || (cp >= 0xfe30 && cp <= 0xfe4f) ||
           (cp >= 0xff00 && cp <= 0xffef) || (cp >= 0x20000 && cp <= 0x2fa1f);
}

// Closing punctuation that must not start a line.
bool noBreakBefore(uint32_t cp) {
    static const uint32_t kList[] = {0x3001, 0x3002, 0xff0c, 0xff0e, 0xff1a, 0xff1b, 0xff01,
                                     0xff1f, 0xff09, 0x300d, 0x300f, 0x3011, 0x300b, 0x3009,
                                     ')',    ',',    '.',    '!',    '?',    ':',    ';'};
    return std::find(std::begin(kList), std::end(kList), cp) != std::end(kList);
}

int textWidth(Font* font, const std::vector<uint32_t>& cps, size_t from, size_t to) {
    while (to > from && cps[to - 1] == ' ')
        --to; // trailing spaces take no room at a line end
    if (to <= from) return 0;
    return font->width(encode(cps, from, to));
}

// Greedy line breaking at spaces and around CJK characters; a word wider than the line is split.
void breakParagraph(Font* font, const std::vector<uint32_t>& cps, size_t from, size_t to, int maxWidth,
                    std::vector<std::pair<size_t, size_t>>& lines) {
    // A width of 0 or less means no wrapping. An empty paragraph measures 0 and also ends here, as
    // an empty range that keeps its blank line.
    if (maxWidth <= 0 || textWidth(font, cps, from, to) <= maxWidth) {
        lines.emplace_back(from, to);
        return;
    }
    size_t start = from;
    while (start < to) {
        // lastGood is the furthest break that still fits; the scan stops at the first that
        // doesn't. With 10-pixel characters and a limit of 50, "aa bb cc" can break at 3 and 6.
        // "aa bb" measures 50 without its trailing space, so lastGood is 6; the whole text
        // measures 80, and "cc" gets a line of its own.
        size_t lastGood = start;
        size_t i = start + 1;
        for (; i <= to; ++i) {
            const bool atEnd = i == to;
            bool breakHere = atEnd;
            if (!atEnd) {
                const uint32_t prev = cps[i - 1], cur = cps[i];
                breakHere = (prev == ' ' && cur != ' ') ||
                            ((isWide(prev) || isWide(cur)) && !noBreakBefore(cur) && cur != ' ');
            }
            if (!breakHere) continue;
            if (textWidth(font, cps, start, i) <= maxWidth) {
                lastGood = i;
                if (atEnd) break;
            } else {
                break;
            }
        }
        // No break position fitted. With the same widths "abcdefg" becomes "abcde" and "fg".
        // Taking at least one character, even one that is too wide, keeps the outer loop moving
        // forward.
        if (lastGood == start) {
            // Nothing fits: take as many characters as fit, at least one.
            size_t j = start + 1;
            while (j < to && textWidth(font, cps, start, j + 1) <= maxWidth)
                ++j;
            lastGood = j;
        }
        lines.emplace_back(start, lastGood);
        start = lastGood;
        // Spaces left after the break must not indent the next line.
        while (start < to && cps[start] == ' ')
            ++start;
    }
}

// "Over" composition of one coverage mask in one colour onto straight-alpha packed RGBA8888 pixels.
void compose(std::vector<uint32_t>& rgba, int w, int h, const std::vector<uint8_t>& mask, int mw, int mh,
             int dx, int dy, const Color4B& color) {
    for (int y = 0; y < mh; ++y) {
        const int ty = y + dy;
        // Rows and columns that the offset moves outside the picture are skipped, so the index
        // below stays in range.
        if (ty < 0 || ty >= h) continue;
        for (int x = 0; x < mw; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= w) continue;
            const uint8_t m = mask[static_cast<size_t>(y) * mw + x];
            if (!m) continue;
            uint32_t& p = rgba[static_cast<size_t>(ty) * w + tx];
            // Source alpha is the colour's alpha times the coverage, both out of 255. White at
            // coverage 128 has sa = 0.502: over opaque black this gives oa = 1 and channels of
            // 128, over an empty pixel full white with alpha 128.
            const float sa = static_cast<float>(color.a) * static_cast<float>(m) / (255.0f * 255.0f);
            const float da = static_cast<float>(p & 0xff) / 255.0f;
            const float oa = sa + da * (1 - sa);
            // Both layers are transparent here, and the channel formula divides by oa.
            if (oa <= 0) continue;
            auto channel = [&](uint8_t src, int shift) {
                const float d = static_cast<float>((p >> shift) & 0xff);
                const float v = (static_cast<float>(src) * sa + d * da * (1 - sa)) / oa;
                return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 255.0f))) << shift;
            };
            // Red sits in the top byte and alpha in the lowest, matching the shifts used to read
            // the pixel.
            p = channel(color.r, 24) | channel(color.g, 16) | channel(color.b, 8) |
                static_cast<uint32_t>(std::lround(oa * 255));
        }
    }
}

// The pixels per design unit of the view the label's director draws into.
float currentViewScale(const Director& director) {
    // Without a view, or with a scale that is zero, negative or not finite, the answer is 1, so
    // callers can divide by it.
    const Display* view = director.getDisplay();
    const float s = view ? view->getScale() : 1.0f;
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

} // namespace

// The laid-out text at one pixel scale: which face, the lines and where the picture goes.
struct Label::Layout {
    float scale = 0;
    FaceFile face;
    int px = 0, outline = 0;
    int shadowDx = 0, shadowDy = 0; // pixels, image y down
    int boxW = 0, boxH = 0;         // the content box in pixels (outline included)
    std::vector<std::string> lines;
    std::vector<int> lineX, lineY; // top-left of each line's glyphs in the box
};

Label::Label() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Label::~Label() {
    // Gives back the reference that rebuild took.
    if (texture_) texture_->release();
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize) {
    Label* label = createInitialised<Label>();
    if (!label) return nullptr;
    label->text_ = text;
    label->fontName_ = fontName;
    label->fontSize_ = std::isfinite(fontSize) && fontSize > 0 ? fontSize : 12;
    // Fields were set directly, so one call here measures the text once, and the new label already
    // has its size.
    label->markDirty();
    return label;
}

void Label::setString(const std::string& text) {
    // An unchanged value must not cost a new layout and texture; the other setters return early
    // for the same reason. EditBox::refresh relies on it, as it sets the string and colour again
    // after small changes.
    if (text == text_) return;
    text_ = text;
    markDirty();
}

void Label::setSystemFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    markDirty();
}

void Label::setSystemFontSize(float size) {
    if (!std::isfinite(size) || size <= 0 || size == fontSize_) return;
    fontSize_ = size;
    markDirty();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    markDirty();
}

void Label::enableOutline(const Color4B& color, int width) {
    const int w = width <= 0 ? 1 : width;
    if (outline_ && outlineColor_ == color && outlineWidth_ == w) return;
    outline_ = true;
    outlineColor_ = color;
    outlineWidth_ = w;
    markDirty();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    if (shadow_ && shadowColor_ == color && shadowOffset_ == offset && shadowBlur_ == blurRadius) return;
    shadow_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    shadowBlur_ = blurRadius; // kept, not drawn: shadows are sharp
    markDirty();
}

void Label::disableEffects() {
    if (!outline_ && !shadow_) return;
    outline_ = shadow_ = false;
    markDirty();
}

void Label::setHorizontalAlignment(TextHAlignment a) {
    if (a == hAlign_) return;
    hAlign_ = a;
    markDirty();
}

void Label::setVerticalAlignment(TextVAlignment a) {
    if (a == vAlign_) return;
    vAlign_ = a;
    markDirty();
}

void Label::setMaxLineWidth(float width) {
    // Values that make no sense become 0, which layout reads as no limit.
    if (!std::isfinite(width) || width < 0) width = 0;
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    markDirty();
}

void Label::setDimensions(float width, float height) {
    if (!std::isfinite(width) || width < 0) width = 0;
    if (!std::isfinite(height) || height < 0) height = 0;
    if (Size(width, height) == dimensions_) return;
    dimensions_ = Size(width, height);
    markDirty();
}

const Size& Label::getContentSize() const {
    return Node::getContentSize();
}

std::string Label::getResolvedFontFile() const {
    return layout_ ? layout_->face.path : std::string();
}

void Label::clearFontCache() {
    // Labels keep no Font pointers between calls, just the file, index and sizes, so they can open
    // their fonts again after this.
    fonts().clear();
}

void Label::setFontEngine(std::unique_ptr<Font::Engine> engine) {
    FontCache& cache = fonts();
    // Fonts go before the engine that opened them, and remembered failures go with them, so the
    // new engine tries those faces afresh. The family-to-file map doesn't depend on the engine and
    // stays.
    cache.open.clear();
    cache.engine = std::move(engine);
}

bool Label::hasFontEngine() {
    return fonts().engine != nullptr;
}

void Label::findFontsAhead(const std::vector<std::string>& families, bool cjk) {
    FontCache& cache = fonts();
    // Takes in an earlier lookup first; assigning a new future over it would lose its results.
    cache.collect();
    // The thread works on copies of the arguments and returns a map of its own. It doesn't touch
    // the cache, which therefore needs no lock: collect() moves the results in on the caller's
    // thread.
    cache.ahead = std::async(std::launch::async, [families, cjk] {
        FoundFaces found;
        FaceFile f;
        for (const std::string& family : families)
            found[family] = matchFace(family, nullptr, f) ? std::optional<FaceFile>(f) : std::nullopt;
        if (cjk)
            found[kCjkKey] = matchFace(std::string(), "zh-cn", f) ? std::optional<FaceFile>(f) : std::nullopt;
        return found;
    });
}

bool Label::canDrawWith(const std::string& family) {
    FontCache& cache = fonts();
    // Finding a file isn't enough: the face must also open, which is tried at the small probe
    // size. Both answers stay in the cache.
    const FaceFile* face = cache.face(family, false);
    return face != nullptr && cache.font(*face, kProbePixels, 0) != nullptr;
}

void Label::markDirty() {
    // The texture waits for the next draw, so several setters in a row cost several measurements
    // but one rebuild.
    dirty_ = true;
    // Measuring is cheap next to drawing the glyphs, so the size is always current.
    layout(currentViewScale(*getDirector()));
}

void Label::layout(float scale) {
    if (!layout_) layout_ = std::make_unique<Layout>();
    Layout& L = *layout_;
    // Starts from an empty layout, so that an early return leaves no lines and rebuild draws
    // nothing.
    L = Layout{};
    L.scale = scale;
    const std::vector<uint32_t> cps = decodeUtf8(text_);
    // Font size 30 at view scale 1.5 is opened at 45 pixels; glyphs are drawn at their final size
    // instead of being stretched.
    L.px = std::clamp(static_cast<int>(std::lround(fontSize_ * scale)), 1, kMaxFontPixels);
    // At least one pixel, or a thin outline would vanish in a small view: width 1 at scale 0.4
    // rounds to 0.
    L.outline = outline_ ? std::max(1, static_cast<int>(std::lround(outlineWidth_ * scale))) : 0;
    if (shadow_) {
        L.shadowDx = static_cast<int>(std::lround(shadowOffset_.width * scale));
        // Design units go up and image rows go down, hence the minus: an offset of (2, -2) at
        // scale 1.5 gives dx = 3, dy = 3, to the right and below.
        L.shadowDy = static_cast<int>(std::lround(-shadowOffset_.height * scale));
    }
    FontCache& cache = fonts();
    const FaceFile* face = cache.face(fontName_, false);
    Font* font = face ? cache.font(*face, L.px, 0) : nullptr;
    // One face per label: the CJK face when the named one lacks some of the characters.
    if (font) {
        bool missing = false;
        for (uint32_t cp : cps)
            if (cp != '\n' && cp != ' ' && !font->hasGlyph(cp)) missing = true;
        // Spaces and line breaks didn't count as missing. If the CJK face can't be found or
        // opened, the named face stays in use.
        if (missing) {
            const FaceFile* cjk = cache.face(std::string(), true);
            Font* cjkFont = cjk ? cache.font(*cjk, L.px, 0) : nullptr;
            if (cjkFont) {
                face = cjk;
                font = cjkFont;
            }
        }
    }
    if (!font) {
        // Without a font the label keeps the size it was given, or 0, and has no lines.
        setContentSize(Size(dimensions_.width, dimensions_.height));
        return;
    }
    L.face = *face;

    // A fixed width takes precedence over the maximum line width.
    const float wrapDesign = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    // The outline takes its width from both sides: 200 units at scale 1.5 with an outline of 2
    // pixels leave 300 - 4 = 296. The lower bound of 1 matters because breakParagraph takes 0 as
    // no wrapping.
    const int wrapPx =
        wrapDesign > 0 ? std::max(1, static_cast<int>(std::lround(wrapDesign * scale)) - 2 * L.outline) : 0;
    std::vector<std::pair<size_t, size_t>> ranges;
    size_t start = 0;
    // Runs one past the end to close the last paragraph. "a\n" thus gives two ranges, the second
    // one empty.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i == cps.size() || cps[i] == '\n') {
            breakParagraph(font, cps, start, i, wrapPx, ranges);
            start = i + 1;
        }
    }
    // For an empty text the loop above still made one empty range, which would give the box a
    // line's height.
    if (cps.empty()) ranges.clear();

    std::vector<int> widths;
    int textW = 0;
    for (auto [a, b] : ranges) {
        size_t e = b;
        while (e > a && cps[e - 1] == ' ')
            --e;
        L.lines.push_back(encode(cps, a, e));
        widths.push_back(textWidth(font, cps, a, e));
        textW = std::max(textW, widths.back());
    }
    const int skip = std::max(1, font->lineSkip());
    const int height = std::max(1, font->height());
    const int n = static_cast<int>(L.lines.size());
    // The last line counts with its height instead of the line skip: three lines at skip 40 and
    // height 36 take 2 * 40 + 36 = 116.
    const int textH = n > 0 ? (n - 1) * skip + height : 0;

    int boxW = n > 0 ? textW + 2 * L.outline : 0;
    int boxH = n > 0 ? textH + 2 * L.outline : 0;
    if (dimensions_.width > 0) boxW = static_cast<int>(std::lround(dimensions_.width * scale));
    if (dimensions_.height > 0) boxH = static_cast<int>(std::lround(dimensions_.height * scale));
    // Leaves room for the shadow's overhang, which rebuild adds to the box on each axis.
    L.boxW = std::min(boxW, kMaxImageSide - std::abs(L.shadowDx));
    L.boxH = std::min(boxH, kMaxImageSide - std::abs(L.shadowDy));

    const int innerW = L.boxW - 2 * L.outline;
    // Top of the first line. Text 60 high centred in a box of 100 starts at 20; text higher than
    // the box gives a negative value, so it sticks out equally above and below.
    int top = L.outline;
    if (vAlign_ == TextVAlignment::Center)
        top = (L.boxH - textH) / 2;
    else if (vAlign_ == TextVAlignment::Bottom)
        top = L.boxH - L.outline - textH;
    for (int i = 0; i < n; ++i) {
        int x = L.outline;
        if (hAlign_ == TextHAlignment::Center)
            x += (innerW - widths[static_cast<size_t>(i)]) / 2;
        else if (hAlign_ == TextHAlignment::Right)
            x += innerW - widths[static_cast<size_t>(i)];
        L.lineX.push_back(x);
        L.lineY.push_back(top + i * skip);
    }
    // Converted back from whole pixels, so the size in design units matches the picture exactly
    // rather than the unrounded text.
    setContentSize(Size(static_cast<float>(L.boxW) / scale, static_cast<float>(L.boxH) / scale));
}

void Label::rebuild() const {
    // Cleared before the early returns, so a text that can't be drawn isn't tried again at each
    // frame; the next change or new scale sets it again.
    dirty_ = false;
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    if (!layout_ || layout_->boxW <= 0 || layout_->boxH <= 0 || layout_->lines.empty()) return;
    const Layout& L = *layout_;
    FontCache& cache = fonts();
    Font* font = cache.font(L.face, L.px, 0);
    if (!font) return;
    Font* outlineFont = L.outline > 0 ? cache.font(L.face, L.px, L.outline) : nullptr;
    const int w = L.boxW, h = L.boxH;
    // A text too big for any texture draws nothing rather than taking all the memory.
    if (static_cast<long long>(w + std::abs(L.shadowDx)) * (h + std::abs(L.shadowDy)) > kMaxImagePixels) {
        log("label: text of %dx%d pixels is too big to draw", w, h);
        return;
    }
    ++rebuilds_;
    textureScale_ = L.scale;
    // Both masks cover the box without the shadow. The rim holds the grown glyphs, so it includes
    // the area under the fill.
    std::vector<uint8_t> fill(static_cast<size_t>(w) * h, 0), rim;
    if (outlineFont) rim.assign(static_cast<size_t>(w) * h, 0);
    for (size_t i = 0; i < L.lines.size(); ++i) {
        font->drawLine(L.lines[i], fill, w, h, L.lineX[i], L.lineY[i]);
        // The outlined glyphs are bigger by the outline on every side.
        if (outlineFont)
            outlineFont->drawLine(L.lines[i], rim, w, h, L.lineX[i] - L.outline, L.lineY[i] - L.outline);
    }
    // The picture holds the box plus the shadow's overhang.
    const int ox = std::max(0, -L.shadowDx), oy = std::max(0, -L.shadowDy);
    // With a box 100 wide and shadowDx = -3, ox is 3 and iw is 103: the text is placed at column 3
    // and the shadow at 0. With +3 the text is at 0 and the shadow at 3.
    const int iw = w + std::abs(L.shadowDx), ih = h + std::abs(L.shadowDy);
    std::vector<uint32_t> packed(static_cast<size_t>(iw) * ih, 0);
    if (shadow_) {
        // Fill and rim are joined by their larger coverage and composed once. Composing them one
        // after the other would darken a translucent shadow where they overlap.
        std::vector<uint8_t> silhouette = fill;
        if (!rim.empty())
            for (size_t i = 0; i < silhouette.size(); ++i)
                silhouette[i] = std::max(silhouette[i], rim[i]);
        compose(packed, iw, ih, silhouette, w, h, ox + L.shadowDx, oy + L.shadowDy, shadowColor_);
    }
    // The order makes the layers: shadow at the bottom, outline over it, and the fill last,
    // covering the inner part of the rim.
    if (!rim.empty()) compose(packed, iw, ih, rim, w, h, ox, oy, outlineColor_);
    compose(packed, iw, ih, fill, w, h, ox, oy, textColor_);
    texture_ = Texture::createWithPixels(iw, ih, packed.data(), true);
    // The texture is used over many frames, so the label holds a reference of its own until the
    // next rebuild or its destruction.
    if (texture_) texture_->retain();
}

void Label::draw(Renderer& renderer, const Affine& nodeToWorld) {
    const float scale = currentViewScale(*getDirector());
    // The window may have been resized since the last layout. A new scale means other pixel sizes,
    // so the text is measured again and its texture redrawn.
    if (!layout_ || layout_->scale != scale) {
        layout(scale);
        dirty_ = true;
    }
    if (dirty_) rebuild();
    if (!texture_) return;
    const uint8_t opacity = getDisplayedOpacity();
    if (opacity == 0) return;
    const Layout& L = *layout_;
    const float s = L.scale;
    // The box's top-left sits at (0, height); the shadow may stick out on any side.
    const float boxTop = static_cast<float>(L.boxH) / s;
    // Undoes the shift by ox and oy. At scale 2, with a box of 100 x 40 pixels and a shadow at
    // (-4, 6), the picture is 104 x 46: left = -2, top = 20, right = 50, bottom = -3.
    const float left = -static_cast<float>(std::max(0, -L.shadowDx)) / s;
    const float top = boxTop + static_cast<float>(std::max(0, -L.shadowDy)) / s;
    const float right = left + static_cast<float>(texture_->getPixelsWide()) / s;
    const float bottom = top - static_cast<float>(texture_->getPixelsHigh()) / s;
    const Color3B& c = getDisplayedColor();
    // Text, outline and shadow colours are already in the texture; the vertices carry just the
    // node's tint and opacity, so fading a label needs no rebuild.
    const Color4B color(c.r, c.g, c.b, opacity);
    const Vec2 tl = nodeToWorld.apply(Vec2(left, top));
    const Vec2 bl = nodeToWorld.apply(Vec2(left, bottom));
    const Vec2 tr = nodeToWorld.apply(Vec2(right, top));
    const Vec2 br = nodeToWorld.apply(Vec2(right, bottom));
    // Corners go top-left, bottom-left, top-right, bottom-right, as in DrawNode's quads. The
    // second texture coordinate is 0 at the top, where the picture's first row lies.
    const Vertex quad[4] = {{tl.x, tl.y, 0, 0, color},
                            {bl.x, bl.y, 0, 1, color},
                            {tr.x, tr.y, 1, 0, color},
                            {br.x, br.y, 1, 1, color}};
    renderer.addQuad(texture_, quad);
}

} // namespace eng
