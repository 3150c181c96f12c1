// The two strings files: every key the game asks for, in the line format the loader reads, safe as formats.
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// Runs the same checks over two string assets, each named by the test parameter. SetUp reads one
// asset, and parse turns it into a map from key to value plus a list of repeated keys. The raw
// text serves the encoding and line checks, while the map serves the checks on keys, formats,
// menus and captions. A last plain test feeds parse and validUtf8 short literals, so the two
// helpers are checked apart from the assets.
constexpr size_t kMaxLineBytes = 1500; // the loader reads 1535-byte pieces; stay clear of that

bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        // The high bits of the lead byte give the sequence length: 0xe6 >> 4 is 0xe, so three
        // bytes. A stray continuation byte such as 0xb8 fits no pattern, gets 0 and is rejected.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        // The mask keeps the payload bits of the lead byte: for n = 3 it is 0x0f, so 0xe6 gives 6.
        // Each following byte then adds six more bits.
        uint32_t cp = n == 1 ? c : c & (0x7f >> n);
        for (size_t k = 1; k < n; ++k) {
            unsigned char d = s[i + k];
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        // Indexed by n, the smallest code point that needs that many bytes. It catches overlong
        // forms: c0 af decodes to 0x2f, which is below 0x80. The surrogate range has to be
        // excluded separately, because it fits in three bytes.
        static const uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n;
    }
    return true;
}

// Counts the bytes that are not continuation bytes, so the result is right only for valid UTF-8.
size_t codePoints(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        n += (c >> 6) != 2;
    return n;
}

std::string trimSpaces(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    // Text of spaces alone has no first character, and returning here keeps npos out of substr.
    // Tabs and carriage returns are not trimmed.
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The entries as the game's loader stores them (markers left as they are), with duplicate keys noted.
struct Parsed {
    std::map<std::string, std::string> entries;
    std::vector<std::string> duplicates;
};

Parsed parse(const std::string& text) {
    Parsed p;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a line feed is still parsed; start then passes the end of the text
        // and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string line = trimSpaces(text.substr(start, end - start));
        start = end + 1;
        // Only the first equals sign splits the line, so "k=a=b" gives key "k" and value "a=b".
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trimSpaces(line.substr(0, eq)), value = trimSpaces(line.substr(eq + 1));
        if (key.empty() || value.empty()) continue;
        // This has to be asked before the assignment, which would make every key look repeated.
        // The later value wins, and a key given three times is listed twice.
        if (p.entries.count(key)) p.duplicates.push_back(key);
        p.entries[key] = value;
    }
    return p;
}

class StringsFile : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        auto t = assets::readFile(GetParam());
        ASSERT_TRUE(t) << "missing " << GetParam();
        text_ = *t;
        parsed_ = parse(text_);
    }
    // The map's operator[] adds an empty entry for a missing key, so a lookup never fails by
    // itself. References it returns stay valid while further keys are looked up.
    const std::string& get(const std::string& key) { return parsed_.entries[key]; }
    std::string text_;
    Parsed parsed_;
};

TEST_P(StringsFile, IsCleanUtf8InShortLinesEndedByLineFeeds) {
    EXPECT_TRUE(validUtf8(text_));
    EXPECT_EQ(text_.find('\r'), std::string::npos) << "carriage returns would end up in the texts";
    // Fatal, because back() on an empty string is undefined.
    ASSERT_FALSE(text_.empty());
    EXPECT_EQ(text_.back(), '\n');
    size_t start = 0, lineNo = 1;
    while (start < text_.size()) {
        size_t end = text_.find('\n', start);
        EXPECT_LT(end - start, kMaxLineBytes) << "line " << lineNo;
        start = end + 1;
        ++lineNo;
    }
}

TEST_P(StringsFile, HoldsEveryKeyOnceWithText) {
    for (const auto& key : assets::requiredStringKeys())
        EXPECT_TRUE(parsed_.entries.count(key)) << "missing key " << key;
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(parsed_.duplicates.empty()) << "key given twice: " << parsed_.duplicates.front();
    const auto required = assets::requiredStringKeys();
    std::set<std::string> known(required.begin(), required.end());
    for (const auto& [key, value] : parsed_.entries)
        EXPECT_TRUE(known.count(key)) << "unused key " << key;
}

TEST_P(StringsFile, FormatsTakeExactlyTheirArgumentsAndOtherTextsNone) {
    // "Common_LevelCode" is used as a printf format with one int; any other conversion would read garbage.
    const std::string& level = get("Common_LevelCode");
    size_t at = level.find('%');
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(level.compare(at, 2, "%d"), 0);
    // Even an escaped "%%" counts as a second percent sign here, and the texts below may hold none
    // at all.
    EXPECT_EQ(level.find('%', at + 1), std::string::npos);
    for (const auto& [key, value] : parsed_.entries) {
        if (key == "Common_LevelCode") continue;
        EXPECT_EQ(value.find('%'), std::string::npos) << key;
    }
}

TEST_P(StringsFile, MenuTextsStayDistinguishable) {
    // The sheets split item texts at these markers and tell answers apart by their text.
    for (const auto& [key, value] : parsed_.entries) {
        EXPECT_EQ(value.find("<checkbox>"), std::string::npos) << key;
        EXPECT_EQ(value.find("<pressagain>"), std::string::npos) << key;
    }
    // Texts are compared only within one list, so "Common_Cancel" may stand in all three.
    const std::vector<std::vector<std::string>> menus = {
        {"Common_NewReplay", "Common_NewHard", "Common_NewEasy", "Common_NewSelect", "Common_NewRandom",
         "Common_NewDaily", "Common_DailyHasCom", "Common_Cancel"},
        {"Common_Exit", "Common_ExitAgain", "Common_Sound_On", "Common_Sound_Off", "Common_Help",
         "Common_Scoring", "Common_Record", "Common_Cancel"},
        {"Common_AutoCom", "Common_Cancel"},
    };
    for (const auto& menu : menus) {
        std::set<std::string> seen;
        for (const auto& key : menu)
            EXPECT_TRUE(seen.insert(get(key)).second) << key << " repeats a text";
    }
    // The game menu recognises the daily item by containing the daily text, so no other item may.
    const std::string& daily = get("Common_NewDaily");
    for (const char* key : {"Common_NewReplay", "Common_NewHard", "Common_NewEasy", "Common_NewSelect",
                            "Common_NewRandom", "Common_Cancel"})
        EXPECT_EQ(get(key).find(daily), std::string::npos) << key;
}

TEST_P(StringsFile, StatusBarCaptionsAreOneShortWord) {
    for (const char* key : {"Common_Settings", "Common_Game", "Common_Rollback", "Common_Complete"}) {
        EXPECT_EQ(get(key).find(' '), std::string::npos) << key;
        // Counts characters rather than bytes, so a Chinese character of three bytes takes one of
        // the nine places.
        EXPECT_LE(codePoints(get(key)), 9u) << key;
    }
}

TEST_P(StringsFile, ScoringTextGivesTheRulesNumbers) {
    const std::string& s = get("Scoring_Content");
    // A plain substring search, so the digits must stand together: "1,000,000" would not match.
    for (const char* n : {"10", "5", "15", "200", "1000000"})
        EXPECT_NE(s.find(n), std::string::npos) << n;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, StringsFile, ::testing::Values("strings_en", "strings"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // These names become part of the test names, so they must be unique
                             // and hold only letters, digits or underscores.
                             return info.param == "strings" ? std::string("Chinese") : std::string("English");
                         });

TEST(StringsParse, FollowsTheLoaderLineRules) {
    // The "# a comment" line is dropped only because it has no equals sign; parse knows no comment
    // syntax.
    Parsed p = parse("  Common_OK =  OK  \nk=a=b\n=x\ny=\nz=   \n# a comment\nk2 = first\nk2 = second\n");
    EXPECT_EQ(p.entries["Common_OK"], "OK");
    EXPECT_EQ(p.entries["k"], "a=b");
    // count is used because operator[] would insert the very keys whose absence is tested.
    EXPECT_EQ(p.entries.count("y") + p.entries.count("z") + p.entries.count(""), 0u);
    EXPECT_EQ(p.entries["k2"], "second");
    ASSERT_EQ(p.duplicates.size(), 1u);
    EXPECT_FALSE(validUtf8("\xc0\xaf"));
    // The lead byte announces three bytes and only two are there. The next check adds the third.
    EXPECT_FALSE(validUtf8("\xe6\xb8"));
    EXPECT_TRUE(validUtf8("\xe6\xb8\xb8 ok"));
}

} // namespace
