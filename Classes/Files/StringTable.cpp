// Strings file parsing: one "key = text" entry per line with the <br> and <indent> markers.
#include "StringTable.h"

#include "FileUtility.h"
#include "FileUtils.h"

#include <algorithm>

namespace {

// Turns a strings file into a map from key to text. The load methods refresh the writable copy and
// read it, parseText cuts it into pieces, and parsePiece stores at most one entry for each. Only
// spaces are trimmed here, so tabs remain.
void trimSpaces(std::string& s) {
    size_t begin = s.find_first_not_of(' ');
    if (begin == std::string::npos) {
        s.clear();
        return;
    }
    size_t end = s.find_last_not_of(' ');
    s = s.substr(begin, end - begin + 1);
}

} // namespace

std::string StringTable::fileNameForLanguage(bool chinese) {
    return chinese ? "strings" : "strings_en";
}

bool StringTable::load(const std::string& sourcePath, const std::string& destPath) {
    entries_.clear();
    if (FileUtility::isFileExist(sourcePath.c_str()))
        FileUtility::copyFileFromPathToPath(sourcePath.c_str(), destPath.c_str());
    std::string text;
    // The copy is the game's own file, read where it was written.
    if (!eng::FileUtils::getContentsAtPath(destPath, text)) return false;
    parseText(text);
    return true;
}

bool StringTable::loadForCurrentLanguage() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    std::string name = fileNameForLanguage(FileUtility::isChinese());
    return load(files->fullPathForFilename(name), files->getWritablePath() + name);
}

void StringTable::parseText(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size()) {
        // A piece ends after its line feed or after kPieceBytes bytes, whichever comes first.
        size_t limit = std::min(text.size(), pos + kPieceBytes);
        size_t lf = text.find('\n', pos);
        // Each piece holds at least one byte, so the loop ends. A line of 2000 bytes gives pieces
        // of 1535 and 465.
        size_t end = lf != std::string_view::npos && lf < limit ? lf + 1 : limit;
        parsePiece(std::string(text.substr(pos, end - pos)));
        pos = end;
    }
}

void StringTable::parsePiece(std::string piece) {
    FileUtility::trim(piece, "\n");
    trimSpaces(piece);
    // Only the first equals sign splits, so the text may contain more of them.
    size_t eq = piece.find('=');
    if (eq == std::string::npos) return;
    std::string key = piece.substr(0, eq);
    std::string text = piece.substr(eq + 1);
    trimSpaces(key);
    trimSpaces(text);
    // Markers are replaced after trimming, or the spaces of a leading <indent> would be cut off
    // again.
    FileUtility::replaceStr(text, "<br>", "\n");
    FileUtility::replaceStr(text, "<indent>", "        ");
    if (key.empty() || text.empty()) return;
    // A repeated key keeps its last text, also across several parseText calls.
    entries_[key] = text;
}

std::string StringTable::get(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? key : it->second;
}
