// The localised texts by key, with variant keys read in place of others.
#include "GameStrings.h"

bool GameStrings::load(const std::string& sourcePath, const std::string& destPath) {
    return table_.load(sourcePath, destPath);
}

std::string GameStrings::get(const char* key) const {
    const std::string name = key ? key : "";
    auto variant = variants_.find(name);
    if (variant != variants_.end() && table_.has(variant->second)) return table_.get(variant->second);
    return table_.get(name);
}
