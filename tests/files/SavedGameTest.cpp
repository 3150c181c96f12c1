// Saved game: the value order of "save.adv", restore of a fresh deal and of cards in cells and
// foundations, truncated files, and files that name no real card or one card twice.
#include "TempDir.h"

#include "BufferNimbo.h"
#include "Log.h"
#include "SavedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using fctest::TempDir;

// Writes a SavedGame into a BufferNimbo or the save file and reads it back, checking both the
// exact byte layout and which contents read() refuses. A card is a single int, suit * 16 + rank
// with rank from 0 to 12, and -1 marks an empty free cell. freshGameOne supplies a full deal that
// most tests alter before writing. read() accepts missing cards and missing trailing values, but
// not an impossible or repeated card.
int card(const std::string& name) {
    // stoi stops at the suit letter: "11d" gives rank 10 and suit 1, hence 26, and "13s" gives 3 *
    // 16 + 12 = 60.
    int rank = std::stoi(name) - 1;
    int suit = static_cast<int>(std::string("cdhs").find(name.back()));
    return suit * 16 + rank;
}

// Game number 1 as dealt, by columns.
SavedGame freshGameOne() {
    // Each line is one row across the eight columns, so every column fills from front to back. The
    // last row has four cards, giving 4 * 7 + 4 * 6 = 52; nullptr fills the places without a card.
    const char* rows[7][8] = {{"11d", "2d", "9h", "11c", "5d", "7h", "7c", "5h"},
                              {"13d", "13c", "9s", "5s", "1d", "12c", "13h", "3h"},
                              {"2s", "13s", "9d", "12d", "11s", "1s", "1h", "3c"},
                              {"4c", "5c", "10s", "12h", "4h", "1c", "4d", "7s"},
                              {"3s", "10d", "4s", "10h", "8h", "2c", "11h", "7d"},
                              {"6d", "8s", "8d", "12s", "6c", "3d", "8c", "10c"},
                              {"6s", "9c", "2h", "6h", nullptr, nullptr, nullptr, nullptr}};
    SavedGame g;
    for (const auto& row : rows) {
        for (int c = 0; c < 8; ++c) {
            if (row[c] != nullptr) g.columns[static_cast<size_t>(c)].push_back(card(row[c]));
        }
    }
    g.gameCode = 1;
    g.scoreText = "0";
    g.movesText = "0";
    return g;
}

class SavedGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.useAsWritable();
        eng::Log::setSink([this](const std::string& line) { log.push_back(line); });
    }
    // The sink holds this fixture's address, so it is removed before the log vector is destroyed.
    void TearDown() override { eng::Log::setSink({}); }
    TempDir dir;
    std::vector<std::string> log;
};

TEST_F(SavedGameTest, WritesTheValuesInTheirOrder) {
    SavedGame g;
    g.foundations[2] = {card("1h")};
    g.freeCells = {-1, -1, -1, card("13s")};
    g.columns[0] = {card("2c")};
    g.gameCode = 617;
    g.scoreText = "10";
    g.elapsedSeconds = 75;
    g.movesText = "3";
    g.history = {"m1"};
    BufferNimbo b;
    g.write(b);

    // The bytes are compared with separately written values because a round trip alone would still
    // pass if write and read swapped the same two fields.
    BufferNimbo expected;
    for (int f = 0; f < 4; ++f)
        expected.WriteIntVector(f == 2 ? std::vector<int>{32} : std::vector<int>{});
    for (int c : {-1, -1, -1, 60})
        expected.WriteInt(c);
    for (int c = 0; c < 8; ++c)
        expected.WriteIntVector(c == 0 ? std::vector<int>{1} : std::vector<int>{});
    expected.WriteInt(617);
    expected.WriteString("10");
    expected.WriteInt(75);
    expected.WriteString("3");
    expected.WriteStringVector({"m1"});
    EXPECT_EQ(b.ToFileBytes(false), expected.ToFileBytes(false));
    // A string costs two bytes more than its characters, so "10" takes 4 and "3" takes 3. The last
    // two terms are the history count and "m1", and the sum is 95.
    EXPECT_EQ(b.GetDataLen(), 4 * 4 + 4 + 4 * 4 + 8 * 4 + 4 + 4 + 4 + 4 + 3 + 4 + 4);
}

TEST_F(SavedGameTest, FreshDealRoundTripsThroughTheFile) {
    SavedGame g = freshGameOne();
    ASSERT_TRUE(g.save());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0].rfind("savefile save ", 0), 0u);
    SavedGame back;
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back, g);
    EXPECT_EQ(back.columns[0].size(), 7u);
    EXPECT_EQ(back.columns[7].size(), 6u);
    EXPECT_TRUE(back.history.empty());
    EXPECT_EQ(back.scoreText, "0");
    EXPECT_EQ(back.movesText, "0");
    EXPECT_EQ(back.elapsedSeconds, 0);
    // 16 foundation counts, 16 cells, 32 column counts, 52 cards, then 4 + 3 + 4 + 3 + 4 of status.
    EXPECT_EQ(log.back(), "daddad 290");
}

TEST_F(SavedGameTest, CardsInCellsAndFoundationsComeBack) {
    SavedGame g = freshGameOne();
    // A card has to leave its column before it is placed elsewhere, since read() refuses a card
    // found twice.
    auto take = [&g](int code) {
        for (auto& col : g.columns)
            col.erase(std::remove(col.begin(), col.end(), code), col.end());
    };
    take(card("13s"));
    take(card("1h"));
    g.freeCells[3] = card("13s");
    g.foundations[2] = {card("1h")};
    g.elapsedSeconds = 75;
    // 300 characters are more than a one-byte length could hold.
    g.history = {"a", "b", std::string(300, 'c')};
    ASSERT_TRUE(g.save());
    SavedGame back;
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back, g);
    EXPECT_EQ(back.freeCells, (std::array<int, 4>{-1, -1, -1, 60}));
    EXPECT_EQ(back.foundations[2], std::vector<int>{32});
}

TEST_F(SavedGameTest, NoFileOrEmptyOrUndecodableIsNoSavedGame) {
    SavedGame g;
    EXPECT_FALSE(g.load());
    TempDir::writeFile(dir.file("save.adv"), "");
    EXPECT_FALSE(g.load());
    TempDir::writeFile(dir.file("save.adv"), "@@@@");
    EXPECT_FALSE(g.load());
}

TEST_F(SavedGameTest, TruncatedFileReadsZerosAndEmpties) {
    SavedGame g = freshGameOne();
    g.history = {"x"};
    BufferNimbo full;
    g.write(full);
    // Cut right after the columns: everything after reads as zero or empty.
    int columnsEnd = 4 * 4 + 4 * 4 + 8 * 4 + 52 * 4;
    BufferNimbo cut;
    // The cut falls at 16 + 16 + 32 + 208 = 272 bytes, exactly between two values. The cards are
    // complete, so read() still succeeds.
    cut.SetData(full.GetDataPtr(), columnsEnd);
    SavedGame back;
    ASSERT_TRUE(back.read(cut));
    EXPECT_EQ(back.columns, g.columns);
    EXPECT_EQ(back.gameCode, 0);
    EXPECT_EQ(back.scoreText, "");
    EXPECT_EQ(back.elapsedSeconds, 0);
    EXPECT_EQ(back.movesText, "");
    EXPECT_TRUE(back.history.empty());
}

// Codes the table could not index, or a card twice, make the file count as no saved game.
TEST_F(SavedGameTest, ImpossibleCardsMeanNoSavedGame) {
    // Code 13 has a rank one past the last, and 64 would start a fifth suit. Overwriting
    // columns[0][0] also removes the card that was there, so only the range rule can refuse that
    // case. Clearing columns[6] leaves 46 cards, which is accepted because the total is not
    // checked.
    struct Case {
        const char* what;
        std::function<void(SavedGame&)> damage;
        bool valid;
    } cases[] = {
        {"untouched", [](SavedGame&) {}, true},
        {"rank 13 in a column", [](SavedGame& g) { g.columns[0][0] = 13; }, false},
        {"code 64", [](SavedGame& g) { g.columns[1][0] = 64; }, false},
        {"-1 in a column", [](SavedGame& g) { g.columns[2].push_back(-1); }, false},
        {"negative in a foundation", [](SavedGame& g) { g.foundations[0] = {-5}; }, false},
        {"-2 in a free cell", [](SavedGame& g) { g.freeCells[1] = -2; }, false},
        {"huge in a free cell", [](SavedGame& g) { g.freeCells[0] = 2147483647; }, false},
        {"card twice in columns", [](SavedGame& g) { g.columns[3].push_back(g.columns[0][0]); }, false},
        {"card in a column and a cell", [](SavedGame& g) { g.freeCells[2] = g.columns[5].back(); }, false},
        {"two cells alike",
         [](SavedGame& g) {
             int c = g.columns[4].back();
             // The card leaves its column first, so the only repetition is between the two cells.
             g.columns[4].pop_back();
             g.freeCells = {c, c, -1, -1};
         },
         false},
        {"card moved to a cell",
         [](SavedGame& g) {
             g.freeCells[0] = g.columns[4].back();
             g.columns[4].pop_back();
         },
         true},
        {"fewer cards than a deck", [](SavedGame& g) { g.columns[6].clear(); }, true},
    };
    for (const Case& c : cases) {
        SavedGame g = freshGameOne();
        c.damage(g);
        BufferNimbo b;
        g.write(b);
        SavedGame back;
        EXPECT_EQ(back.read(b), c.valid) << c.what;
    }
}

} // namespace
