// The names of the files the game keeps in its data folder, from the modules that write them.
#include "GameFiles.h"

#include "DailyChallenge.h"
#include "GameCodes.h"
#include "SavedGame.h"
#include "Statistics.h"
#include "StringTable.h"
#include "WinBooking.h"

#include <string>

namespace {

bool isDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

} // namespace

bool isGameFileName(std::string_view name) {
    const std::string fixed[] = {SavedGame::kFileName,
                                 GameCodes::kPlayedFile,
                                 DailyChallenge::kFileName,
                                 WinBooking::kNoteFile,
                                 Statistics::kFileName,
                                 "settings.kv",
                                 "freecell.lock",
                                 StringTable::fileNameForLanguage(true),
                                 StringTable::fileNameForLanguage(false)};
    for (const std::string& f : fixed) {
        if (name == f) return true;
    }
    // "record<block>.adv", the block a whole number (negative for codes below 1).
    constexpr std::string_view kRecord = "record", kAdv = ".adv";
    if (name.size() > kRecord.size() + kAdv.size() && name.substr(0, kRecord.size()) == kRecord &&
        name.substr(name.size() - kAdv.size()) == kAdv) {
        std::string_view block = name.substr(kRecord.size(), name.size() - kRecord.size() - kAdv.size());
        if (!block.empty() && block[0] == '-') block.remove_prefix(1);
        if (isDigits(block)) return true;
    }
    // A picture's scaled sheets, "<texture>.sheets".
    constexpr std::string_view kSheets = ".sheets";
    return name.size() > kSheets.size() && name.substr(name.size() - kSheets.size()) == kSheets;
}
