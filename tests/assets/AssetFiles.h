// Helpers for the asset checks: reading committed asset files, a small plist reader, the names the game asks
// for.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace assets {

std::string assetPath(const std::string& name);
// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> readFile(const std::string& name);

// A value of an XML property list: a dict, or a scalar with its element name ("string", "real",
// "integer", "true", "false") and its text.
struct PlistValue {
    std::string kind;
    std::string text;
    std::map<std::string, PlistValue> dict;
    bool isDict() const { return kind == "dict"; }
};

// Parses the document; nullopt on any malformed or unsupported content (also a key given twice).
std::optional<PlistValue> parsePlist(const std::string& xml);

// "{{x,y},{w,h}}" and "{w,h}" as the atlas writes them; false when the text has another shape.
bool parseRect(const std::string& text, int& x, int& y, int& w, int& h);
bool parseSize(const std::string& text, int& w, int& h);

// Every frame of the atlas, every sound file and every text key that the game uses.
std::vector<std::string> requiredFrames();
std::vector<std::string> requiredSounds();
std::vector<std::string> requiredStringKeys();

} // namespace assets
