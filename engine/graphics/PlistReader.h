// The values of an XML property list (the atlases' frame lists), read by a tolerant reader.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace eng {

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

class PlistReader {
  public:
    // Reads `src`, which must outlive the reader.
    explicit PlistReader(const std::string& src);
    ~PlistReader();
    PlistReader(const PlistReader&) = delete;
    PlistReader& operator=(const PlistReader&) = delete;
    // The top-level value inside <plist>, or whatever could be read of it.
    PValue read();
    // True once reading met damage.
    bool damaged() const;
    // All numbers of a text such as "{{x,y},{w,h}}", in order.
    static std::vector<float> numbersIn(const std::string& text);
    // The number a real or an integer holds; `fallback` for anything else.
    static float numberOf(const PValue* v, float fallback);

  private:
    class Parser;
    std::unique_ptr<Parser> parser_;
};

} // namespace eng
