// A tolerant reader of the XML property-list subset atlases use: a damaged file yields what could be
// read before the damage, never a crash.
#include "PlistReader.h"

#include "Utf8.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace eng {

// Turns property-list text into a tree of PValue nodes and offers helpers to look up keys and
// extract numbers. The parser pulls tokens one at a time from a shared position in the source, and
// a recursive descent fills dictionaries and arrays in place. The first structural error sets the
// damaged flag and unwinds the recursion, leaving the values read so far in the tree.
const PValue* PValue::find(const std::string& key) const {
    // A linear search in file order, so the first of two equal keys wins.
    for (const auto& [k, v] : dict)
        if (k == key) return &v;
    return nullptr;
}

namespace {

struct Token {
    enum class Kind { End, Open, Close, Empty, Text } kind = Kind::End;
    std::string name; // tag name, or the decoded text
};

} // namespace

class PlistReader::Parser {
  public:
    // Only a reference is kept, so the source string must outlive the parser.
    explicit Parser(const std::string& src) : s_(src) {}

    // The top-level value inside <plist>, or whatever could be read of it.
    PValue read() {
        PValue root;
        for (;;) {
            Token t = next();
            if (t.kind == Token::Kind::End) return root;
            if (t.kind == Token::Kind::Open && t.name == "plist") continue;
            // Text and closing tags ahead of the value are skipped. Reading stops after the first
            // value, so whatever follows it is never looked at.
            if (t.kind == Token::Kind::Open || t.kind == Token::Kind::Empty) {
                readValue(t, root, 0);
                return root;
            }
        }
    }

    bool damaged() const { return damaged_; }

  private:
    // The root is at depth 0 and the check is depth > 32, so 33 nested levels are accepted. The
    // limit bounds the recursion on hostile or broken nesting.
    static constexpr int kMaxDepth = 32;

    Token next() {
        Token t;
        for (;;) {
            // The token still has its default kind End here, so callers see the end of input as an
            // ordinary token and can keep asking.
            if (pos_ >= s_.size()) return t;
            if (s_[pos_] != '<') {
                size_t lt = s_.find('<', pos_);
                if (lt == std::string::npos) lt = s_.size();
                std::string raw = s_.substr(pos_, lt - pos_);
                pos_ = lt;
                // Indentation between tags yields no token; this lets the dictionary and array
                // loops expect a tag straight away.
                if (isBlank(raw)) continue;
                t.kind = Token::Kind::Text;
                t.name = decode(raw);
                return t;
            }
            // Comments are handled before the general tag search because they may contain a '>' of
            // their own.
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
            // A trailing slash marks a self-closing tag; it is removed so that "true/" yields the
            // name "true".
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

    // Takes the first word of the tag body, which drops any attributes: 'plist version="1.0"'
    // becomes "plist".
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
            // An entity has to close within ten characters of the ampersand; otherwise the
            // ampersand is kept as plain text and decoding goes on with the next character.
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
                // Zero, negative and too large code points are dropped from the output. A
                // reference without digits parses as zero and vanishes too.
                if (cp > 0 && cp <= 0x10ffff) appendUtf8(out, static_cast<uint32_t>(cp));
            } else {
                out += raw.substr(i, semi - i + 1);
            }
            // Stops on the semicolon; the loop's increment then steps past it.
            i = semi;
        }
        return out;
    }

    // Text up to the closing tag of `name`. False when the element is broken.
    bool readText(const std::string& name, std::string& out) {
        // An empty or blank element produces no text token, so out keeps its previous value and
        // the closing tag is checked directly.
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
        // A failure passes up through every enclosing readValue call, so the broken value and all
        // its ancestors are marked incomplete, while siblings finished earlier keep their mark.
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
            // The type is set before the text is read, so a broken element still tells its kind.
            // Dates and data are kept as plain strings, and numbers stay as text until numberOf
            // converts them.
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
                // The entry is added before its value is read, so a partly read value stays in the
                // tree. The reference from back() remains valid because the nested call only grows
                // the containers of the child.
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
        // An unknown element name stops the whole read, since nothing here skips over its
        // contents.
        damaged_ = true;
        return false;
    }

    const std::string& s_;
    size_t pos_ = 0;
    bool damaged_ = false;
};

PlistReader::PlistReader(const std::string& src) : parser_(std::make_unique<Parser>(src)) {}

PlistReader::~PlistReader() = default;

PValue PlistReader::read() {
    return parser_->read();
}

bool PlistReader::damaged() const {
    return parser_->damaged();
}

// All numbers of a text such as "{{x,y},{w,h}}", in order.
std::vector<float> PlistReader::numbersIn(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        // A sign or point counts only when another character follows. "{{2,3},{10,-4}}" gives 2,
        // 3, 10, -4.
        if (std::isdigit(static_cast<unsigned char>(*p)) || ((*p == '-' || *p == '+' || *p == '.') && p[1])) {
            char* end = nullptr;
            float f = std::strtof(p, &end);
            if (end != p) {
                out.push_back(f);
                p = end;
                continue;
            }
        }
        // Also reached when strtof consumed nothing, as for the '-' in "-x", so the loop always
        // advances.
        ++p;
    }
    return out;
}

float PlistReader::numberOf(const PValue* v, float fallback) {
    // A string element holding digits still gives the fallback; only real and integer elements are
    // converted.
    if (!v || (v->type != PValue::Type::Real && v->type != PValue::Type::Integer)) return fallback;
    char* end = nullptr;
    float f = std::strtof(v->text.c_str(), &end);
    // Text after the number is ignored, so "12px" gives 12. Text with no leading number, or one
    // that is infinite or NaN, gives the fallback.
    return end == v->text.c_str() || !std::isfinite(f) ? fallback : f;
}

} // namespace eng
