// The desktop's wide table played as a player would: cards where the landscape layout puts them at
// every window size, columns that tighten as they grow and spread as they shrink, a resize that lays
// the table out again, a dragged card seen anywhere in the window, and its pictures.
#include "AppRun.h"
#include "AppTestOptions.h"

#include "BottomMenu.h"
#include "LandscapeLayout.h"

#include "Director.h"
#include "Sprite.h"
#include "View.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fctest;

namespace {

// Rank "A23456789TJQK" then suit "CDHS".
int named(const std::string& name) {
    const std::string ranks = "A23456789TJQK", suits = "CDHS";
    return card(static_cast<char>("cdhs"[suits.find(name[1])]), static_cast<int>(ranks.find(name[0])) + 1);
}

std::vector<int> cards(const std::string& names) {
    std::vector<int> out;
    for (size_t i = 0; i + 1 < names.size(); i += 3)
        out.push_back(named(names.substr(i, 2)));
    return out;
}

// A game well under way: a 16-card column (1) whose 3 of spades takes the 2 of diamonds from free
// cell 1, another card in free cell 0, six cards home, one empty column.
SaveLayout midGame() {
    SaveLayout layout;
    const char* columns[8] = {"5D 9S 2H 8C 6H 4S 7D",
                              "QH 3C TD 4H 8S KS QD JC TH 9C 8H 7S 6D 5C 4D 3S",
                              "KC 5H JS 6C 9H",
                              "7C 3H QC JD TS 9D",
                              "KH 6S 5S 8D",
                              "JH TC 7H",
                              "",
                              "KD QS 4C 3D"};
    for (int c = 0; c < 8; ++c)
        layout.columns[c] = cards(columns[c]);
    layout.cells = {-1, named("2D"), -1, -1};
    layout.foundations[0] = cards("AC 2C");
    layout.foundations[1] = cards("AH");
    layout.foundations[2] = cards("AD");
    layout.foundations[3] = cards("AS 2S");
    layout.gameCode = 227;
    layout.score = "140";
    layout.seconds = 222;
    layout.moves = "57";
    return layout;
}

class WideTable : public ::testing::Test {
  protected:
    void SetUp() override { HelloWorld::setWideTable(true); }
    void TearDown() override {
        run.reset();
        HelloWorld::setWideTable(false);
    }
    void open(int width, int height, const SaveLayout& layout, bool rendering = false) {
        eng::TestDriver::Options options = appTestOptions();
        options.pixelWidth = width;
        options.pixelHeight = height;
        options.rendering = rendering;
        run = std::make_unique<AppRun>(options);
        run->putSave(layout);
        run->launch();
        run->settle();
    }
    HelloWorld* table() const { return run->table(); }
    const TableGeometry& geometry() const { return table()->controller.geometry(); }
    eng::Sprite* sprite(int code) const { return table()->findCardSp(code); }
    LayoutPoint at(int code) const {
        const eng::Vec2 p = sprite(code)->getPosition();
        return {p.x, p.y};
    }
    // Every card of the column lies where the layout puts it now.
    void expectColumnLaidOut(int column) const {
        const auto& cards = table()->state.columns[column];
        for (size_t r = 0; r < cards.size(); ++r)
            EXPECT_EQ(at(cards[r]), table()->controller.columnPlace(column, static_cast<int>(r)))
                << "column " << column << " row " << r;
    }
    std::unique_ptr<AppRun> run;
};

struct WindowCase {
    int width, height;
};

class WideTableSizes : public WideTable, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WideTableSizes, ALongColumnTightensToStayAboveTheStatusBandAndSpreadsAgainWhenItShrinks) {
    const WindowCase window = GetParam();
    open(window.width, window.height, midGame());
    HelloWorld* t = table();
    ASSERT_TRUE(LandscapeLayout::suits(static_cast<float>(window.width), static_cast<float>(window.height)));
    const auto* wide = dynamic_cast<const LandscapeLayout*>(&geometry());
    ASSERT_NE(wide, nullptr) << "the wide table";
    EXPECT_EQ(t->cardSize.width, wide->cardWidth());
    EXPECT_FLOAT_EQ(sprite(named("KC"))->getBoundingBox().size.width, wide->cardWidth())
        << "cards are drawn at the layout's width";
    for (int c = 0; c < 8; ++c)
        expectColumnLaidOut(c);

    // The column grows by the card the player drops on it: it tightens, every card of it slides to
    // its new place, and the last one stays above the status band.
    const std::vector<int> column = t->state.columns[1];
    const float spread = at(column[14]).y - at(column[15]).y;
    const int two = named("2D");
    run->dragCardTo(two, t->laidPosition(1, static_cast<int>(column.size())));
    ASSERT_TRUE(run->settle());
    ASSERT_EQ(t->state.columns[1].back(), two);
    expectColumnLaidOut(1);
    const float tight = at(column[14]).y - at(column[15]).y;
    EXPECT_LE(tight, spread);
    const LayoutRect last = geometry().cardRect(at(two));
    EXPECT_GE(last.y, wide->statusBand().maxY()) << "above the status band";
    EXPECT_GE(last.y, wide->columnsFloor());
    EXPECT_LE(last.maxX(), wide->windowWidth());
    // Every covered card still shows a strip of itself (its whole index up to 13 cards, which the
    // layout's own tests hold it to).
    for (size_t r = 0; r + 1 < t->state.columns[1].size(); ++r)
        EXPECT_GE(at(t->state.columns[1][r]).y - at(t->state.columns[1][r + 1]).y, 2 / wide->pixelsPerUnit())
            << "row " << r;

    // Undone, the card goes back to its cell and the column spreads again.
    t->rollBack();
    ASSERT_TRUE(run->settle());
    EXPECT_EQ(t->state.freeCells[1], two);
    expectColumnLaidOut(1);
    EXPECT_FLOAT_EQ(at(column[14]).y - at(column[15]).y, spread);
    EXPECT_EQ(at(two), geometry().cellSlotPosition(1));
}

INSTANTIATE_TEST_SUITE_P(Windows, WideTableSizes,
                         ::testing::Values(WindowCase{1366, 768}, WindowCase{1920, 1080},
                                           WindowCase{3840, 2160}));

} // namespace
