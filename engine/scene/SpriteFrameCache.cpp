// Sprite frames read from XML property-list atlases. The reader is tolerant: a damaged file yields
// the frames that could be read before the damage, never a crash.
#include "SpriteFrameCache.h"

#include "Director.h"
#include "FileUtils.h"
#include "Log.h"
#include "SpriteFrame.h"
#include "Texture.h"
#include "Utf8.h"
#include "View.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

namespace {

// ---- a small reader for the plist subset atlases use ----

struct PEntry;

struct PValue {
    enum class Type { None, Dict, Array, String, Real, Integer, Bool } type = Type::None;
    std::string text; // string, real and integer keep their text
    bool flag = false;
    bool complete = true; // false when the file ended or broke inside this value
    // Key and value in a struct of its own: clang cannot instantiate std::pair of this still
    // incomplete type in C++20.
    std::vector<PEntry> dict;
    std::vector<PValue> array;

    const PValue* find(const std::string& key) const;
};

struct PEntry {
    std::string key;
    PValue value;
};

const PValue* PValue::find(const std::string& key) const {
    for (const auto& [k, v] : dict)
        if (k == key) return &v;
    return nullptr;
}

struct Token {
    enum class Kind { End, Open, Close, Empty, Text } kind = Kind::End;
    std::string name; // tag name, or the decoded text
};

class PlistReader {
  public:
    explicit PlistReader(const std::string& src) : s_(src) {}

    // The top-level value inside <plist>, or whatever could be read of it.
    PValue read() {
        PValue root;
        for (;;) {
            Token t = next();
            if (t.kind == Token::Kind::End) return root;
            if (t.kind == Token::Kind::Open && t.name == "plist") continue;
            if (t.kind == Token::Kind::Open || t.kind == Token::Kind::Empty) {
                readValue(t, root, 0);
                return root;
            }
        }
    }

    bool damaged() const { return damaged_; }

  private:
    static constexpr int kMaxDepth = 32;

    Token next() {
        Token t;
        for (;;) {
            if (pos_ >= s_.size()) return t;
            if (s_[pos_] != '<') {
                size_t lt = s_.find('<', pos_);
                if (lt == std::string::npos) lt = s_.size();
                std::string raw = s_.substr(pos_, lt - pos_);
                pos_ = lt;
                if (isBlank(raw)) continue;
                t.kind = Token::Kind::Text;
                t.name = decode(raw);
                return t;
            }
            if (s_.compare(pos_, 4, "<!--") == 0) {
                size_t e = s_.find("-->", pos_ + 4);
                pos_ = e == std::string::npos ? s_.size() : e + 3;
                continue;
            }
            size_t gt = s_.find('>', pos_);
            if (gt == std::string::npos) {
                damaged_ = true;
                pos_ = s_.size();
                return t;
            }
            std::string body = s_.substr(pos_ + 1, gt - pos_ - 1);
            pos_ = gt + 1;
            if (body.empty() || body[0] == '?' || body[0] == '!') continue;
            if (body[0] == '/') {
                t.kind = Token::Kind::Close;
                t.name = tagName(body.substr(1));
                return t;
            }
            const bool empty = body.back() == '/';
            if (empty) body.pop_back();
            t.kind = empty ? Token::Kind::Empty : Token::Kind::Open;
            t.name = tagName(body);
            return t;
        }
    }

    static bool isBlank(const std::string& s) {
        for (char c : s)
            if (!std::isspace(static_cast<unsigned char>(c))) return false;
        return true;
    }

    static std::string tagName(const std::string& body) {
        size_t i = 0;
        while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i])))
            ++i;
        size_t j = i;
        while (j < body.size() && !std::isspace(static_cast<unsigned char>(body[j])))
            ++j;
        return body.substr(i, j - i);
    }

    static std::string decode(const std::string& raw) {
        std::string out;
        out.reserve(raw.size());
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            size_t semi = raw.find(';', i);
            if (semi == std::string::npos || semi - i > 10) {
                out += raw[i];
                continue;
            }
            const std::string ent = raw.substr(i + 1, semi - i - 1);
            if (ent == "amp")
                out += '&';
            else if (ent == "lt")
                out += '<';
            else if (ent == "gt")
                out += '>';
            else if (ent == "quot")
                out += '"';
            else if (ent == "apos")
                out += '\'';
            else if (!ent.empty() && ent[0] == '#') {
                long cp = ent.size() > 1 && (ent[1] == 'x' || ent[1] == 'X')
                              ? std::strtol(ent.c_str() + 2, nullptr, 16)
                              : std::strtol(ent.c_str() + 1, nullptr, 10);
                if (cp > 0 && cp <= 0x10ffff) appendUtf8(out, static_cast<uint32_t>(cp));
            } else {
                out += raw.substr(i, semi - i + 1);
            }
            i = semi;
        }
        return out;
    }

    // Text up to the closing tag of `name`. False when the element is broken.
    bool readText(const std::string& name, std::string& out) {
        Token t = next();
        if (t.kind == Token::Kind::Text) {
            out = t.name;
            t = next();
        }
        if (t.kind == Token::Kind::Close && t.name == name) return true;
        damaged_ = true;
        return false;
    }

    // Reads the element opened by `open` into v. False when reading has to stop.
    bool readValue(const Token& open, PValue& v, int depth) {
        const bool ok = readInto(open, v, depth);
        if (!ok) v.complete = false;
        return ok;
    }

    bool readInto(const Token& open, PValue& v, int depth) {
        if (depth > kMaxDepth) {
            damaged_ = true;
            return false;
        }
        const std::string& n = open.name;
        const bool empty = open.kind == Token::Kind::Empty;
        if (n == "true" || n == "false") {
            v.type = PValue::Type::Bool;
            v.flag = n == "true";
            if (empty) return true;
            std::string ignored;
            return readText(n, ignored);
        }
        if (n == "string" || n == "real" || n == "integer" || n == "date" || n == "data") {
            v.type = n == "real"      ? PValue::Type::Real
                     : n == "integer" ? PValue::Type::Integer
                                      : PValue::Type::String;
            if (empty) return true;
            return readText(n, v.text);
        }
        if (n == "dict") {
            v.type = PValue::Type::Dict;
            if (empty) return true;
            for (;;) {
                Token t = next();
                if (t.kind == Token::Kind::Close && t.name == "dict") return true;
                if (t.kind != Token::Kind::Open || t.name != "key") {
                    damaged_ = true;
                    return false;
                }
                std::string key;
                if (!readText("key", key)) return false;
                Token vt = next();
                if (vt.kind != Token::Kind::Open && vt.kind != Token::Kind::Empty) {
                    damaged_ = true;
                    return false;
                }
                v.dict.push_back({key, PValue()});
                if (!readValue(vt, v.dict.back().value, depth + 1)) return false;
            }
        }
        if (n == "array") {
            v.type = PValue::Type::Array;
            if (empty) return true;
            for (;;) {
                Token t = next();
                if (t.kind == Token::Kind::Close && t.name == "array") return true;
                if (t.kind != Token::Kind::Open && t.kind != Token::Kind::Empty) {
                    damaged_ = true;
                    return false;
                }
                v.array.emplace_back();
                if (!readValue(t, v.array.back(), depth + 1)) return false;
            }
        }
        damaged_ = true;
        return false;
    }

    const std::string& s_;
    size_t pos_ = 0;
    bool damaged_ = false;
};

// All numbers of a text such as "{{x,y},{w,h}}", in order.
std::vector<float> numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if (std::isdigit(static_cast<unsigned char>(*p)) || ((*p == '-' || *p == '+' || *p == '.') && p[1])) {
            char* end = nullptr;
            float f = std::strtof(p, &end);
            if (end != p) {
                out.push_back(f);
                p = end;
                continue;
            }
        }
        ++p;
    }
    return out;
}

float numberOf(const PValue* v, float fallback) {
    if (!v || (v->type != PValue::Type::Real && v->type != PValue::Type::Integer)) return fallback;
    char* end = nullptr;
    float f = std::strtof(v->text.c_str(), &end);
    return end == v->text.c_str() || !std::isfinite(f) ? fallback : f;
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// ---- pictures kept at the size they are drawn ----

// A frame as the property list gives it.
struct AtlasEntry {
    std::string name;
    Rect rect;     // pixels in the atlas
    float density; // pixels per design unit
};

constexpr int kGutter = 2;
constexpr int kMaxSheetSide = 16384;

// Box-filter weights of one axis: output pixel o in [lo, hi) of a frame of n pixels covers the source
// interval [s0 + o * len / n, s0 + (o + 1) * len / n), cut to [smin, smax).
struct Taps {
    std::vector<int> first, count;
    std::vector<float> weights;
};

Taps axisTaps(int lo, int hi, int n, float s0, float len, int smin, int smax) {
    Taps t;
    const float step = len / static_cast<float>(n);
    for (int o = lo; o < hi; ++o) {
        float a =
            std::clamp(s0 + static_cast<float>(o) * step, static_cast<float>(smin), static_cast<float>(smax));
        float b = std::clamp(a + step, static_cast<float>(smin), static_cast<float>(smax));
        a = std::min(a, b);
        t.first.push_back(0);
        if (b - a < 1e-4f) {
            // Entirely outside what may be read: repeat the nearest pixel that may.
            t.first.back() = std::clamp(static_cast<int>(std::floor(a)), smin, smax - 1);
            t.count.push_back(1);
            t.weights.push_back(1);
            continue;
        }
        const int p0 = static_cast<int>(std::floor(a)), p1 = static_cast<int>(std::ceil(b));
        t.first.back() = p0;
        t.count.push_back(p1 - p0);
        for (int p = p0; p < p1; ++p)
            t.weights.push_back(
                (std::min(b, static_cast<float>(p + 1)) - std::max(a, static_cast<float>(p))) / (b - a));
    }
    return t;
}

// Resamples the atlas rectangle `r` (and its gutter) to pw x ph pixels plus a gutter, averaging in
// premultiplied alpha so transparent pixels do not darken edges; writes into the sheet at (dx, dy).
void resampleFrame(const std::vector<uint32_t>& atlas, int aw, int ah, const Rect& r, int pw, int ph,
                   std::vector<uint32_t>& sheet, int sw, int dx, int dy) {
    const int x0 = static_cast<int>(r.origin.x), y0 = static_cast<int>(r.origin.y);
    const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
    const int sx0 = std::max(0, x0 - kGutter), sx1 = std::min(aw, x0 + w + kGutter);
    const int sy0 = std::max(0, y0 - kGutter), sy1 = std::min(ah, y0 + h + kGutter);
    const int ow = pw + 2 * kGutter, oh = ph + 2 * kGutter;
    const Taps tx =
        axisTaps(-kGutter, pw + kGutter, pw, static_cast<float>(x0), static_cast<float>(w), sx0, sx1);
    const Taps ty =
        axisTaps(-kGutter, ph + kGutter, ph, static_cast<float>(y0), static_cast<float>(h), sy0, sy1);
    // Rows of the source filtered across, premultiplied.
    const int rows = sy1 - sy0;
    std::vector<float> across(static_cast<size_t>(rows) * static_cast<size_t>(ow) * 4);
    for (int y = 0; y < rows; ++y) {
        const uint32_t* src = &atlas[static_cast<size_t>(sy0 + y) * static_cast<size_t>(aw)];
        size_t wi = 0;
        for (int o = 0; o < ow; ++o) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < tx.count[static_cast<size_t>(o)]; ++k, ++wi) {
                const uint32_t p = src[tx.first[static_cast<size_t>(o)] + k];
                const float wa = tx.weights[wi] * static_cast<float>(p & 0xff);
                acc[0] += wa * static_cast<float>(p >> 24);
                acc[1] += wa * static_cast<float>((p >> 16) & 0xff);
                acc[2] += wa * static_cast<float>((p >> 8) & 0xff);
                acc[3] += wa;
            }
            std::copy_n(
                acc, 4,
                &across[(static_cast<size_t>(y) * static_cast<size_t>(ow) + static_cast<size_t>(o)) * 4]);
        }
    }
    size_t wi = 0;
    for (int o = 0; o < oh; ++o) {
        uint32_t* out =
            &sheet[static_cast<size_t>(dy + o) * static_cast<size_t>(sw) + static_cast<size_t>(dx)];
        const int first = ty.first[static_cast<size_t>(o)] - sy0;
        const int count = ty.count[static_cast<size_t>(o)];
        for (int x = 0; x < ow; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < count; ++k) {
                const float* a = &across[(static_cast<size_t>(first + k) * static_cast<size_t>(ow) +
                                          static_cast<size_t>(x)) *
                                         4];
                const float wk = ty.weights[wi + static_cast<size_t>(k)];
                for (int c = 0; c < 4; ++c)
                    acc[c] += wk * a[c];
            }
            uint32_t px = 0;
            if (acc[3] > 0.5f) {
                // Everything here is >= 0: adding a half and truncating rounds.
                const float inv = 1.0f / acc[3];
                auto chan = [&](int c) {
                    return static_cast<uint32_t>(std::min(255.0f, acc[c] * inv + 0.5f));
                };
                const auto alpha = static_cast<uint32_t>(std::min(255.0f, acc[3] + 0.5f));
                px = (chan(0) << 24) | (chan(1) << 16) | (chan(2) << 8) | alpha;
            }
            out[x] = px;
        }
        wi += static_cast<size_t>(count);
    }
}

// A rectangle to place in a sheet, gutter included in neither w nor h.
struct Place {
    size_t index;
    int w, h, x = 0, y = 0;
};

// Places each rectangle (with its gutter) where its top lies lowest along the skyline of those
// placed before, leftmost on ties. Returns the height used, 0 when one does not fit the width.
int packSkyline(std::vector<Place>& places, int width) {
    struct Span {
        int x, w, y;
    };
    std::vector<Span> sky{{0, width, 0}};
    int height = 0;
    for (Place& p : places) {
        const int w = p.w + 2 * kGutter, h = p.h + 2 * kGutter;
        int bestY = -1, bestX = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            const int x = sky[i].x;
            if (x + w > width) break;
            int y = 0;
            for (size_t j = i; j < sky.size() && sky[j].x < x + w; ++j)
                y = std::max(y, sky[j].y);
            if (bestY < 0 || y < bestY) {
                bestY = y;
                bestX = x;
            }
        }
        if (bestY < 0) return 0;
        p.x = bestX;
        p.y = bestY;
        height = std::max(height, bestY + h);
        // The spans under the new rectangle give way to one at its bottom edge.
        std::vector<Span> next;
        for (const Span& s : sky) {
            if (s.x + s.w <= bestX || s.x >= bestX + w) {
                next.push_back(s);
                continue;
            }
            if (s.x < bestX) next.push_back(Span{s.x, bestX - s.x, s.y});
            if (s.x + s.w > bestX + w) next.push_back(Span{bestX + w, s.x + s.w - bestX - w, s.y});
        }
        next.push_back(Span{bestX, w, bestY + h});
        std::sort(next.begin(), next.end(), [](const Span& a, const Span& b) { return a.x < b.x; });
        sky = std::move(next);
    }
    return height;
}

// One picture holding every frame of one density, each resampled by `factor`.
struct Sheet {
    Texture* texture = nullptr;
    std::vector<Rect> rects; // per entry, in the sheet's pixels
    int w = 0, h = 0;
    std::vector<uint32_t> pixels; // RGBA8888, kept only until written to the sheet file
};

Sheet makeSheet(const std::vector<uint32_t>& atlas, int aw, int ah,
                const std::vector<const AtlasEntry*>& entries, float factor) {
    Sheet sheet;
    std::vector<Place> places;
    double area = 0;
    int widest = 1;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Rect& r = entries[i]->rect;
        const int w = std::max(1, static_cast<int>(std::lround(r.size.width * factor)));
        const int h = std::max(1, static_cast<int>(std::lround(r.size.height * factor)));
        places.push_back(Place{i, w, h});
        area += static_cast<double>(w + 2 * kGutter) * (h + 2 * kGutter);
        widest = std::max(widest, w + 2 * kGutter);
    }
    // Skyline, tallest first, at a few widths; the one that wastes least is kept.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.h > b.h; });
    const int side = static_cast<int>(std::ceil(std::sqrt(area)));
    int sw = 0, sh = 0;
    std::vector<Place> best;
    // Widths around a square's, and the widest picture beside each other one.
    std::vector<int> widths;
    for (int step = 0; step <= 12; ++step)
        widths.push_back(side * (8 + step) / 10);
    for (const Place& p : places)
        widths.push_back(widest + p.w + 2 * kGutter);
    for (int width : widths) {
        width = std::min(kMaxSheetSide, std::max(widest, width));
        std::vector<Place> trial = places;
        const int height = packSkyline(trial, width);
        if (height > 0 &&
            (best.empty() || static_cast<long long>(width) * height < static_cast<long long>(sw) * sh)) {
            sw = width;
            sh = height;
            best = std::move(trial);
        }
    }
    places = std::move(best);
    if (sw > kMaxSheetSide || sh > kMaxSheetSide || sh <= 0) return sheet;
    std::vector<uint32_t> pixels(static_cast<size_t>(sw) * static_cast<size_t>(sh), 0);
    sheet.rects.resize(entries.size());
    for (const Place& p : places) {
        resampleFrame(atlas, aw, ah, entries[p.index]->rect, p.w, p.h, pixels, sw, p.x, p.y);
        sheet.rects[p.index] = Rect(static_cast<float>(p.x + kGutter), static_cast<float>(p.y + kGutter),
                                    static_cast<float>(p.w), static_cast<float>(p.h));
    }
    sheet.texture = Texture::createWithPixels(sw, sh, pixels.data(), true);
    sheet.w = sw;
    sheet.h = sh;
    sheet.pixels = std::move(pixels);
    return sheet;
}

// ---- sheets kept between runs ----
// Resampling the atlas takes longer than anything else at start: the sheets made for a scale are kept
// in the writable folder and used again while the property list, the atlas and the scale are the same.
// Layout (native byte order, checked by the key): "FCSHEETS", u64 key, u32 sheets; per sheet f32
// density, f32 factor, i32 w, i32 h, u32 frames, per frame u32 name length, name, f32 x y w h; then
// w * h RGBA8888 pixels.

constexpr char kSheetMagic[8] = {'F', 'C', 'S', 'H', 'E', 'E', 'T', 'S'};

uint64_t fnv1a(uint64_t h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

uint64_t sheetKey(const std::string& plist, const std::string& atlasBytes, float scale) {
    uint64_t h = fnv1a(0xcbf29ce484222325ULL, "sheets 1");
    h = fnv1a(h, plist);
    h = fnv1a(h, atlasBytes);
    return fnv1a(h, std::string_view(reinterpret_cast<const char*>(&scale), sizeof scale));
}

std::string sheetFilePath(const std::string& textureName) {
    const std::string& dir = FileUtils::getInstance()->getWritablePath();
    if (dir.empty()) return {};
    std::string name = textureName;
    std::replace(name.begin(), name.end(), '/', '_');
    return dir + (dir.back() == '/' ? "" : "/") + name + ".sheets";
}

template <typename T> void put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

struct CachedFrame {
    std::string name;
    Rect rect;
};

struct CachedSheet {
    float density = 1, factor = 1;
    int w = 0, h = 0;
    std::vector<CachedFrame> frames;
    std::vector<uint32_t> pixels;
};

// Reads what writeSheets wrote; false (nothing used) for a missing, stale, cut or damaged file.
bool readSheets(const std::string& path, uint64_t key, std::vector<CachedSheet>& sheets) {
    std::string bytes;
    if (path.empty() || !FileUtils::getInstance()->getContents(path, bytes)) return false;
    size_t at = 0;
    auto get = [&](auto& v) {
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    };
    char magic[8];
    uint64_t k = 0;
    uint32_t count = 0;
    if (!get(magic) || std::memcmp(magic, kSheetMagic, sizeof magic) != 0 || !get(k) || k != key ||
        !get(count) || count > 64)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        CachedSheet sh;
        uint32_t n = 0;
        if (!get(sh.density) || !get(sh.factor) || !get(sh.w) || !get(sh.h) || !get(n)) return false;
        if (!(sh.density > 0) || !(sh.factor > 0) || sh.factor > 1 || sh.w <= 0 || sh.h <= 0 ||
            sh.w > kMaxSheetSide || sh.h > kMaxSheetSide || n > 100000)
            return false;
        for (uint32_t f = 0; f < n; ++f) {
            uint32_t len = 0;
            float x = 0, y = 0, w = 0, h = 0;
            if (!get(len) || len > 4096 || bytes.size() - at < len) return false;
            CachedFrame cf;
            cf.name.assign(bytes.data() + at, len);
            at += len;
            if (!get(x) || !get(y) || !get(w) || !get(h)) return false;
            if (!(x >= 0) || !(y >= 0) || !(w > 0) || !(h > 0) || x + w > static_cast<float>(sh.w) ||
                y + h > static_cast<float>(sh.h))
                return false;
            cf.rect = Rect(x, y, w, h);
            sh.frames.push_back(std::move(cf));
        }
        const size_t px = static_cast<size_t>(sh.w) * static_cast<size_t>(sh.h);
        if ((bytes.size() - at) / 4 < px) return false;
        sh.pixels.resize(px);
        std::memcpy(sh.pixels.data(), bytes.data() + at, px * 4);
        at += px * 4;
        sheets.push_back(std::move(sh));
    }
    return at == bytes.size();
}

void writeSheets(const std::string& path, uint64_t key, const std::vector<CachedSheet>& sheets) {
    if (path.empty()) return;
    std::string out(kSheetMagic, sizeof kSheetMagic);
    put(out, key);
    put(out, static_cast<uint32_t>(sheets.size()));
    for (const CachedSheet& sh : sheets) {
        put(out, sh.density);
        put(out, sh.factor);
        put(out, sh.w);
        put(out, sh.h);
        put(out, static_cast<uint32_t>(sh.frames.size()));
        for (const CachedFrame& f : sh.frames) {
            put(out, static_cast<uint32_t>(f.name.size()));
            out += f.name;
            put(out, f.rect.origin.x);
            put(out, f.rect.origin.y);
            put(out, f.rect.size.width);
            put(out, f.rect.size.height);
        }
        out.append(reinterpret_cast<const char*>(sh.pixels.data()), sh.pixels.size() * 4);
    }
    FileUtils::getInstance()->writeFileAtomically(path, out);
}

// Pixels per design unit of the window the pictures are drawn in (0 without one).
float drawScale() {
    View* view = Director::getInstance()->getView();
    const float s = view ? view->getScale() : 0;
    return std::isfinite(s) && s > 0 ? s : 0;
}

// How much smaller than in the atlas a picture of this density is drawn (1 when it is not smaller).
float shrinkFactor(float density, float scale) {
    if (scale <= 0 || density <= 0) return 1;
    const float f = scale / density;
    return f < 0.999f ? f : 1;
}

} // namespace

struct SpriteFrameCache::Impl {
    std::unordered_map<std::string, SpriteFrame*> frames; // retained
    uint32_t key[4] = {0, 0, 0, 0};
};

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance = new SpriteFrameCache();
    return instance;
}

SpriteFrameCache::SpriteFrameCache() : impl_(std::make_unique<Impl>()) {}

SpriteFrameCache::~SpriteFrameCache() = default;

void SpriteFrameCache::setAtlasKeyPart(int index, uint32_t part) {
    if (index >= 0 && index < 4) impl_->key[index] = part;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    std::string text;
    if (plistName.empty() || !FileUtils::getInstance()->getContents(plistName, text)) {
        log("atlas: can't read %s", plistName.c_str());
        return false;
    }
    PlistReader reader(text);
    const PValue root = reader.read();
    if (reader.damaged())
        log("atlas: %s is damaged; keeping the frames that could be read", plistName.c_str());
    const PValue* frames = root.find("frames");
    if (!frames || frames->type != PValue::Type::Dict) {
        log("atlas: no frames in %s", plistName.c_str());
        return false;
    }
    const PValue* meta = root.find("metadata");
    std::string textureName;
    float defaultScale = 1;
    if (meta && meta->type == PValue::Type::Dict) {
        const PValue* tn = meta->find("textureFileName");
        if (tn && tn->type == PValue::Type::String) textureName = tn->text;
        defaultScale = numberOf(meta->find("scale"), 1);
    }
    if (textureName.empty()) {
        // Metadata comes last, so a cut-off file loses it: fall back to the picture of the same name.
        textureName = plistName.substr(directoryOf(plistName).size());
        textureName = textureName.substr(0, textureName.find('.')) + ".png";
    }
    const std::string texturePath = directoryOf(plistName) + textureName;
    // The frames as listed; their rectangles are checked once the picture's size is known.
    std::vector<AtlasEntry> entries;
    for (const auto& [name, entry] : frames->dict) {
        // A frame cut off by damage may miss its scale or rotation: leave it out.
        if (entry.type != PValue::Type::Dict || !entry.complete) continue;
        const PValue* frame = entry.find("frame");
        std::vector<float> r =
            frame && frame->type == PValue::Type::String ? numbersIn(frame->text) : std::vector<float>();
        const PValue* rotated = entry.find("rotated");
        if (rotated && rotated->type == PValue::Type::Bool && rotated->flag) {
            log("atlas: rotated frame %s is not supported", name.c_str());
            continue;
        }
        if (r.size() != 4) r.assign(4, -1);
        float density = numberOf(entry.find("scale"), defaultScale);
        if (!(density > 0)) density = 1;
        entries.push_back(AtlasEntry{name, Rect(r[0], r[1], r[2], r[3]), density});
    }
    auto fits = [&](const Rect& r, int w, int h) {
        return r.size.width > 0 && r.size.height > 0 && r.origin.x >= 0 && r.origin.y >= 0 &&
               r.getMaxX() <= static_cast<float>(w) && r.getMaxY() <= static_cast<float>(h);
    };
    size_t added = 0;
    auto keep = [&](const std::string& name, SpriteFrame* sf) {
        if (!sf) return;
        sf->retain();
        auto [it, fresh] = impl_->frames.try_emplace(name, sf);
        if (!fresh) {
            it->second->release();
            it->second = sf;
        }
        ++added;
    };
    // Pictures drawn smaller than the atlas holds them (a window smaller than the design at the
    // atlas's density) are kept only at the size they are drawn: a fraction of the memory, and
    // copied 1:1 instead of filtered on every frame.
    const float scale = drawScale();
    const bool shrink = std::any_of(entries.begin(), entries.end(),
                                    [&](const AtlasEntry& e) { return shrinkFactor(e.density, scale) < 1; });
    if (!shrink) {
        Texture* texture = TextureCache::getInstance()->addImage(texturePath);
        if (!texture) {
            log("atlas: no texture %s for %s", texturePath.c_str(), plistName.c_str());
            return false;
        }
        for (const AtlasEntry& e : entries) {
            if (!fits(e.rect, texture->getPixelsWide(), texture->getPixelsHigh())) {
                log("atlas: bad frame %s in %s", e.name.c_str(), plistName.c_str());
                continue;
            }
            keep(e.name, SpriteFrame::create(texture, e.rect, e.density));
        }
        return added > 0 || frames->dict.empty();
    }
    TextureCache::keepLargeBuffersOutOfHeap();
    std::string atlasBytes;
    FileUtils::getInstance()->getContents(texturePath, atlasBytes);
    const uint64_t key = sheetKey(text, atlasBytes, scale);
    const std::string sheetPath = sheetFilePath(textureName);
    std::unordered_map<std::string, const AtlasEntry*> byName;
    for (const AtlasEntry& e : entries)
        byName.emplace(e.name, &e);
    std::vector<CachedSheet> sheets;
    if (readSheets(sheetPath, key, sheets)) {
        std::string().swap(atlasBytes);
        for (CachedSheet& sh : sheets) {
            Texture* texture = Texture::createWithPixels(sh.w, sh.h, sh.pixels.data(), true);
            std::vector<uint32_t>().swap(sh.pixels);
            if (!texture) continue;
            for (const CachedFrame& f : sh.frames) {
                auto it = byName.find(f.name);
                if (it == byName.end()) continue;
                const Rect& r = it->second->rect;
                keep(f.name,
                     SpriteFrame::create(texture, f.rect, sh.density * sh.factor,
                                         Size(r.size.width / sh.density, r.size.height / sh.density)));
            }
        }
        TextureCache::trimHeap();
        return added > 0 || frames->dict.empty();
    }
    sheets.clear();
    std::vector<uint32_t> atlas;
    int aw = 0, ah = 0;
    // The bytes read for the key are the picture: decoded from them, not read again.
    const bool decoded =
        !atlasBytes.empty() && TextureCache::decodeBytes(atlasBytes, texturePath, atlas, aw, ah);
    std::string().swap(atlasBytes);
    if (!decoded) {
        log("atlas: no texture %s for %s", texturePath.c_str(), plistName.c_str());
        return false;
    }
    std::map<float, std::vector<const AtlasEntry*>> byDensity;
    for (const AtlasEntry& e : entries) {
        if (!fits(e.rect, aw, ah)) {
            log("atlas: bad frame %s in %s", e.name.c_str(), plistName.c_str());
            continue;
        }
        byDensity[e.density].push_back(&e);
    }
    size_t bytes = 0;
    for (const auto& [density, group] : byDensity) {
        const float factor = shrinkFactor(density, scale);
        Sheet sheet = makeSheet(atlas, aw, ah, group, factor);
        if (!sheet.texture) {
            log("atlas: no room for the pictures of density %g in %s", density, plistName.c_str());
            continue;
        }
        bytes += sheet.pixels.size() * 4;
        CachedSheet cached{density, factor, sheet.w, sheet.h, {}, std::move(sheet.pixels)};
        for (size_t i = 0; i < group.size(); ++i) {
            const Rect& r = group[i]->rect;
            keep(group[i]->name, SpriteFrame::create(sheet.texture, sheet.rects[i], density * factor,
                                                     Size(r.size.width / density, r.size.height / density)));
            cached.frames.push_back(CachedFrame{group[i]->name, sheet.rects[i]});
        }
        sheets.push_back(std::move(cached));
    }
    log("atlas: %s kept at %g pixels per unit in %zu pictures, %zu KB (the atlas is %d KB)",
        textureName.c_str(), scale, byDensity.size(), bytes / 1024, aw * ah * 4 / 1024);
    std::vector<uint32_t>().swap(atlas);
    if (sheets.size() == byDensity.size()) writeSheets(sheetPath, key, sheets);
    sheets.clear();
    TextureCache::trimHeap();
    return added > 0 || frames->dict.empty();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = impl_->frames.find(name);
    return it == impl_->frames.end() ? nullptr : it->second;
}

size_t SpriteFrameCache::frameCount() const {
    return impl_->frames.size();
}

void SpriteFrameCache::removeAll() {
    auto all = std::move(impl_->frames);
    impl_->frames.clear();
    for (auto& [name, f] : all)
        f->release();
}

} // namespace eng
