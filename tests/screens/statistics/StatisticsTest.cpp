// The statistics' counting rules over a run of games, the start from an old won list, and their file:
// read back as written, a damaged one kept aside.
#include "DataDirTest.h"

#include "BufferNimbo.h"
#include "GameCodes.h"
#include "RecordStore.h"
#include "Statistics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using Kind = Statistics::Kind;

class StatisticsTest : public fctest::DataDirTest {
  protected:
    std::string fileText(const std::string& name) const {
        std::ifstream in(dir.file(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    void putText(const std::string& name, const std::string& text) const {
        std::ofstream(dir.file(name), std::ios::binary) << text;
    }
    // One game as the table plays it: dealt, a first move, then won or left for the next deal.
    static void play(Statistics& s, int code, Kind kind, bool win, int seconds = 100, int moves = 90) {
        s.newDeal(code, kind, true);
        s.moved(code, Statistics::kRandom);
        s.moved(code, Statistics::kRandom); // later moves count nothing more
        if (win) s.won(code, seconds, moves);
    }
};

TEST_F(StatisticsTest, StreaksCountsAndTimesOverARunOfGames) {
    Statistics s;
    s.load({});
    // W W L W W W L L, the last loss being the game left for the deal after it.
    struct Game {
        Kind kind;
        bool win;
        int seconds;
        int moves;
    };
    const Game run[] = {{Statistics::kEasy, true, 200, 95},  {Statistics::kEasy, true, 100, 120},
                        {Statistics::kHard, false, 0, 0},    {Statistics::kDaily, true, 301, 80},
                        {Statistics::kEasy, true, 150, 100}, {Statistics::kNumber, true, 90, 130},
                        {Statistics::kRandom, false, 0, 0},  {Statistics::kHard, false, 0, 0}};
    int code = 100;
    for (const Game& g : run)
        play(s, ++code, g.kind, g.win, g.seconds, g.moves);
    s.newDeal(++code, Statistics::kEasy, true);

    const Statistics::Tally& t = s.total();
    EXPECT_EQ(t.played, 8);
    EXPECT_EQ(t.won, 5);
    EXPECT_EQ(t.winPercent(), 63); // 62.5 rounds up
    EXPECT_EQ(t.winStreak, 0);
    EXPECT_EQ(t.lossStreak, 2);
    EXPECT_EQ(t.longestWinStreak, 3);
    EXPECT_EQ(t.longestLossStreak, 2);
    EXPECT_EQ(t.bestSeconds, 90);
    EXPECT_EQ(t.averageSeconds(), 168); // 841 / 5
    EXPECT_EQ(t.bestMoves, 80);
    EXPECT_EQ(t.averageMoves(), 105);

    const Statistics::Tally& easy = s.ofKind(Statistics::kEasy);
    EXPECT_EQ(easy.played, 3);
    EXPECT_EQ(easy.won, 3);
    EXPECT_EQ(easy.winStreak, 3) << "a kind's streak runs over its own games";
    EXPECT_EQ(easy.bestSeconds, 100);
    EXPECT_EQ(easy.averageSeconds(), 150);
    const Statistics::Tally& hard = s.ofKind(Statistics::kHard);
    EXPECT_EQ(hard.played, 2);
    EXPECT_EQ(hard.won, 0);
    EXPECT_EQ(hard.longestLossStreak, 2);
    EXPECT_EQ(hard.winPercent(), 0);
    EXPECT_EQ(hard.bestSeconds, -1);
    EXPECT_EQ(hard.averageMoves(), -1);
    EXPECT_EQ(s.ofKind(Statistics::kDaily).won, 1);
    EXPECT_EQ(s.ofKind(Statistics::kNumber).won, 1);
    EXPECT_EQ(s.ofKind(Statistics::kRandom).played, 1);

    // All of it read back from the file.
    Statistics again;
    again.load({});
    EXPECT_EQ(again.total(), t);
    EXPECT_EQ(again.ofKind(Statistics::kHard), hard);
    EXPECT_EQ(again.game(), s.game());
}

TEST_F(StatisticsTest, AGameCountsOnceAndEndsOnce) {
    Statistics s;
    s.load({});
    s.newDeal(424242, Statistics::kEasy, false);
    EXPECT_FALSE(s.game().counted) << "a deal alone is not a game played";
    s.newDeal(618, Statistics::kEasy, true);
    EXPECT_EQ(s.total().played, 0);
    EXPECT_EQ(s.total().lossStreak, 0) << "a deal left without a move is no loss";

    s.moved(618, Statistics::kRandom);
    EXPECT_TRUE(s.game().counted);
    EXPECT_EQ(s.game().kind, Statistics::kEasy) << "the dealt game keeps the kind it was dealt as";

    // The process ends and starts again: the same game, still counted once.
    Statistics later;
    later.load({});
    later.moved(618, Statistics::kRandom);
    EXPECT_EQ(later.total().played, 1);
    EXPECT_EQ(later.total().lossStreak, 0) << "leaving the app is no loss";

    EXPECT_TRUE(later.won(618, 60, 70));
    EXPECT_TRUE(later.won(618, 60, 70));
    EXPECT_EQ(later.total().won, 1) << "a win booked again counts once";
    later.won(999, 60, 70);
    EXPECT_EQ(later.total().won, 1) << "the win of a game never counted is not a win of this one";

    // A move in a game whose deal was never noted here (its saved game came from elsewhere).
    later.moved(25904, Statistics::kindOfCode(25904));
    EXPECT_EQ(later.game(), (Statistics::Game{25904, Statistics::kEasy, true}));
    EXPECT_EQ(later.total().played, 2);

    // A reset: every count at zero, and the game in play counts again from its next move.
    later.clear();
    EXPECT_EQ(later.total(), Statistics::Tally{});
    later.moved(25904, Statistics::kRandom);
    EXPECT_EQ(later.total().played, 1);
    EXPECT_EQ(later.ofKind(Statistics::kEasy).played, 1);
}

TEST_F(StatisticsTest, KindsOfDeals) {
    EXPECT_EQ(Statistics::kindOfType(GameCodes::kRandom), Statistics::kRandom);
    EXPECT_EQ(Statistics::kindOfType(GameCodes::kEasy), Statistics::kEasy);
    EXPECT_EQ(Statistics::kindOfType(GameCodes::kHard), Statistics::kHard);
    EXPECT_EQ(Statistics::kindOfType(GameCodes::kDaily), Statistics::kDaily);
    EXPECT_EQ(Statistics::kindOfType(9), Statistics::kRandom);
    EXPECT_EQ(Statistics::kindOfCode(GameCodes::easyCodes()[5]), Statistics::kEasy);
    EXPECT_EQ(Statistics::kindOfCode(GameCodes::hardCodes()[418]), Statistics::kHard);
    EXPECT_EQ(Statistics::kindOfCode(424242), Statistics::kRandom);
}

TEST_F(StatisticsTest, TheFirstStartCountsTheWonListWithTheRecordsKnown) {
    const int easy = GameCodes::easyCodes()[0], hard = GameCodes::hardCodes()[0];
    // 424242 won twice (best 5:00 in 90 moves), the hard game once in 2:00 and 100 moves, the easy game
    // without a record (its file lost).
    ASSERT_TRUE(
        RecordStore::saveEntries(RecordStore::getRecordFileNameByCode(424242), {{424242, 1200, 300, 90, 2}}));
    ASSERT_TRUE(
        RecordStore::saveEntries(RecordStore::getRecordFileNameByCode(hard), {{hard, 900, 120, 100, 1}}));
    Statistics s;
    s.load({424242, easy, hard});
    const Statistics::Tally& t = s.total();
    EXPECT_EQ(t.played, 4);
    EXPECT_EQ(t.won, 4);
    EXPECT_EQ(t.bestSeconds, 120);
    EXPECT_EQ(t.bestMoves, 90);
    EXPECT_EQ(t.timedWins, 2) << "one known time a recorded code";
    EXPECT_EQ(t.averageSeconds(), 210);
    EXPECT_EQ(t.longestWinStreak, 0) << "the order of wins and losses before is not known";
    EXPECT_EQ(s.ofKind(Statistics::kEasy).won, 1);
    EXPECT_EQ(s.ofKind(Statistics::kEasy).bestSeconds, -1);
    EXPECT_EQ(s.ofKind(Statistics::kHard).won, 1);
    EXPECT_EQ(s.ofKind(Statistics::kRandom).won, 2);
    ASSERT_TRUE(fs::exists(dir.file(Statistics::kFileName))) << "counted once, then kept";

    // Later starts read the file, whatever the won list holds by then.
    Statistics later;
    later.load({424242, easy, hard, 5});
    EXPECT_EQ(later.total(), t);
}

TEST_F(StatisticsTest, ADamagedFileIsKeptAsideAndTheCountStartsFromTheWonList) {
    // A sound file to damage: one game won.
    Statistics sound;
    sound.load({});
    play(sound, 424242, Statistics::kEasy, true);
    BufferNimbo good;
    sound.write(good);
    const std::string bytes(good.GetDataPtr(), static_cast<size_t>(good.GetDataLen()));
    auto encoded = [](std::string content) {
        BufferNimbo b;
        b.SetData(content.data(), static_cast<int>(content.size()));
        return b.ToFileBytes(true);
    };
    std::string wrongVersion = bytes, wonAbovePlayed = bytes, badFlag = bytes;
    wrongVersion[0] = 2;
    wonAbovePlayed[4 + 4 + 4 + 4] = 9; // the easy tally's "won"
    badFlag.back() = 2;
    const struct {
        const char* what;
        std::string text;
    } cases[] = {{"not Base64", "not*base64!"},
                 {"another version", encoded(wrongVersion)},
                 {"cut short", encoded(bytes.substr(0, bytes.size() - 1))},
                 {"a byte more", encoded(bytes + '\0')},
                 {"more won than played", encoded(wonAbovePlayed)},
                 {"a flag that is not a boolean", encoded(badFlag)}};
    ASSERT_TRUE(GameCodes::savePlayedCodes({424242}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir.file(std::string(Statistics::kFileName) + ".damaged"));
        putText(Statistics::kFileName, c.text);
        Statistics s;
        s.load({424242});
        EXPECT_EQ(s.total().won, 1) << "counted again from the won list";
        EXPECT_EQ(s.total().winStreak, 0);
        EXPECT_EQ(fileText(std::string(Statistics::kFileName) + ".damaged"), c.text);
        Statistics again;
        again.load({});
        EXPECT_EQ(again.total(), s.total()) << "a sound file took its place";
    }
    // The sound file itself reads back.
    putText(Statistics::kFileName, good.ToFileBytes(true));
    Statistics s;
    s.load({});
    EXPECT_EQ(s.total(), sound.total());
}

} // namespace
