// Asset-check helpers: file reading, a strict little plist reader and the lists of names the game uses.
#include "AssetFiles.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace assets {

// FREECELL_ASSET_DIR is a macro expected from the build. It must expand to something std::string
// can be built from, without needing a trailing slash, since one is added here.
std::string assetPath(const std::string& name) {
    return std::string(FREECELL_ASSET_DIR) + "/" + name;
}

std::optional<std::string> readFile(const std::string& name) {
    // Binary mode keeps the bytes as they are on disk, which the picture headers and the byte
    // totals in the asset tests depend on.
    std::ifstream in(assetPath(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // For an empty file this insertion sets the stream's fail bit, but str() still gives "". An
    // empty file is therefore an empty string, and nullopt is kept for one that cannot be opened.
    ss << in.rdbuf();
    return ss.str();
}

namespace {

// A cursor over the text: each method reads at pos and moves it past what it took. There is no
// backtracking, so after a nullopt the whole parse is given up. The text is held by reference and
// must outlive the reader.
struct Reader {
    const std::string& s;
    size_t pos = 0;

    void skipSpace() {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\t' || s[pos] == '\r'))
            ++pos;
    }
    // Reads "<name>" or "<name/>"; returns the name with a trailing '/' for empty elements.
    std::optional<std::string> tag() {
        // Everything up to the next '>' comes back unsplit: a closing tag keeps its leading slash
        // ("/dict") and attributes stay attached (plist version="1.0"), which is why callers
        // compare either the whole text or a prefix.
        skipSpace();
        if (pos >= s.size() || s[pos] != '<') return std::nullopt;
        size_t end = s.find('>', pos);
        if (end == std::string::npos) return std::nullopt;
        std::string t = s.substr(pos + 1, end - pos - 1);
        pos = end + 1;
        return t;
    }
    // Text up to "</name>", with the five XML entities decoded.
    std::optional<std::string> textUntil(const std::string& name) {
        // Expects pos just behind the opening tag. Blanks are not skipped, so spaces inside a key
        // or string are part of its text.
        std::string close = "</" + name + ">";
        size_t end = s.find(close, pos);
        if (end == std::string::npos) return std::nullopt;
        std::string raw = s.substr(pos, end - pos);
        pos = end + close.size();
        // A '<' before the closing tag means a nested element, which a key or scalar may not
        // contain.
        if (raw.find('<') != std::string::npos) return std::nullopt;
        std::string out;
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out += raw[i];
                continue;
            }
            static const std::pair<const char*, char> ents[] = {
                {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
            bool ok = false;
            for (auto& [e, c] : ents) {
                if (raw.compare(i, std::char_traits<char>::length(e), e) == 0) {
                    out += c;
                    // Stops on the entity's last character, because the loop's own ++i takes the
                    // final step. In "a&amp;b" the match at index 1 moves i to 5, and the next
                    // pass reads 'b' at 6. Decoding is one pass, so "&amp;lt;" gives "&lt;" and
                    // not "<".
                    i += std::char_traits<char>::length(e) - 1;
                    ok = true;
                    break;
                }
            }
            // A bare '&' or a numeric reference such as "&#38;" fails the whole document instead
            // of being copied through.
            if (!ok) return std::nullopt;
        }
        return out;
    }

    // Takes the opening tag that the caller has already read and consumes everything through the
    // matching close. Dicts recurse once per nesting level. Any other element, such as an array or
    // the short form "dict/", ends in the nullopt at the bottom.
    std::optional<PlistValue> value(const std::string& open) {
        PlistValue v;
        if (open == "dict") {
            v.kind = "dict";
            for (;;) {
                auto t = tag();
                if (!t) return std::nullopt;
                // The closing tag is accepted only where a key could start. A key with no value
                // passes "/dict" to value(), which rejects it.
                if (*t == "/dict") return v;
                if (*t != "key") return std::nullopt;
                auto key = textUntil("key");
                if (!key) return std::nullopt;
                auto inner = tag();
                if (!inner) return std::nullopt;
                auto child = value(*inner);
                // emplace would silently keep the first of two equal keys, so a repeated key is
                // refused before it gets there.
                if (!child || v.dict.count(*key)) return std::nullopt;
                v.dict.emplace(*key, std::move(*child));
            }
        }
        if (open == "true/" || open == "false/") {
            // Drops the slash, so "true/" becomes kind "true"; the text stays empty.
            v.kind = open.substr(0, open.size() - 1);
            return v;
        }
        if (open == "string" || open == "real" || open == "integer") {
            auto text = textUntil(open);
            if (!text) return std::nullopt;
            v.kind = open;
            // Numbers are kept as written and not checked; "4.5" stays a text for the caller to
            // compare.
            v.text = *text;
            return v;
        }
        return std::nullopt;
    }
};

} // namespace

std::optional<PlistValue> parsePlist(const std::string& xml) {
    Reader r{xml};
    auto t = r.tag();
    // rfind with position 0 is a starts-with test. The XML declaration is optional, but a DOCTYPE
    // after it does not begin with "plist" and fails the next check.
    if (t && t->rfind("?xml", 0) == 0) t = r.tag();
    if (!t || t->rfind("plist", 0) != 0) return std::nullopt;
    auto open = r.tag();
    if (!open || *open != "dict") return std::nullopt;
    auto root = r.value(*open);
    if (!root) return std::nullopt;
    auto close = r.tag();
    if (!close || *close != "/plist") return std::nullopt;
    r.skipSpace();
    // Only blanks may follow the closing plist tag, so appended or doubled content is rejected.
    if (r.pos != xml.size()) return std::nullopt;
    return root;
}

// %n stores the characters consumed and does not count towards the 4. "{{2,2},{324,450}}" gives n
// = 17, its full length; without the last brace sscanf still returns 4, but n stays 0 and the
// result is false. On failure some of the outputs may already be overwritten.
bool parseRect(const std::string& text, int& x, int& y, int& w, int& h) {
    int n = 0;
    return std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}%n", &x, &y, &w, &h, &n) == 4 &&
           static_cast<size_t>(n) == text.size();
}

// The same length check as parseRect: "{324,450}" must be consumed to its 9th character.
bool parseSize(const std::string& text, int& w, int& h) {
    int n = 0;
    return std::sscanf(text.c_str(), "{%d,%d}%n", &w, &h, &n) == 2 && static_cast<size_t>(n) == text.size();
}

std::vector<std::string> requiredFrames() {
    std::vector<std::string> names = {
        "bg.png",        "foundation.png",  "freecell.png", "settings.png", "game.png",    "undo.png",
        "complete.png",  "btn1.png",        "btn2.png",     "btn_info.png", "btnleft.png", "btnright.png",
        "congra_bg.png", "congra_star.png", "other_bg.png", "inputbox.png", "promote1.png"};
    // Adds 14 names per suit, "par_c.png" and "1c.png" to "13c.png" for clubs, which makes 73 with
    // the 17 above. DesktopCardsTest takes a leading digit to mean a card, so a fixed name should
    // not start with one.
    for (char suit : std::string("cdhs")) {
        names.push_back(std::string("par_") + suit + ".png");
        for (int rank = 1; rank <= 13; ++rank)
            names.push_back(std::to_string(rank) + suit + ".png");
    }
    return names;
}

std::vector<std::string> requiredSounds() {
    std::vector<std::string> names = {"shuffle1.wav", "deal.wav", "error.wav",   "flingcard1.wav",
                                      "dropcard.wav", "undo.wav", "victory.mp3", "harp.mp3",
                                      "score.wav",    "btn.mp3"};
    // "score1.wav" to "score10.wav" come in addition to the plain "score.wav" above, 20 sounds in
    // all.
    for (int i = 1; i <= 10; ++i)
        names.push_back("score" + std::to_string(i) + ".wav");
    return names;
}

namespace {
std::vector<std::string> screenStringKeys() {
    return {"Common_Code",          "Common_Score",        "Common_Time",
            "Common_Moves",         "Common_Game",         "Common_Settings",
            "Common_Rollback",      "Common_Complete",     "Common_Win",
            "Common_TapToContinue", "Common_NoEmptySlots", "Common_AutoCom",
            "Common_AutoComTitle",  "Common_NewDaily",     "Common_NewRandom",
            "Common_NewEasy",       "Common_NewHard",      "Common_NewReplay",
            "Common_NewSelect",     "Common_DailyHasCom",  "Common_Cancel",
            "Common_Help",          "Common_Scoring",      "Common_Record",
            "Common_Sound_On",      "Common_Sound_Off",    "Common_Exit",
            "Common_ExitAgain",     "Help_Content1",       "Help_Content2",
            "Help_Content3",        "Scoring_Content",     "Sys_Exit",
            "Common_Congra",        "Common_LevelCode",    "Common_TotalCom",
            "Common_ThisTime",      "Common_HighScore",    "Common_TimeUsed",
            "Common_BreakRecord",   "Common_Done",         "Common_Next",
            "Common_PrePage",       "Common_NextPage",     "Common_InputTitle",
            "Common_InputWrong",    "Common_OK",           "Promote_Tressel_Title",
            "Promote_Tressel_1",    "Promote_NoThanks",    "Promote_Download"};
}
} // namespace

// Starts from the 51 screen keys and appends the desktop groups of 9, 4, 22 and 5, giving 91.
// Nothing removes duplicates, so a key should be listed in one group only.
std::vector<std::string> requiredStringKeys() {
    std::vector<std::string> keys = screenStringKeys();
    // The desktop's solver help: the title's winnable line and the hint and rewind toasts.
    for (const char* key : {"Hint_Winnable", "Hint_NotWinnable", "Hint_Checking", "Hint_Lost", "Hint_None",
                            "Hint_NoRewind", "Hint_StillWinnable", "Hint_Undecided", "Hint_RewindUndecided"})
        keys.emplace_back(key);
    // The desktop's words and its help page of keys.
    for (const char* key :
         {"Sys_ExitDesktop", "Common_ClickToContinue", "Common_ExitAgainDesktop", "Help_Keys"})
        keys.emplace_back(key);
    // The desktop's statistics panel and the question before a game in progress is left.
    for (const char* key : {"Stats_Title",         "Stats_All",      "Stats_Easy",        "Stats_Hard",
                            "Stats_Random",        "Stats_Number",   "Stats_Daily",       "Stats_Played",
                            "Stats_Won",           "Stats_WinRate",  "Stats_Streak",      "Stats_LongestWins",
                            "Stats_LongestLosses", "Stats_BestTime", "Stats_AverageTime", "Stats_BestMoves",
                            "Stats_AverageMoves",  "Stats_Reset",    "Stats_ResetTitle",  "Stats_ResetYes",
                            "Stats_LeaveTitle",    "Stats_LeaveYes"})
        keys.emplace_back(key);
    // The desktop's settings of play.
    for (const char* key : {"Common_AutoMovesOn", "Common_AutoMovesOff", "Common_SpeedNormal",
                            "Common_SpeedFast", "Common_SpeedOff"})
        keys.emplace_back(key);
    return keys;
}

} // namespace assets
