// The localised texts by key.
#include "GameStrings.h"

bool GameStrings::load(const std::string& sourcePath, const std::string& destPath) {
    return table_.load(sourcePath, destPath);
}

std::string GameStrings::get(const char* key) const {
    return table_.get(key ? key : "");
}
