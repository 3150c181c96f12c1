// The localised texts the game shows, by key.
#pragma once

#include "StringTable.h"

#include <string>

class GameStrings {
  public:
    // "strings" for Chinese, "strings_en" for every other language.
    static std::string fileName(bool chinese) { return StringTable::fileNameForLanguage(chinese); }

    // Replaces the texts with those of the strings file at sourcePath (copied to destPath first when
    // it exists; an earlier copy there is used otherwise). False when neither can be read.
    bool load(const std::string& sourcePath, const std::string& destPath);

    // The text under key, or key itself when absent (an empty key for null).
    std::string get(const char* key) const;

    const StringTable& table() const { return table_; }

  private:
    StringTable table_;
};
