// The localised texts the game shows, by key, with the keys a host may read in place of others.
#pragma once

#include "StringTable.h"

#include <map>
#include <string>
#include <utility>

class GameStrings {
  public:
    // "strings" for Chinese, "strings_en" for every other language.
    static std::string fileName(bool chinese) { return StringTable::fileNameForLanguage(chinese); }

    // Replaces the texts with those of the strings file at sourcePath (copied to destPath first when
    // it exists; an earlier copy there is used otherwise). False when neither can be read.
    bool load(const std::string& sourcePath, const std::string& destPath);

    // The text under key, or key itself when absent (an empty key for null). A key given a variant
    // reads the variant's text when the file has one.
    std::string get(const char* key) const;

    // Keys read in place of others (key -> variant), as the desktop's words for the phone's.
    void setVariants(std::map<std::string, std::string> variants) { variants_ = std::move(variants); }

    const StringTable& table() const { return table_; }

  private:
    StringTable table_;
    std::map<std::string, std::string> variants_;
};
