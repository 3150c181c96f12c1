// Sprite frames read from XML property-list atlases. The reader is tolerant: a damaged file yields
// the frames that could be read before the damage, never a crash.
#include "SpriteFrameCache.h"

#include "Director.h"
#include "FileReader.h"
#include "FileUtils.h"
#include "Log.h"
#include "Qoi.h"
#include "SheetMaker.h"
#include "SpriteFrame.h"
#include "Texture.h"
#include "Utf8.h"
#include "View.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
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

constexpr int kMaxSheetSide = SheetMaker::kMaxSide;
// A picture of this many pixels or more, as drawn, is kept in a sheet by itself (a quarter megabyte).
constexpr double kOwnSheetPixels = 256.0 * 256.0;

// ---- sheets kept between runs ----
// Resampling the atlas takes longer than anything else at start: the sheets made for a scale are kept
// in the writable folder and used again while the property list, the atlas and the scale are the same.
// Layout (native byte order, checked by the key): "FCSHEETS", u64 key, u32 bytes of the index that
// follows; the index: u32 sheets, per sheet f32 density, f32 factor, i32 w, i32 h, u32 frames, per
// frame u32 name length, name, f32 x y w h; then each sheet's w * h pixels, packed 0xAARRGGBB as the
// backend keeps them, so they are read straight into the textures.

constexpr char kSheetMagic[8] = {'F', 'C', 'S', 'H', 'E', 'E', 'T', 'S'};
constexpr size_t kSheetHead = sizeof kSheetMagic + sizeof(uint64_t) + sizeof(uint32_t);
constexpr uint32_t kMaxSheetIndex = 1u << 22;

// A 64-bit hash of the content, 32 bytes a step in four lanes (the scheme of xxHash64): fast enough
// to run over the whole atlas at every start, and any change of a byte changes it.
class ContentHash {
  public:
    explicit ContentHash(uint64_t seed)
        : lanes_{seed + kP1 + kP2, seed + kP2, seed, seed - kP1}, seed_(seed) {}

    ContentHash& add(std::string_view bytes) {
        const char* p = bytes.data();
        size_t n = bytes.size();
        total_ += n;
        if (pending_ > 0) {
            const size_t take = std::min(n, sizeof block_ - pending_);
            std::memcpy(block_ + pending_, p, take);
            pending_ += take;
            p += take;
            n -= take;
            if (pending_ < sizeof block_) return *this;
            stripe(block_);
            pending_ = 0;
        }
        for (; n >= sizeof block_; p += sizeof block_, n -= sizeof block_)
            stripe(p);
        std::memcpy(block_, p, n);
        pending_ = n;
        return *this;
    }

    uint64_t value() const {
        uint64_t h = total_ >= sizeof block_
                         ? rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18)
                         : seed_ + kP5;
        if (total_ >= sizeof block_)
            for (uint64_t lane : lanes_)
                h = (h ^ mix(0, lane)) * kP1 + kP4;
        h += total_;
        size_t i = 0;
        for (; i + 8 <= pending_; i += 8)
            h = rotl(h ^ mix(0, load(block_ + i)), 27) * kP1 + kP4;
        for (; i < pending_; ++i)
            h = rotl(h ^ (static_cast<unsigned char>(block_[i]) * kP5), 11) * kP1;
        h ^= h >> 33;
        h *= kP2;
        h ^= h >> 29;
        h *= kP3;
        return h ^ (h >> 32);
    }

  private:
    static constexpr uint64_t kP1 = 0x9e3779b185ebca87ULL, kP2 = 0xc2b2ae3d27d4eb4fULL,
                              kP3 = 0x165667b19e3779f9ULL, kP4 = 0x85ebca77c2b2ae63ULL,
                              kP5 = 0x27d4eb2f165667c5ULL;
    static uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    static uint64_t mix(uint64_t acc, uint64_t word) { return rotl(acc + word * kP2, 31) * kP1; }
    static uint64_t load(const char* p) {
        uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    void stripe(const char* p) {
        for (int l = 0; l < 4; ++l)
            lanes_[l] = mix(lanes_[l], load(p + 8 * l));
    }

    uint64_t lanes_[4];
    uint64_t seed_;
    uint64_t total_ = 0;
    char block_[32] = {};
    size_t pending_ = 0;
};

uint64_t sheetKey(const std::string& plist, const std::string& atlasBytes, float scale) {
    // Lengths between the parts, so bytes moved from one part to the next change the key.
    const uint64_t lengths[2] = {plist.size(), atlasBytes.size()};
    return ContentHash(0)
        .add("sheets 3 argb")
        .add(std::string_view(reinterpret_cast<const char*>(lengths), sizeof lengths))
        .add(plist)
        .add(atlasBytes)
        .add(std::string_view(reinterpret_cast<const char*>(&scale), sizeof scale))
        .value();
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
    Texture* texture = nullptr; // autoreleased
};

// Reads the index of what writeSheets wrote; false for a damaged one.
bool readSheetIndex(const std::string& bytes, std::vector<CachedSheet>& sheets, uint64_t& pixelBytes) {
    size_t at = 0;
    auto get = [&](auto& v) {
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    };
    uint32_t count = 0;
    if (!get(count) || count > 1024) return false;
    pixelBytes = 0;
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
        pixelBytes += static_cast<uint64_t>(sh.w) * static_cast<uint64_t>(sh.h) * 4;
        sheets.push_back(std::move(sh));
    }
    return at == bytes.size();
}

// Reads the w x h pixels of sheet i at `at` in the file into rows `pitch` pixels apart.
bool readSheetPixels(const FileReader& file, uint64_t at, int w, int h, uint32_t* argb, int pitch, size_t i,
                     const std::string& path) {
    const size_t row = static_cast<size_t>(w) * 4;
    bool ok = true;
    if (static_cast<size_t>(pitch) * 4 == row) ok = file.readAt(argb, row * static_cast<size_t>(h), at);
    for (int y = 0; ok && static_cast<size_t>(pitch) * 4 != row && y < h; ++y)
        ok = file.readAt(argb + static_cast<size_t>(y) * static_cast<size_t>(pitch), row,
                         at + static_cast<uint64_t>(y) * row);
    if (!ok) log("atlas: can't read sheet %zu of %s; its pictures are left out", i + 1, path.c_str());
    return ok;
}

// Checks what writeSheets wrote and makes each sheet's texture, its pixels read straight into it when
// it is first drawn; false (nothing used) for a missing, stale, cut or damaged file. The file stays open
// until the last sheet is read, so one replaced or deleted meanwhile is still read as it was checked.
bool readSheets(const std::string& path, uint64_t key, std::vector<CachedSheet>& sheets) {
    if (path.empty()) return false;
    auto file = std::make_shared<FileReader>(path);
    char head[kSheetHead];
    uint64_t k = 0;
    uint32_t indexBytes = 0;
    if (!file->isOpen() || file->size() < kSheetHead || !file->read(head, sizeof head) ||
        std::memcmp(head, kSheetMagic, sizeof kSheetMagic) != 0)
        return false;
    std::memcpy(&k, head + sizeof kSheetMagic, sizeof k);
    std::memcpy(&indexBytes, head + sizeof kSheetMagic + sizeof k, sizeof indexBytes);
    if (k != key || indexBytes > kMaxSheetIndex || file->size() - kSheetHead < indexBytes) return false;
    std::string index(indexBytes, '\0');
    uint64_t pixelBytes = 0;
    // A file cut or grown anywhere is refused before any texture is made.
    if (!file->read(index.data(), index.size()) || !readSheetIndex(index, sheets, pixelBytes) ||
        file->size() - kSheetHead - indexBytes != pixelBytes)
        return false;
    uint64_t at = kSheetHead + indexBytes;
    for (size_t i = 0; i < sheets.size(); ++i) {
        CachedSheet& sh = sheets[i];
        const int w = sh.w, h = sh.h;
        const size_t row = static_cast<size_t>(w) * 4;
        sh.texture =
            Texture::createDeferred(w, h, true, [file, at, w, h, i, path](uint32_t* argb, int pitch) {
                return readSheetPixels(*file, at, w, h, argb, pitch, i, path);
            });
        // Textures made before are autoreleased: they go with the pool.
        if (!sh.texture) return false;
        at += static_cast<uint64_t>(row) * static_cast<uint64_t>(h);
    }
    return true;
}

// The sheets file's head and index, which the sheets' pixels follow; false when the index would be
// too large.
bool sheetFileHead(uint64_t key, const std::vector<CachedSheet>& sheets, std::string& out) {
    std::string index;
    put(index, static_cast<uint32_t>(sheets.size()));
    for (const CachedSheet& sh : sheets) {
        put(index, sh.density);
        put(index, sh.factor);
        put(index, sh.w);
        put(index, sh.h);
        put(index, static_cast<uint32_t>(sh.frames.size()));
        for (const CachedFrame& f : sh.frames) {
            put(index, static_cast<uint32_t>(f.name.size()));
            index += f.name;
            put(index, f.rect.origin.x);
            put(index, f.rect.origin.y);
            put(index, f.rect.size.width);
            put(index, f.rect.size.height);
        }
    }
    if (index.size() > kMaxSheetIndex) return false;
    out.assign(kSheetMagic, sizeof kSheetMagic);
    put(out, key);
    put(out, static_cast<uint32_t>(index.size()));
    out += index;
    return true;
}

// Sheets packed on this start, whose pixels are resampled and then written to their file (when they
// are kept, `path` set) on a thread of their own while the game starts. A sheet drawn before the file is
// written takes its pixels from memory (waiting for them if need be); once written, those not drawn yet are
// dropped from memory and read from the file when drawn, as on a later start.
struct SheetWrite {
    using Pixels = std::shared_ptr<const std::vector<uint32_t>>;
    // What the thread makes the sheets from.
    struct Work {
        std::vector<uint32_t> atlas;
        int aw = 0, ah = 0;
        std::vector<SheetMaker::Request> requests;
        std::vector<SheetMaker::Sheet> sheets; // packed
        std::string head;                      // of the file, before the pixels
        // Per sheet, where its pixels go once made: allocated here, so the helpers allocate nothing.
        std::vector<std::shared_ptr<std::vector<uint32_t>>> made;
    };
    std::mutex m;
    std::condition_variable resampled;
    std::vector<char> ready;          // per sheet, once its pixels are made (or can't be)
    std::vector<Pixels> pixels;       // per sheet, until drawn or written
    std::vector<uint64_t> offsets;    // per sheet, in the file
    std::shared_ptr<FileReader> file; // once written
    std::string path;

    // Resamples the sheets, each one ready to draw as soon as it is made, then writes the file (on the
    // thread). The pixels are held until written, even those drawn meanwhile.
    void run(Work& work) {
        bool made = true;
        try {
            SheetMaker::resampleAll(work.atlas, work.aw, work.ah, work.requests, work.sheets, 0,
                                    [&](size_t s) {
                                        *work.made[s] = std::move(work.sheets[s].argb);
                                        {
                                            const std::lock_guard<std::mutex> lock(m);
                                            pixels[s] = work.made[s];
                                            ready[s] = 1;
                                        }
                                        resampled.notify_all();
                                    });
        } catch (const std::bad_alloc&) {
            made = false;
        }
        std::vector<uint32_t>().swap(work.atlas);
        {
            // Drawing never waits in vain: a sheet that could not be made draws nothing.
            const std::lock_guard<std::mutex> lock(m);
            for (char r : ready)
                made = made && r != 0;
            std::fill(ready.begin(), ready.end(), 1);
        }
        resampled.notify_all();
        if (!made) {
            log("atlas: no memory to make the sheets; their pictures are left out");
            return;
        }
        // Not kept (some pictures don't fit, or there is nowhere to keep them): drawn from memory.
        if (path.empty()) return;
        std::vector<std::string_view> pieces{work.head};
        uint64_t size = work.head.size();
        for (const auto& p : work.made) {
            pieces.emplace_back(reinterpret_cast<const char*>(p->data()), p->size() * 4);
            size += p->size() * 4;
        }
        if (!FileUtils::getInstance()->writeFileAtomically(path, pieces)) return;
        auto written = std::make_shared<FileReader>(path);
        if (!written->isOpen() || written->size() != size) return;
        const std::lock_guard<std::mutex> lock(m);
        file = std::move(written);
        for (Pixels& p : pixels)
            p.reset();
    }

    // Sheet i's pixels into rows `pitch` apart (on the main thread, when first drawn).
    bool fill(size_t i, int w, int h, uint32_t* argb, int pitch) {
        std::unique_lock<std::mutex> lock(m);
        resampled.wait(lock, [&] { return ready[i] != 0; });
        const Pixels p = std::move(pixels[i]);
        if (!p) return file && readSheetPixels(*file, offsets[i], w, h, argb, pitch, i, path);
        for (int y = 0; y < h; ++y)
            std::copy_n(&(*p)[static_cast<size_t>(y) * static_cast<size_t>(w)], w,
                        argb + static_cast<size_t>(y) * static_cast<size_t>(pitch));
        return true;
    }
};

// The name of the picture a property list's frames are cut from.
std::string pictureOf(const PValue& root, const std::string& plistName) {
    const PValue* meta = root.find("metadata");
    if (meta && meta->type == PValue::Type::Dict) {
        const PValue* tn = meta->find("textureFileName");
        if (tn && tn->type == PValue::Type::String && !tn->text.empty()) return tn->text;
    }
    // Metadata comes last, so a cut-off file loses it: fall back to the picture of the same name.
    const std::string name = plistName.substr(directoryOf(plistName).size());
    return name.substr(0, name.find('.')) + ".png";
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

// A picture read and decoded on a thread of its own while the app gets ready.
struct DecodedAhead {
    std::string path;  // as the frames' loader resolves it
    std::string bytes; // the file, as read
    std::vector<uint32_t> rgba;
    int w = 0, h = 0;
    bool decoded = false;
    std::thread thread;
    ~DecodedAhead() {
        if (thread.joinable()) thread.join();
    }
};

struct SpriteFrameCache::Impl {
    std::unordered_map<std::string, SpriteFrame*> frames; // retained
    uint32_t key[4] = {0, 0, 0, 0};
    std::unique_ptr<DecodedAhead> ahead;
    std::thread writer; // writing the sheets made on this start
    void finishWriting() {
        if (writer.joinable()) writer.join();
    }
    // The picture decoded ahead when it is the one at `path` (null otherwise); any other is dropped.
    std::unique_ptr<DecodedAhead> takeAhead(const std::string& path) {
        std::unique_ptr<DecodedAhead> a = std::move(ahead);
        if (!a) return nullptr;
        a->thread.join();
        if (a->path != path) return nullptr;
        return a;
    }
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

void SpriteFrameCache::decodeAhead(const std::string& plistName) {
    if (impl_->ahead) return;
    FileUtils* files = FileUtils::getInstance();
    std::string text;
    if (plistName.empty() || !files->getContents(plistName, text)) return;
    PlistReader reader(text);
    const std::string textureName = pictureOf(reader.read(), plistName);
    const std::string path = files->fullPathForFilename(directoryOf(plistName) + textureName);
    const std::string sheets = sheetFilePath(textureName);
    std::error_code ec;
    if (path.empty() || sheets.empty() || std::filesystem::exists(sheets, ec) || ec) return;
    TextureCache::keepLargeBuffersOutOfHeap();
    auto ahead = std::make_unique<DecodedAhead>();
    ahead->path = directoryOf(plistName) + textureName;
    DecodedAhead* a = ahead.get();
    // Opened here, so what is read is the file as it is now. It is read on its own, not through
    // FileUtils, which the app goes on setting up meanwhile.
    auto file = std::make_shared<FileReader>(path);
    if (!file->isOpen() || file->size() > FileUtils::kMaxReadBytes) return;
    try {
        a->thread = std::thread([a, file] {
            a->bytes.resize(static_cast<size_t>(file->size()));
            if (!file->read(a->bytes.data(), a->bytes.size())) {
                a->bytes.clear();
                return;
            }
            if (Qoi::looksLike(a->bytes))
                a->decoded = Qoi::decode(a->bytes, kMaxSheetSide, a->rgba, a->w, a->h);
        });
    } catch (const std::system_error&) {
        return; // decoded when needed instead
    }
    impl_->ahead = std::move(ahead);
}

void SpriteFrameCache::finishWriting() {
    impl_->finishWriting();
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    return addSpriteFramesWithFile(plistName, 0);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, float density) {
    const bool override = std::isfinite(density) && density > 0;
    impl_->finishWriting();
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
    const std::string textureName = pictureOf(root, plistName);
    const float defaultScale =
        meta && meta->type == PValue::Type::Dict ? numberOf(meta->find("scale"), 1) : 1.0f;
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
        float d = override ? density : numberOf(entry.find("scale"), defaultScale);
        if (!(d > 0)) d = 1;
        entries.push_back(AtlasEntry{name, Rect(r[0], r[1], r[2], r[3]), d});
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
    std::unique_ptr<DecodedAhead> ahead = impl_->takeAhead(texturePath);
    if (!shrink) {
        // Drawn at the atlas's own size: the picture is the texture, whether decoded ahead or now.
        if (ahead && ahead->decoded)
            TextureCache::getInstance()->addDecoded(texturePath, ahead->rgba, ahead->w, ahead->h);
        ahead.reset();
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
    if (ahead && !ahead->bytes.empty())
        atlasBytes = std::move(ahead->bytes);
    else
        FileUtils::getInstance()->getContents(texturePath, atlasBytes);
    // Sheets of the same pictures at another density are other sheets.
    const uint64_t key = sheetKey(override ? text + "@" + std::to_string(density) : text, atlasBytes, scale);
    const std::string sheetPath = sheetFilePath(textureName);
    std::unordered_map<std::string, const AtlasEntry*> byName;
    for (const AtlasEntry& e : entries)
        byName.emplace(e.name, &e);
    std::vector<CachedSheet> sheets;
    auto keepSheets = [&] {
        for (const CachedSheet& sh : sheets) {
            if (!sh.texture) continue;
            for (const CachedFrame& f : sh.frames) {
                auto it = byName.find(f.name);
                if (it == byName.end()) continue;
                const Rect& r = it->second->rect;
                keep(f.name,
                     SpriteFrame::create(sh.texture, f.rect, sh.density * sh.factor,
                                         Size(r.size.width / sh.density, r.size.height / sh.density)));
            }
        }
        sheets.clear();
        TextureCache::trimHeap();
        return added > 0 || frames->dict.empty();
    };
    if (readSheets(sheetPath, key, sheets)) {
        ahead.reset();
        std::string().swap(atlasBytes);
        return keepSheets();
    }
    sheets.clear();
    std::vector<uint32_t> atlas;
    int aw = 0, ah = 0;
    // The bytes read for the key are the picture: decoded from them, not read again.
    bool decoded = ahead && ahead->decoded;
    if (decoded) {
        atlas = std::move(ahead->rgba);
        aw = ahead->w;
        ah = ahead->h;
    } else {
        decoded = !atlasBytes.empty() && TextureCache::decodeBytes(atlasBytes, texturePath, atlas, aw, ah);
    }
    ahead.reset();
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
    // Pictures of one density share a sheet, but a large one gets a sheet of its own: it is often drawn
    // on one screen only, and a sheet is read only when first drawn.
    struct Plan {
        float density, factor;
        std::vector<const AtlasEntry*> group;
    };
    std::vector<Plan> plans;
    for (const auto& [density, group] : byDensity) {
        const float factor = shrinkFactor(density, scale);
        Plan shared{density, factor, {}};
        for (const AtlasEntry* e : group) {
            const double w = std::max(1.0, std::round(static_cast<double>(e->rect.size.width) * factor));
            const double h = std::max(1.0, std::round(static_cast<double>(e->rect.size.height) * factor));
            if (w * h >= kOwnSheetPixels)
                plans.push_back(Plan{density, factor, {e}});
            else
                shared.group.push_back(e);
        }
        if (!shared.group.empty()) plans.push_back(std::move(shared));
    }
    std::vector<SheetMaker::Request> requests;
    for (const Plan& plan : plans) {
        SheetMaker::Request& r = requests.emplace_back();
        r.factor = plan.factor;
        for (const AtlasEntry* e : plan.group)
            r.rects.push_back(e->rect);
    }
    std::vector<SheetMaker::Sheet> packed;
    SheetMaker::packAll(requests, packed);
    // The sheets that fit, their requests beside them.
    std::vector<SheetMaker::Request> kept;
    std::vector<SheetMaker::Sheet> made;
    size_t bytes = 0;
    for (size_t p = 0; p < plans.size(); ++p) {
        const Plan& plan = plans[p];
        SheetMaker::Sheet& sheet = packed[p];
        if (sheet.h == 0) {
            log("atlas: no room for the pictures of density %g in %s", plan.density, plistName.c_str());
            continue;
        }
        bytes += static_cast<size_t>(sheet.w) * static_cast<size_t>(sheet.h) * 4;
        CachedSheet cached{plan.density, plan.factor, sheet.w, sheet.h, {}, nullptr};
        for (size_t i = 0; i < plan.group.size(); ++i)
            cached.frames.push_back(CachedFrame{plan.group[i]->name, sheet.rects[i]});
        sheets.push_back(std::move(cached));
        kept.push_back(std::move(requests[p]));
        made.push_back(std::move(sheet));
    }
    log("atlas: %s kept at %g pixels per unit in %zu sheets, %zu KB (the atlas is %d KB)",
        textureName.c_str(), scale, sheets.size(), bytes / 1024, aw * ah * 4 / 1024);
    // The sheets are used from now on; their pixels are made, and their file written when every
    // picture fits, meanwhile.
    auto write = std::make_shared<SheetWrite>();
    std::string head;
    if (sheets.size() == plans.size() && !sheetPath.empty() && sheetFileHead(key, sheets, head))
        write->path = sheetPath;
    write->pixels.resize(sheets.size());
    write->ready.resize(sheets.size(), 0);
    uint64_t at = head.size();
    for (size_t i = 0; i < sheets.size(); ++i) {
        CachedSheet& sh = sheets[i];
        const int w = sh.w, h = sh.h;
        write->offsets.push_back(at);
        at += static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 4;
        sh.texture = Texture::createDeferred(w, h, true, [write, i, w, h](uint32_t* argb, int pitch) {
            return write->fill(i, w, h, argb, pitch);
        });
    }
    auto work = std::make_shared<SheetWrite::Work>();
    work->atlas = std::move(atlas);
    work->aw = aw;
    work->ah = ah;
    work->requests = std::move(kept);
    work->sheets = std::move(made);
    work->head = std::move(head);
    for (size_t i = 0; i < sheets.size(); ++i)
        work->made.push_back(std::make_shared<std::vector<uint32_t>>());
    try {
        impl_->writer = std::thread([write, work] { write->run(*work); });
    } catch (const std::system_error&) {
        write->run(*work);
    }
    return keepSheets();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = impl_->frames.find(name);
    return it == impl_->frames.end() ? nullptr : it->second;
}

size_t SpriteFrameCache::frameCount() const {
    return impl_->frames.size();
}

void SpriteFrameCache::removeAll() {
    impl_->ahead.reset();
    impl_->finishWriting();
    auto all = std::move(impl_->frames);
    impl_->frames.clear();
    for (auto& [name, f] : all)
        f->release();
}

} // namespace eng
