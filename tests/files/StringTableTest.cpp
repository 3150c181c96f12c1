// StringTable: the line rules of the strings file, long lines read in pieces, and loading through a
// copy in the writable directory.
#include "TempDir.h"

#include "Device.h"
#include "FileUtils.h"
#include "StringTable.h"

#include <gtest/gtest.h>

namespace {

using fctest::TempDir;
using Map = std::map<std::string, std::string>;

// Feeds text to StringTable and compares the resulting map of keys and texts, first straight
// through parseText, then through files. load() copies the source over the destination and reads
// the destination, which is why an older copy can stand in for a missing source. The last test
// changes the shared FileUtils and Device settings to show which file a language selects.
Map parse(const std::string& text) {
    StringTable t;
    t.parseText(text);
    return t.entries();
}

TEST(StringTable, LineRules) {
    // Trimming comes before the markers are replaced, or the eight spaces made from the indent
    // marker would be lost. Only spaces are trimmed, so tabs and a carriage return stay in the
    // text. A line with nothing before the equals sign, or nothing but spaces after it, gives no
    // entry.
    struct Case {
        const char* what;
        std::string text;
        Map expected;
    } cases[] = {
        {"spaces around key and text", "  Common_OK = OK  \n", {{"Common_OK", "OK"}}},
        {"line break marker", "k=A<br>B\n", {{"k", "A\nB"}}},
        {"indent marker", "k=<indent>x\n", {{"k", "        x"}}},
        {"first equals sign splits", "k=a=b\n", {{"k", "a=b"}}},
        {"starts with equals", "=text\n", {}},
        {"ends after equals", "key=\n", {}},
        {"only spaces after equals", "key=   \n", {}},
        {"no equals sign", "just a comment\n\n   \n", {}},
        {"later key wins", "k=1\nk=2\n", {{"k", "2"}}},
        {"last line without line feed", "a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
        {"carriage return survives", "k=v\r\n", {{"k", "v\r"}}},
        {"tabs are not spaces", "\tk\t=\tv\t\n", {{"\tk\t", "\tv\t"}}},
        {"markers are replaced once", "k=<br<br>>\n", {{"k", "<br\n>"}}},
        {"utf-8 passes unchanged",
         "Common_Win=\xE8\x83\x9C\xE5\x88\xA9\n",
         {{"Common_Win", "\xE8\x83\x9C\xE5\x88\xA9"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse(c.text), c.expected) << c.what;
}

TEST(StringTable, LongLinesAreReadInPiecesOf1535Bytes) {
    // Piece one: "k=" plus 1533 x; the rest, "=tail" preceded by more x, is a line of its own.
    std::string line = "k=" + std::string(1533, 'x') + std::string(10, 'y') + "=tail\n";
    Map m = parse(line);
    EXPECT_EQ(m["k"], std::string(1533, 'x'));
    // What remains after the first 1535 bytes is ten y and "=tail", so it is split at its own
    // equals sign into a second entry.
    EXPECT_EQ(m[std::string(10, 'y')], "tail");
    EXPECT_EQ(m.size(), 2u);

    // Exactly 1535 bytes including the line feed is one piece.
    std::string exact = "k=" + std::string(1532, 'z') + "\n" + "next=1\n";
    Map e = parse(exact);
    EXPECT_EQ(e["k"], std::string(1532, 'z'));
    EXPECT_EQ(e["next"], "1");
}

TEST(StringTable, GetReturnsTheKeyWhenAbsent) {
    StringTable t;
    t.parseText("Common_OK=OK\n");
    EXPECT_EQ(t.get("Common_OK"), "OK");
    EXPECT_EQ(t.get("Common_Settings"), "Common_Settings");
    t.clear();
    EXPECT_EQ(t.get("Common_OK"), "Common_OK");
}

TEST(StringTable, LoadCopiesTheSourceAndFallsBackToTheEarlierCopy) {
    TempDir dir;
    dir.useAsWritable();
    std::string src = dir.file("assets/strings_en"), dst = dir.file("strings_en");
    TempDir::writeFile(src, "Common_OK=OK\n");
    StringTable t;
    ASSERT_TRUE(t.load(src, dst));
    EXPECT_EQ(t.get("Common_OK"), "OK");
    EXPECT_EQ(TempDir::readFile(dst), "Common_OK=OK\n");

    // Source gone: the copy from the earlier run is used; load replaces what was there.
    std::filesystem::remove(src);
    TempDir::writeFile(dst, "Common_Cancel=Cancel\n");
    ASSERT_TRUE(t.load(src, dst));
    EXPECT_EQ(t.entries(), (Map{{"Common_Cancel", "Cancel"}}));

    // Neither: the table is empty.
    std::filesystem::remove(dst);
    // A failed load also drops the entries held until then, so get() would return the keys
    // themselves and not older texts.
    EXPECT_FALSE(t.load(src, dst));
    EXPECT_EQ(t.size(), 0u);
}

TEST(StringTable, LanguagePicksTheFile) {
    TempDir dir;
    dir.useAsWritable();
    eng::FileUtils* files = eng::FileUtils::getInstance();
    // FileUtils is one shared instance, so its root and search paths are kept here and put back at
    // the end for the tests that follow.
    std::string savedRoot = files->getResourceRoot();
    std::vector<std::string> savedPaths = files->getSearchPaths();
    files->setResourceRoot(dir.path() + "assets");
    files->setSearchPaths({"freecell"});
    TempDir::writeFile(dir.file("assets/freecell/strings"), "Common_OK=\xE7\xA1\xAE\xE5\xAE\x9A\n");
    TempDir::writeFile(dir.file("assets/freecell/strings_en"), "Common_OK=OK\n");
    // zh reads the file without a suffix; fr and de have no file of their own here and get the
    // English one.
    struct Case {
        const char* language;
        std::string ok;
    } cases[] = {{"zh", "\xE7\xA1\xAE\xE5\xAE\x9A"}, {"en", "OK"}, {"fr", "OK"}, {"de", "OK"}};
    for (const Case& c : cases) {
        eng::Device::setLanguageOverride(c.language);
        StringTable t;
        ASSERT_TRUE(t.loadForCurrentLanguage()) << c.language;
        EXPECT_EQ(t.get("Common_OK"), c.ok) << c.language;
    }
    EXPECT_TRUE(std::filesystem::exists(dir.file("strings")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("strings_en")));
    eng::Device::setLanguageOverride("");
    files->setResourceRoot(savedRoot);
    files->setSearchPaths(savedPaths);
}

} // namespace
