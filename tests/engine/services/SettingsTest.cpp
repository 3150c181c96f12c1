// Settings store: typed round trip through the file, defaults, damaged files, picking up a new
// writable directory after reset.
#include "TempDir.h"

#include "FileUtils.h"
#include "Settings.h"

#include <gtest/gtest.h>

namespace {

using fctest::TempDir;

// Every call asks for the same instance, so the tests share one store. What it holds in memory
// stays until reset() is called, which is why the tests call reset() before they check what the
// file holds.
eng::Settings* settings() {
    return eng::Settings::getInstance();
}

TEST(Settings, RoundTripsThroughTheFile) {
    TempDir dir;
    dir.useAsWritable();
    // Nearly every entry strikes at one part of the line format: '=' parts key from value, a line
    // feed ends an entry, a backslash starts an escape and '#' heads a comment. The NUL entry
    // needs its length of 8 spelled out, because building a string from the bare literal would
    // stop after "nul".
    const std::string awkward[] = {"",
                                   "a=b",
                                   "line\nbreak\r",
                                   "back\\slash \\x41",
                                   "# not a comment",
                                   std::string("nul\0byte", 8),
                                   "\xE4\xB8\xAD\xE6\x96\x87",
                                   "  spaces  "};
    settings()->setBoolForKey("UD_SFX", true);
    settings()->setBoolForKey("UD_BMG", false);
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
    // int.
    settings()->setIntegerForKey("UD_Rate_Interval", -2147483647 - 1);
    settings()->setIntegerForKey("UD_RateTime", 2147483647);
    for (size_t i = 0; i < std::size(awkward); ++i) {
        // The awkward text goes into the key as well, so keys need the same escaping as values;
        // entry 1 gives the key "key=1a=b". The index keeps the keys distinct. Through c_str() the
        // key with the NUL ends early, as "key=5nul", while its value keeps all 8 bytes.
        std::string key = "key=" + std::to_string(i) + awkward[i];
        settings()->setStringForKey(key.c_str(), awkward[i]);
    }
    ASSERT_TRUE(settings()->flush());
    EXPECT_EQ(settings()->getFilePath(), dir.file("settings.kv"));

    // Dropping the values in memory makes the reads below come from the file.
    settings()->reset();
    dir.useAsWritable();
    // Each default differs from the value stored, so a lost key can't pass for a kept one.
    EXPECT_TRUE(settings()->getBoolForKey("UD_SFX", false));
    EXPECT_FALSE(settings()->getBoolForKey("UD_BMG", true));
    EXPECT_EQ(settings()->getIntegerForKey("UD_Rate_Interval", 0), -2147483647 - 1);
    EXPECT_EQ(settings()->getIntegerForKey("UD_RateTime", 0), 2147483647);
    for (size_t i = 0; i < std::size(awkward); ++i) {
        std::string key = "key=" + std::to_string(i) + awkward[i];
        // The empty string at index 0 must come back as "", not as the default: an empty value is
        // not a missing key.
        EXPECT_EQ(settings()->getStringForKey(key.c_str(), "default"), awkward[i]) << i;
    }
    // Missing keys give the defaults; values are text underneath, so an int reads as its digits.
    EXPECT_TRUE(settings()->getBoolForKey("absent", true));
    EXPECT_EQ(settings()->getIntegerForKey("absent", 42), 42);
    EXPECT_EQ(settings()->getStringForKey("absent", "d"), "d");
    EXPECT_EQ(settings()->getStringForKey("UD_RateTime"), "2147483647");
}

// A store of its own keeps its file where its file service says, headed with its data folder's name.
TEST(Settings, AStoreOfItsOwnWritesThroughTheFilesItWasGiven) {
    TempDir dir;
    dir.useAsWritable();
    // This store uses the same file service as the shared one, so both work on the same
    // settings.kv.
    eng::Settings own(*eng::FileUtils::getInstance());
    own.setStringForKey("UD_Lang", "zh");
    ASSERT_TRUE(own.flush());
    EXPECT_EQ(own.getFilePath(), dir.file("settings.kv"));
    // The shared store may already hold values in memory; after reset() it loads again and finds
    // what the other store flushed.
    settings()->reset();
    EXPECT_EQ(settings()->getStringForKey("UD_Lang"), "zh");
    EXPECT_EQ(eng::Settings::serialize({{"a", "b"}}, "freecell"), "# freecell settings\na=b\n");
}

TEST(Settings, DamagedFileLoadsWhatItCan) {
    TempDir dir;
    // In "a\x3Db" the escape takes exactly two hex digits, so the final b is plain text and the
    // value reads "a=b". The lines without a separator, without a key or with an escape that can't
    // be read are dropped one by one, and the reading goes on after them.
    TempDir::writeFile(dir.file("settings.kv"), "# freecell settings\n"
                                                "good_bool=true\n"
                                                "no equals sign\n"
                                                "=no key\n"
                                                "bad_escape=\\xZZ\n"
                                                "bad_escape2=\\q\n"
                                                "\x01\x02\xff garbage\n"
                                                "good_text=a\\x3Db\n"
                                                "int_junk=12abc\n"
                                                "int_big=99999999999\n"
                                                "bool_junk=yes\n"
                                                "good_int=-17\n"
                                                "cut_short=12");
    dir.useAsWritable();
    EXPECT_TRUE(settings()->getBoolForKey("good_bool", false));
    EXPECT_EQ(settings()->getStringForKey("good_text"), "a=b");
    EXPECT_EQ(settings()->getIntegerForKey("good_int", 0), -17);
    EXPECT_EQ(settings()->getStringForKey("bad_escape", "d"), "d");
    EXPECT_EQ(settings()->getStringForKey("bad_escape2", "d"), "d");
    // A number counts only if the whole value is one and fits an int: "12abc" has a tail and
    // 99999999999 is above 2147483647, so both give the default.
    EXPECT_EQ(settings()->getIntegerForKey("int_junk", 5), 5);
    EXPECT_EQ(settings()->getIntegerForKey("int_big", 5), 5);
    // Asking with both defaults shows that "yes" is read as neither true nor false.
    EXPECT_TRUE(settings()->getBoolForKey("bool_junk", true));
    EXPECT_FALSE(settings()->getBoolForKey("bool_junk", false));
    // The last line lost its line feed, so its value may be cut: it is not trusted.
    EXPECT_EQ(settings()->getIntegerForKey("cut_short", 0), 0);

    // Flushing rewrites a clean file keeping the good values.
    ASSERT_TRUE(settings()->flush());
    settings()->reset();
    // The values that no typed getter accepted are still here, because the store keeps them as
    // text and judges them only when they are read. Asking for a missing or dropped key with a
    // default has not added it.
    EXPECT_EQ(eng::Settings::parse(TempDir::readFile(dir.file("settings.kv"))),
              (std::map<std::string, std::string>{{"good_bool", "true"},
                                                  {"good_text", "a=b"},
                                                  {"int_junk", "12abc"},
                                                  {"int_big", "99999999999"},
                                                  {"bool_junk", "yes"},
                                                  {"good_int", "-17"}}));
}

TEST(Settings, LoadsLazilyFromTheCurrentWritableDirectory) {
    TempDir first, second;
    first.useAsWritable();
    settings()->setIntegerForKey("n", 1);
    ASSERT_TRUE(settings()->flush());
    // Nothing is read until first use, so changing the directory after reset() takes effect.
    settings()->reset();
    second.useAsWritable();
    // The second folder has no settings file, so 0 shows that the value from the first folder did
    // not survive in memory.
    EXPECT_EQ(settings()->getIntegerForKey("n", 0), 0);
    settings()->reset();
    first.useAsWritable();
    EXPECT_EQ(settings()->getIntegerForKey("n", 0), 1);
    // Unflushed changes stay in memory only.
    settings()->setIntegerForKey("n", 2);
    // reset() discards and does not flush: the file still holds 1, so the 2 is lost.
    settings()->reset();
    first.useAsWritable();
    EXPECT_EQ(settings()->getIntegerForKey("n", 0), 1);
}

} // namespace
