// UTF-8 <-> UTF-16 conversion of texts crossing into Java.
#include "Utf16.h"

#include <gtest/gtest.h>

namespace {

// Runs tables of texts through the two converters. Well-formed text must survive both directions,
// while broken input must turn into U+FFFD without losing the valid text after it. Malformed cases
// go one way only, since a replacement character does not tell which bytes it stood for.
struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf16, WellFormedTextRoundTrips) {
    // The texts with a NUL inside give their length, as a plain literal would end at the NUL.
    const Case cases[] = {
        {"empty", "", u""},
        {"ascii", "2024-06-15 10:00:00", u"2024-06-15 10:00:00"},
        {"nul inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        {"two and three bytes", "\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC", u"\u00E9\u65E5\u672C"},
        {"outside the BMP", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
        EXPECT_EQ(utf16ToUtf8(c.utf16), c.utf8);
    }
}

TEST(Utf16, MalformedUtf8BecomesReplacementAndKeepsWhatFollows) {
    // An overlong or out-of-range sequence gives one U+FFFD as a whole, but bytes that can never
    // lead, such as C0 and FF, give one each. A byte that cannot continue a sequence is read
    // afresh: E6 C3 A9 gives U+FFFD and then U+00E9.
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"bad lead bytes", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong", "\xE0\x80\xAF!", u"\uFFFD!"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"truncated at end", "ok\xE6\x97", u"ok\uFFFD"},
        {"lead then ascii", "\xE6z", u"\uFFFDz"},
        {"lead then new lead", "\xE6\xC3\xA9", u"\uFFFD\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.utf8), c.utf16);
    }
}

TEST(Utf16, UnpairedSurrogatesBecomeReplacement) {
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xD83D')), "\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'\xDE00', u'a'}), "\xEF\xBF\xBD"
                                                            "a");
    // Only the first D83D is unpaired; the second joins DE00 to form U+1F600.
    EXPECT_EQ(utf16ToUtf8(std::u16string{u'\xD83D', u'\xD83D', u'\xDE00'}), "\xEF\xBF\xBD\xF0\x9F\x98\x80");
}

} // namespace
