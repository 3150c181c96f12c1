// Localised texts by key, loaded from a "key = text" strings file.
#pragma once

#include <map>
#include <string>
#include <string_view>

class StringTable {
  public:
    // Longest piece of a line taken at once, line feed included; the rest of a longer line is read as
    // a line of its own.
    static constexpr size_t kPieceBytes = 1535;

    // "strings" for Chinese, "strings_en" for every other language.
    static std::string fileNameForLanguage(bool chinese);

    // Replaces the table: copies sourcePath over destPath when the source exists (otherwise an
    // earlier copy at destPath is used), then parses destPath. False when destPath cannot be read;
    // the table is then empty.
    bool load(const std::string& sourcePath, const std::string& destPath);
    // load() for the device's language: the file found through the asset search paths, copied into
    // the writable directory.
    bool loadForCurrentLanguage();

    // Adds the entries of a whole file's text, line by line.
    void parseText(std::string_view text);
    // Adds the entry of one piece of a line, if it holds one.
    void parsePiece(std::string piece);

    // The text under key, or key itself when absent.
    std::string get(const std::string& key) const;
    bool has(const std::string& key) const { return entries_.count(key) != 0; }
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    const std::map<std::string, std::string>& entries() const { return entries_; }

  private:
    std::map<std::string, std::string> entries_;
};
