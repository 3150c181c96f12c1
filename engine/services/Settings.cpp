// The key-value settings store: lazy loading, typed access over text values, escaped text file.
#include "Settings.h"

#include "FileUtils.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace eng {

namespace {

// Values live as text in a sorted map that the first use fills from one file under the writable
// directory. Getters read that text anew on each call, and setters change only memory until flush
// writes the whole map back. The path is taken at load time, so a writable directory changed later
// counts only after reset, which also drops unflushed changes.
constexpr const char* kFileName = "settings.kv";
// Far above any real store; a larger file is not read.
constexpr size_t kMaxFileBytes = size_t{4} << 20;

// A raw '=' would split a line in the wrong place, '#' would start a comment and '\' an escape.
// Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable; the unsigned type keeps them
// from comparing as negative.
bool needsEscape(unsigned char c) {
    return c < 0x20 || c == 0x7f || c == '\\' || c == '=' || c == '#';
}

void appendEscaped(std::string& out, const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (needsEscape(c)) {
            // '=' is 0x3D: the high half gives '3' and the low half 13 gives 'D', so it is written
            // as \x3D.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += ch;
        }
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '=' || c == '#' || static_cast<unsigned char>(c) < 0x20) return false;
        if (c != '\\') {
            out += c;
            continue;
        }
        // An escape takes four characters, so index i + 3 must exist: "\x3D" passes with size 4,
        // "\x3" fails with size 3.
        if (i + 3 >= text.size() || text[i + 1] != 'x') return false;
        int hi = hexValue(text[i + 2]), lo = hexValue(text[i + 3]);
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi << 4 | lo);
        // The loop's own ++i steps over the fourth character.
        i += 3;
    }
    return true;
}

} // namespace

// The game's entry: the one place that names the app's files.
Settings* Settings::getInstance() {
    static Settings instance(*FileUtils::getInstance());
    return &instance;
}

std::string Settings::serialize(const std::map<std::string, std::string>& values,
                                const std::string& folderName) {
    std::string text = "# " + folderName + " settings\n";
    for (const auto& [key, value] : values) {
        appendEscaped(text, key);
        text += '=';
        appendEscaped(text, value);
        text += '\n';
    }
    return text;
}

std::map<std::string, std::string> Settings::parse(const std::string& text) {
    std::map<std::string, std::string> values;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // A last line without its line feed was cut short; its value may be incomplete.
        if (end == std::string::npos) break;
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (line.empty() || line[0] == '#') continue;
        size_t eq = line.find('=');
        // Escaping leaves the separator as the only raw '=' in a line, so the first one found
        // splits it; in "a=b=c" the second makes unescape refuse the value.
        if (eq == std::string::npos || eq == 0) continue;
        std::string key, value;
        if (!unescape(line.substr(0, eq), key) || !unescape(line.substr(eq + 1), value)) continue;
        // When a key is repeated, the last line wins.
        values[key] = value;
    }
    return values;
}

std::string Settings::getFilePath() {
    ensureLoaded();
    return path_;
}

void Settings::ensureLoaded() {
    if (loaded_) return;
    // Set before the read, so a missing or unreadable file is tried once and the store then starts
    // empty.
    loaded_ = true;
    path_ = files_.getWritablePath() + kFileName;
    std::string text;
    if (FileUtils::getContentsAtPath(path_, text, kMaxFileBytes)) values_ = parse(text);
}

void Settings::reset() {
    loaded_ = false;
    path_.clear();
    values_.clear();
}

bool Settings::flush() {
    // Loading first gives path_ its value and keeps the stored keys when flush is the first call
    // made.
    ensureLoaded();
    return files_.writeFileAtomically(path_, serialize(values_, files_.getDataFolderName()));
}

bool Settings::getBoolForKey(const char* key, bool defaultValue) {
    ensureLoaded();
    if (key == nullptr) return defaultValue;
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // Only these exact words count; "1" or "TRUE" yields the default.
    if (it->second == "true") return true;
    if (it->second == "false") return false;
    return defaultValue;
}

void Settings::setBoolForKey(const char* key, bool value) {
    ensureLoaded();
    if (key != nullptr) values_[key] = value ? "true" : "false";
}

int Settings::getIntegerForKey(const char* key, int defaultValue) {
    ensureLoaded();
    if (key == nullptr) return defaultValue;
    auto it = values_.find(key);
    // An empty text would pass the end check below and read as 0, hence the separate test.
    if (it == values_.end() || it->second.empty()) return defaultValue;
    const char* begin = it->second.c_str();
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(begin, &end, 10);
    // The end must be the text's full length, so "12px" gives the default. errno catches values
    // too large for long long, and the range test those too large for int, such as 3000000000.
    if (errno != 0 || end != begin + it->second.size() || v < INT_MIN || v > INT_MAX) return defaultValue;
    return static_cast<int>(v);
}

void Settings::setIntegerForKey(const char* key, int value) {
    ensureLoaded();
    if (key != nullptr) values_[key] = std::to_string(value);
}

std::string Settings::getStringForKey(const char* key, const std::string& defaultValue) {
    ensureLoaded();
    if (key == nullptr) return defaultValue;
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second;
}

void Settings::setStringForKey(const char* key, const std::string& value) {
    ensureLoaded();
    if (key != nullptr) values_[key] = value;
}

} // namespace eng
