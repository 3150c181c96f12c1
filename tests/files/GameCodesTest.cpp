// Game codes: the fixed tables, the next-code choice with its redraw rules, and the won-games list.
#include "DataDirTest.h"
#include "TempDir.h"

#include "BufferNimbo.h"
#include "GameCodes.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <set>

namespace {

using fctest::TempDir;

// Guards the tables against accidental edits. Daily codes and draws pick entries by position, so a
// moved, added or removed entry would change which games are dealt.
TEST(GameCodeTables, SizesOrderAndSpotValues) {
    const auto& easy = GameCodes::easyCodes();
    const auto& hard = GameCodes::hardCodes();
    EXPECT_EQ(easy.size(), 128u);
    EXPECT_EQ(hard.size(), 419u);
    EXPECT_TRUE(std::is_sorted(hard.begin(), hard.end()));
    // Neighbours are enough to find duplicates here because the table was just shown to be sorted.
    // The easy table is not sorted, so it goes through a set instead.
    EXPECT_EQ(std::adjacent_find(hard.begin(), hard.end()), hard.end());
    EXPECT_EQ(std::set<int>(easy.begin(), easy.end()).size(), 128u);
    for (int code : GameCodes::excludedCodes()) {
        EXPECT_EQ(std::count(easy.begin(), easy.end(), code), 0);
        EXPECT_EQ(std::count(hard.begin(), hard.end(), code), 0);
    }
    // Ends and a few rows of each table.
    EXPECT_EQ(easy[0], 25904);
    EXPECT_EQ(easy[23], 31316);
    EXPECT_EQ(easy[64], 2508);
    EXPECT_EQ(easy[95], 7058);
    EXPECT_EQ(easy[127], 34898);
    EXPECT_EQ(hard[0], 169);
    EXPECT_EQ(hard[191], 31302);
    EXPECT_EQ(hard[400], 61393);
    EXPECT_EQ(hard[418], 63893);
    // The sums catch a single altered entry anywhere in the tables, including rows the spot checks
    // leave out.
    long long easySum = 0, hardSum = 0;
    for (int c : easy)
        easySum += c;
    for (int c : hard)
        hardSum += c;
    EXPECT_EQ(easySum, 3876263);
    EXPECT_EQ(hardSum, 13665310);
}

// A random source that hands out scripted values and counts the draws.
struct Script {
    explicit Script(std::deque<int> v = {}) : values(std::move(v)) {}
    std::deque<int> values;
    int draws = 0;
    std::vector<std::pair<int, int>> ranges;
    // The returned function holds a pointer to this object, so the script must stay alive and in
    // place while the source is in use.
    GameCodes::RandomSource source() {
        return [this](int low, int high) {
            ++draws;
            ranges.emplace_back(low, high);
            // An exhausted script answers with the low bound, so an unexpected extra draw shows up
            // in the counter instead of reading an empty queue.
            int v = values.empty() ? low : values.front();
            if (!values.empty()) values.pop_front();
            return v;
        };
    }
};

// For random games the drawn number is the code itself. For easy and hard games it is an index, so
// the inclusive range must end at the table size minus one: 127 and 418. The current code 99 must
// not come back.
TEST(GenGameCode, DrawsFromTheTableOfEachType) {
    struct Case {
        int type;
        int drawn;
        std::pair<int, int> range;
        int expected;
    } cases[] = {
        {GameCodes::kRandom, 424242, {1, 1000000}, 424242},
        {GameCodes::kEasy, 23, {0, 127}, 31316},
        {GameCodes::kHard, 418, {0, 418}, 63893},
    };
    for (const Case& c : cases) {
        Script s({c.drawn});
        EXPECT_EQ(GameCodes::genGameCode(c.type, {}, {}, {}, 99, s.source()), c.expected);
        EXPECT_EQ(s.draws, 1) << "an empty won list takes the first draw";
        EXPECT_EQ(s.ranges.at(0), c.range);
    }
}

TEST(GenGameCode, WonCodesAreDrawnAgainAtMostThreeTimes) {
    const auto& easy = GameCodes::easyCodes();
    std::vector<int> allEasy(easy.begin(), easy.end());
    // Every easy code is won here. Indexes 0, 1 and 2 are each drawn again, and the fourth draw is
    // accepted although it is won too. Without that limit, a player who has won the whole table
    // would never get a game.
    Script s({0, 1, 2, 3, 4});
    EXPECT_EQ(GameCodes::genGameCode(GameCodes::kEasy, allEasy, {}, {}, 0, s.source()), easy[3]);
    EXPECT_EQ(s.draws, 4);

    // A fresh code ends the redraws early.
    Script t({0, 1, 5});
    EXPECT_EQ(GameCodes::genGameCode(GameCodes::kEasy, {easy[0], easy[1]}, {}, {}, 0, t.source()), easy[5]);
    EXPECT_EQ(t.draws, 3);
}

TEST(GenGameCode, ExcludedCodesAreNeverStoredAndRestartTheCount) {
    // Won, won, excluded (count restarts), then four won draws before one is accepted.
    Script s({10, 11, 11982, 12, 13, 14, 15, 16});
    // Draws 10 and 11 use two redraws, then 11982 resets the count. After it 12, 13 and 14 use
    // three more, and 15 is accepted as it stands, which makes seven draws and leaves 16 unused.
    std::vector<int> won = {10, 11, 12, 13, 14, 15};
    EXPECT_EQ(GameCodes::genGameCode(GameCodes::kRandom, won, {}, {}, 0, s.source()), 15);
    EXPECT_EQ(s.draws, 7);

    std::srand(11);
    for (int i = 0; i < 20000; ++i) {
        // No source is passed, so this runs on the function's default one and checks the range and
        // the exclusions over many draws.
        int code = GameCodes::genGameCode(GameCodes::kRandom, {}, {}, {}, 0);
        ASSERT_GE(code, 1);
        ASSERT_LE(code, 1000000);
        ASSERT_FALSE(GameCodes::isExcluded(code));
    }
    Script always({11982, 146692, 781948, 7});
    EXPECT_EQ(GameCodes::genGameCode(GameCodes::kRandom, {}, {}, {}, 0, always.source()), 7);
}

// For these types the code is chosen without any draw: the first daily code that is neither done
// nor excluded. The won list plays no part, and when nothing qualifies the current code 77 is
// returned.
TEST(GenGameCode, DailyAndOtherTypes) {
    struct Case {
        const char* what;
        int type;
        std::vector<int> played, daily, done;
        int expected;
    } cases[] = {
        {"first open daily", 3, {}, {31316, 638865}, {}, 31316},
        {"second when first done", 3, {}, {31316, 638865}, {31316}, 638865},
        {"both done keeps current", 3, {}, {31316, 638865}, {638865, 31316}, 77},
        {"no daily codes keeps current", 3, {}, {}, {}, 77},
        {"won daily code still dealt", 3, {31316}, {31316, 638865}, {}, 31316},
        {"excluded daily skipped", 3, {}, {11982, 638865}, {}, 638865},
        {"only excluded keeps current", 3, {}, {11982}, {}, 77},
        {"zero daily code keeps current", 3, {}, {31316, 0}, {31316}, 77},
        {"unknown type keeps current", 4, {}, {31316}, {}, 77},
        {"negative type keeps current", -1, {}, {}, {}, 77},
    };
    for (const Case& c : cases) {
        Script s;
        EXPECT_EQ(GameCodes::genGameCode(c.type, c.played, c.daily, c.done, 77, s.source()), c.expected)
            << c.what;
        EXPECT_EQ(s.draws, 0) << c.what;
    }
}

TEST(GenGameCode, MisbehavingSourceStaysInsideTheTable) {
    // The values lie just outside the index range on both sides and at the ends of int. The test
    // fixes only that the result is an easy code, not which one.
    for (int bad : {-1, 128, 2147483647, -2147483647 - 1}) {
        Script s({bad});
        int code = GameCodes::genGameCode(GameCodes::kEasy, {}, {}, {}, 0, s.source());
        const auto& easy = GameCodes::easyCodes();
        EXPECT_NE(std::find(easy.begin(), easy.end(), code), easy.end()) << bad;
    }
}

class PlayedCodesTest : public fctest::DataDirTest {
  protected:
    // Reads the file directly instead of through the game's loader, so a fault in loading cannot
    // hide one in saving.
    std::vector<int> onDisk() {
        BufferNimbo b;
        b.ReadFile("record.adv", true);
        return b.ReadIntVector();
    }
};

TEST_F(PlayedCodesTest, AddMovesTheCodeToTheEndAndRewritesTheFile) {
    std::vector<int> played;
    EXPECT_TRUE(GameCodes::loadPlayedCodes().empty());
    GameCodes::addToGameCodePlayed(played, 5);
    GameCodes::addToGameCodePlayed(played, 9);
    GameCodes::addToGameCodePlayed(played, 7);
    EXPECT_EQ(onDisk(), (std::vector<int>{5, 9, 7}));
    // Winning 5 again moves it from the front to the back instead of adding it twice: 5, 9, 7
    // becomes 9, 7, 5.
    GameCodes::addToGameCodePlayed(played, 5);
    EXPECT_EQ(played, (std::vector<int>{9, 7, 5}));
    EXPECT_EQ(onDisk(), played);

    // Winning the last code again changes nothing but still writes the file.
    std::filesystem::remove(dir.file("record.adv"));
    GameCodes::addToGameCodePlayed(played, 5);
    EXPECT_EQ(played, (std::vector<int>{9, 7, 5}));
    EXPECT_EQ(onDisk(), played);
    EXPECT_EQ(GameCodes::loadPlayedCodes(), played);
}

TEST_F(PlayedCodesTest, HandEditedFileKeepsEveryWonCodeAfterTheNextWin) {
    BufferNimbo b;
    b.WriteIntVector({11, 22, 33});
    const std::string text = b.ToFileBytes(true);
    // The edits an editor might make: a final line break in either style, and a break inside the
    // text after eight characters.
    for (const std::string& edited :
         {text + "\n", text + "\r\n", text.substr(0, 8) + "\n" + text.substr(8) + "\n"}) {
        TempDir::writeFile(dir.file("record.adv"), edited);
        std::vector<int> played = GameCodes::loadPlayedCodes();
        EXPECT_EQ(played, (std::vector<int>{11, 22, 33}));
        // If the line breaks made the text unreadable, the loaded list would be empty and this win
        // would overwrite the file with 44 alone.
        GameCodes::addToGameCodePlayed(played, 44);
        EXPECT_EQ(onDisk(), (std::vector<int>{11, 22, 33, 44}));
        // Written back in the game's own form: one line, no break.
        BufferNimbo expected;
        expected.WriteIntVector({11, 22, 33, 44});
        EXPECT_EQ(TempDir::readFile(dir.file("record.adv")), expected.ToFileBytes(true));
    }
}

TEST_F(PlayedCodesTest, DamagedFilesGiveWhatTheyHold) {
    TempDir::writeFile(dir.file("record.adv"), "%%% not base64");
    EXPECT_TRUE(GameCodes::loadPlayedCodes().empty());
    TempDir::writeFile(dir.file("record.adv"), "");
    EXPECT_TRUE(GameCodes::loadPlayedCodes().empty());
    // A count far beyond the file: only what is there comes back.
    BufferNimbo b;
    // The count is written by hand to claim two billion entries where one follows. The reader must
    // stop at the end of the data and not rely on the count.
    b.WriteInt(2000000000);
    b.WriteInt(42);
    ASSERT_TRUE(b.SaveFile("record.adv", true));
    EXPECT_EQ(GameCodes::loadPlayedCodes(), std::vector<int>{42});
}

} // namespace
