// Sprite frames read from XML property-list atlases. The reader is tolerant: a damaged file yields
// the frames that could be read before the damage, never a crash.
#include "SpriteFrameCache.h"

#include "FileUtils.h"
#include "Log.h"
#include "SpriteFrame.h"
#include "Texture.h"
#include "Utf8.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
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
    Texture* texture = TextureCache::getInstance()->addImage(texturePath);
    if (!texture) {
        log("atlas: no texture %s for %s", texturePath.c_str(), plistName.c_str());
        return false;
    }
    const float tw = static_cast<float>(texture->getPixelsWide()),
                th = static_cast<float>(texture->getPixelsHigh());
    size_t added = 0;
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
        if (r.size() != 4 || !(r[2] > 0) || !(r[3] > 0) || r[0] < 0 || r[1] < 0 || r[0] + r[2] > tw ||
            r[1] + r[3] > th) {
            log("atlas: bad frame %s in %s", name.c_str(), plistName.c_str());
            continue;
        }
        SpriteFrame* sf = SpriteFrame::create(texture, Rect(r[0], r[1], r[2], r[3]),
                                              numberOf(entry.find("scale"), defaultScale));
        if (!sf) continue;
        sf->retain();
        auto [it, fresh] = impl_->frames.try_emplace(name, sf);
        if (!fresh) {
            it->second->release();
            it->second = sf;
        }
        ++added;
    }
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
