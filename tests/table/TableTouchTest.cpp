// Touch play on the card table: tap choices, drops, the run limit, cancels, status toggle, squeeze.
#include "TableFixture.h"

#include "Actions.h"
#include "EventDispatcher.h"
#include "EventListener.h"

namespace {
// Cards that fit nowhere useful, to fill columns and cells.
const std::vector<int> kFillers = {card("Kc"), card("Kd"), card("Kh"), card("Ks"),
                                   card("Qc"), card("Qd"), card("Qh"), card("Qs")};

// The first 4 - emptyCells free cells hold fillers.
TableState withCellsFilled(TableState t, int emptyCells) {
    // Fills from cell 0 up, so the first empty cell has index 4 - emptyCells: with 2 empty, cells
    // 0 and 1 hold Qc and Qd, and a card sent to a cell goes to 2. With 4 nothing is filled.
    for (int i = 0; i < 4 - emptyCells; ++i)
        t.freeCells[i] = kFillers[4 + i];
    return t;
}

// The row counts for columns alone; a foundation or cell has a single place, so the caller may
// pass 0 for it.
eng::Vec2 restingPlace(HelloWorld* t, const PileRef& at, int row) {
    switch (at.kind) {
    case PileRef::Foundation:
        return t->foundationSlotPosition(at.index);
    case PileRef::Cell:
        return t->cellSlotPosition(at.index);
    default:
        return t->laidPosition(at.index, row);
    }
}
} // namespace

// One table and one tap on it. The tapped card must be the last of column 0 at row 1, as the test
// expects (0,1)1 in the history.
struct TapCase {
    const char* name;
    TableState table;
    int tapped;
    PileRef expected;
};
// Cases show by name in test listings.
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class TapChoiceTest : public TableTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapChoiceTest, TapSendsTheCardToThePreferredPlace) {
    const TapCase& c = GetParam();
    setTable(c.table);
    tapCard(c.tapped);

    HelloWorld* t = table();
    int row = 0;
    switch (c.expected.kind) {
    case PileRef::Foundation:
        EXPECT_EQ(t->state.foundations[c.expected.index].back(), c.tapped);
        EXPECT_EQ(t->scoreText, "10");
        break;
    case PileRef::Cell:
        EXPECT_EQ(t->state.freeCells[c.expected.index], c.tapped);
        break;
    default:
        // Asserted, not expected, as back() and size() - 1 below need at least one card.
        ASSERT_FALSE(t->state.columns[c.expected.index].empty());
        EXPECT_EQ(t->state.columns[c.expected.index].back(), c.tapped);
        row = static_cast<int>(t->state.columns[c.expected.index].size()) - 1;
        break;
    }
    EXPECT_EQ(sprite(c.tapped)->getPosition(), restingPlace(t, c.expected, row));
    EXPECT_EQ(sprite(c.tapped)->getScale(), 1.0f);
    EXPECT_EQ(t->movesText, "1");
    ASSERT_EQ(t->state.history.size(), 1u);
    // An entry reads: card code, source column and row in brackets, then the number of cards
    // moved. The tapped card stood on one other card in column 0, hence (0,1)1.
    EXPECT_EQ(t->state.history[0], std::to_string(c.tapped) + " (0,1)1");
    EXPECT_EQ(sounds("flingcard1.wav"), 1);
    EXPECT_FLOAT_EQ(lastGain("flingcard1.wav"), 0.8f);
    EXPECT_EQ(sounds("error.wav"), 0);
}

// The kings in columns 1, 3 and 4 take none of the tapped cards, so column 2 decides whether a
// filled column fits. With column5Empty, columns 5 to 7 are empty and the first of them must win;
// without it they hold Ks, Jc and Jd, which leaves no empty column.
TableState tapTable(std::vector<int> column0, std::vector<int> column2, bool column5Empty, int emptyCells) {
    TableState t;
    t.columns[0] = std::move(column0);
    t.columns[1] = {kFillers[0]};
    t.columns[2] = std::move(column2);
    t.columns[3] = {kFillers[1]};
    t.columns[4] = {kFillers[2]};
    t.columns[5] = column5Empty ? std::vector<int>{} : std::vector<int>{kFillers[3]};
    t.columns[6] = {};
    t.columns[7] = {};
    if (!column5Empty) t.columns[6] = {card("Jc")}, t.columns[7] = {card("Jd")};
    return withCellsFilled(t, emptyCells);
}

// Runs from the most to the least preferred place: each case after the first takes away the place
// that won before it, while the lesser ones stay open. In FreeCell, cells 0 and 1 are filled, so
// the expected index is 2.
INSTANTIATE_TEST_SUITE_P(Preference, TapChoiceTest,
                         ::testing::Values(
                             // An ace goes home even when a column would take it.
                             TapCase{"Foundation",
                                     tapTable({card("9s"), card("Ah")}, {card("2s")}, true, 4),
                                     card("Ah"),
                                     {PileRef::Foundation, 0}},
                             // A red five prefers the black six to the empty column.
                             TapCase{"NonEmptyColumn",
                                     tapTable({card("9s"), card("5h")}, {card("6s")}, true, 4),
                                     card("5h"),
                                     {PileRef::Column, 2}},
                             // No six to go on: the first empty column beats the free cells.
                             TapCase{"EmptyColumn",
                                     tapTable({card("9s"), card("5h")}, {card("6h")}, true, 4),
                                     card("5h"),
                                     {PileRef::Column, 5}},
                             // Nothing fits: the first empty free cell.
                             TapCase{"FreeCell",
                                     tapTable({card("9s"), card("5h")}, {card("6h")}, false, 2),
                                     card("5h"),
                                     {PileRef::Cell, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// emptyCells sets the limit, and fits says whether the run of three is within it: 2 empty cells
// allow 3 cards, 1 allows 2.
struct RunCase {
    const char* name;
    int emptyCells;
    bool fits;
};
// GoogleTest finds this through the type's namespace, so it must stay beside RunCase; without it a
// failing case would be listed as raw bytes.
void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name;
}

class RunToEmptyColumnTest : public TableTest, public ::testing::WithParamInterface<RunCase> {};

// A run of three dragged onto the only empty column: the limit there is (empty cells + 1).
TEST_P(RunToEmptyColumnTest, DragAtAndOverTheLimit) {
    const RunCase& c = GetParam();
    TableState piles;
    piles.columns[0] = {card("Kc"), card("9h"), card("8s"), card("7h")};
    for (int col = 1; col < 7; ++col)
        piles.columns[col] = {kFillers[col]};
    setTable(withCellsFilled(piles, c.emptyCells));
    HelloWorld* t = table();
    EXPECT_EQ(t->howManyCardsCanMoveInOnceSuperMove(7), c.emptyCells + 1);

    dragCardTo(card("9h"), t->laidPosition(7, 0));

    const std::vector<int> run = {card("9h"), card("8s"), card("7h")};
    if (c.fits) {
        EXPECT_EQ(t->state.columns[7], run);
        EXPECT_EQ(t->state.columns[0], std::vector<int>{card("Kc")});
        // Three cards moved together make one entry, under the code of the run's first card, and
        // one counted move.
        EXPECT_EQ(t->state.history, std::vector<std::string>{std::to_string(card("9h")) + " (0,1)3"});
        EXPECT_EQ(t->movesText, "1");
        EXPECT_EQ(sounds("dropcard.wav"), 1);
        EXPECT_EQ(toastText(), "");
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(sprite(run[r])->getPosition(), t->laidPosition(7, r));
    } else {
        EXPECT_TRUE(t->state.columns[7].empty());
        EXPECT_TRUE(t->state.history.empty());
        EXPECT_EQ(t->movesText, "0");
        // A dragged run over the limit is refused with a toast and the error sound at 0.18, softer
        // than the 0.8 of a fling. Nothing is recorded or counted.
        EXPECT_EQ(toastText(), Global::GetInstance()->getString("Common_NoEmptySlots"));
        EXPECT_EQ(sounds("error.wav"), 1);
        EXPECT_FLOAT_EQ(lastGain("error.wav"), 0.18f);
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(sprite(run[r])->getPosition(), t->laidPosition(0, r + 1));
    }
    EXPECT_TRUE(t->selection.empty());
}

INSTANTIATE_TEST_SUITE_P(Limit, RunToEmptyColumnTest,
                         ::testing::Values(RunCase{"AtLimit", 2, true}, RunCase{"OverLimit", 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTest, TwoCardRunWhoseOnlyFitIsAnEmptyColumnOfLimitOneIsRefusedQuietly) {
    TableState piles;
    piles.columns[0] = {card("Kc"), card("9h"), card("8s")};
    for (int col = 1; col < 7; ++col)
        piles.columns[col] = {kFillers[col]};
    // With no empty cell the limit is 0 + 1 = 1, one short of the two cards. The kings and queens
    // in columns 1 to 6 do not take the nine, so the tap has nowhere to send the run.
    setTable(withCellsFilled(piles, 0));
    HelloWorld* t = table();

    tapCard(card("9h"));

    EXPECT_EQ(t->state.columns[0], (std::vector<int>{card("Kc"), card("9h"), card("8s")}));
    EXPECT_TRUE(t->state.columns[7].empty());
    EXPECT_TRUE(t->state.history.empty());
    EXPECT_EQ(t->movesText, "0");
    EXPECT_EQ(sounds("error.wav"), 1);
    // Unlike the dragged run above, a refused tap gives the error sound but no toast.
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(sprite(card("9h"))->getPosition(), t->laidPosition(0, 1));
    EXPECT_EQ(sprite(card("8s"))->getPosition(), t->laidPosition(0, 2));
}

TEST_F(TableTest, DragFromFreeCellToFreeCellIsRecordedButNotCounted) {
    TableState piles;
    piles.columns[0] = {card("Kc")};
    piles.freeCells[0] = card("5h");
    setTable(piles);
    HelloWorld* t = table();

    // A drag shorter than 9 units is a tap: it must really be dragged.
    dragCardTo(card("5h"), t->cellSlotPosition(3));

    EXPECT_EQ(t->state.freeCells[0], -1);
    EXPECT_EQ(t->state.freeCells[3], card("5h"));
    // A card from a free cell is recorded as its code and the index of the cell it left, here 0,
    // without the brackets and count of a column move.
    EXPECT_EQ(t->state.history, std::vector<std::string>{std::to_string(card("5h")) + " 0"});
    EXPECT_EQ(t->movesText, "0");
    EXPECT_EQ(sounds("dropcard.wav"), 1);
    EXPECT_EQ(sprite(card("5h"))->getPosition(), t->cellSlotPosition(3));
}

TEST_F(TableTest, DropOnTheClosestFittingColumnAndNearTapIsATap) {
    TableState piles;
    piles.columns[0] = {card("Kc"), card("5h")};
    piles.columns[1] = {card("6s")};
    piles.columns[2] = {card("6c")};
    setTable(piles);
    HelloWorld* t = table();

    // Let go over both sixes, mostly over column 2: the closer overlap wins.
    dragCardTo(card("5h"), sprite(card("6c"))->getPosition() - eng::Vec2(30, 10));
    EXPECT_EQ(t->state.columns[2].back(), card("5h"));
    EXPECT_EQ(sprite(card("5h"))->getPosition(), t->laidPosition(2, 1));

    // Moved 8 units and let go: a tap, which prefers the first fitting column.
    const eng::Vec2 from = grip(card("5h"));
    // Eight is under the nine units at which a drag begins. The five already lies on the six in
    // column 2, and as a tap it is sent on to the six in column 1.
    driver->drag(from, from + eng::Vec2(8, 0), 4);
    settle();
    EXPECT_EQ(t->state.columns[1].back(), card("5h"));
    EXPECT_EQ(sounds("flingcard1.wav"), 1);
    EXPECT_EQ(t->movesText, "2");
}

TEST_F(TableTest, CancelledTouchPutsTheCardsBackAndFreesTheFinger) {
    TableState piles;
    piles.columns[0] = {card("Kc"), card("9h"), card("8s")};
    piles.columns[3] = {card("Ts")};
    setTable(piles);
    HelloWorld* t = table();

    const eng::Vec2 from = grip(card("9h"));
    driver->touchDown(from.x, from.y);
    driver->step();
    // The eight comes along with the nine it lies on. Without this check the cancel below could
    // pass with nothing in hand.
    ASSERT_EQ(t->selection.size(), 2u);
    driver->touchMove(from.x + 100, from.y - 200);
    driver->step();
    driver->touchCancel(from.x + 100, from.y - 200);
    settle();

    EXPECT_TRUE(t->selection.empty());
    // A new touch is refused while one is tracked, so a cancel that left this set would block the
    // table for the tap below.
    EXPECT_FALSE(t->trackedTouch);
    EXPECT_EQ(sprite(card("9h"))->getPosition(), t->laidPosition(0, 1));
    EXPECT_EQ(sprite(card("8s"))->getPosition(), t->laidPosition(0, 2));
    EXPECT_EQ(sprite(card("9h"))->getScale(), 1.0f);
    EXPECT_TRUE(t->state.history.empty());

    // The next touch is taken: the run goes onto the ten.
    tapCard(card("9h"));
    EXPECT_EQ(t->state.columns[3], (std::vector<int>{card("Ts"), card("9h"), card("8s")}));
}

TEST_F(TableTest, ReleasedTrackedTouchSendsCarriedCardsBack) {
    TableState piles;
    piles.columns[0] = {card("Kc"), card("9h")};
    piles.columns[1] = {card("Ts")};
    piles.freeCells[2] = card("4d");
    setTable(piles);
    HelloWorld* t = table();

    const eng::Vec2 from = grip(card("9h"));
    driver->touchDown(from.x, from.y);
    driver->touchMove(from.x + 60, from.y - 60);
    driver->step();
    // Lets go from the program's side, while the finger is still down and no touch event has been
    // sent.
    t->releaseTrackedTouch();
    // The finger that was let go no longer moves anything; its lift is ignored.
    driver->touchUp(from.x + 60, from.y - 60);
    settle();
    EXPECT_TRUE(t->selection.empty());
    EXPECT_EQ(sprite(card("9h"))->getPosition(), t->laidPosition(0, 1));
    EXPECT_TRUE(t->state.history.empty());

    // A later touch carries only its own card.
    tapCard(card("4d"));
    // A nine left over in the selection would travel with the four. Only the four may leave its
    // place, and its move is the one entry in the history.
    EXPECT_EQ(t->state.columns[0], (std::vector<int>{card("Kc"), card("9h")}));
    EXPECT_EQ(t->state.freeCells[2], -1);
    EXPECT_EQ(t->state.history.size(), 1u);
}

TEST_F(TableTest, TapOnEmptyTableTogglesTheStatusBarButNotWhileItMoves) {
    HelloWorld* t = table();
    const float w = eng::Director::getInstance()->getVisibleSize().width;
    const eng::Vec2 empty(320, 400);
    // The tag is 0 for hidden and 1 for shown. It flips at the tap, before the slide is done, so
    // the tag tells where the bar is going and the position tells where it is.
    ASSERT_EQ(t->statusBar->getTag(), 0);

    driver->tap(empty);
    EXPECT_EQ(t->statusBar->getTag(), 1);
    driver->tap(empty); // still sliding in
    EXPECT_EQ(t->statusBar->getTag(), 1);
    driver->stepSeconds(0.5f);
    EXPECT_EQ(t->statusBar->getPosition(), eng::Vec2(w * 0.5f, 122));
    EXPECT_TRUE(t->timerRunning);

    // While a card flies, a tap on the table still toggles the bar.
    const int top = t->state.columns[0].back();
    // A move to the place it already has keeps the card still but leaves an action running on it
    // for a second, as a flight would.
    sprite(top)->runAction(eng::MoveTo::create(1.0f, sprite(top)->getPosition()));
    driver->tap(empty);
    EXPECT_EQ(t->statusBar->getTag(), 0);
    driver->stepSeconds(0.5f);
    EXPECT_EQ(t->statusBar->getPosition(), eng::Vec2(w * 0.5f, 32));

    // Without a game the tap does nothing.
    t->gameState = HelloWorld::kStateNoGame;
    driver->tap(empty);
    EXPECT_EQ(t->statusBar->getTag(), 0);
}

TEST_F(TableTest, TapOnCoveredCardSqueezesItsColumnAndTapAgainSpreadsIt) {
    TableState piles;
    // The five does not follow the queen, so the run at the end is 9h, 8s and the three cards
    // above it are covered. A tap on one of those cannot move it and squeezes the column instead.
    piles.columns[0] = {card("Kc"), card("Qd"), card("5s"), card("9h"), card("8s")};
    piles.columns[1] = {card("Ks")};
    setTable(piles);
    HelloWorld* t = table();
    const float y0 = t->laidPosition(0, 0).y;
    auto rowY = [&](int r) { return sprite(piles.columns[0][r])->getPositionY(); };

    tapCard(card("Qd"));
    // Covered rows (through the run's head) 22 apart, the run below it 50 apart.
    EXPECT_FLOAT_EQ(rowY(0), y0);
    EXPECT_FLOAT_EQ(rowY(1), y0 - 22);
    EXPECT_FLOAT_EQ(rowY(2), y0 - 44);
    EXPECT_FLOAT_EQ(rowY(3), y0 - 66);
    // The nine in row 3 is 3 * 22 = 66 down, and the eight is one full step of 50 below it: 116.
    EXPECT_FLOAT_EQ(rowY(4), y0 - 116);
    EXPECT_TRUE(t->state.history.empty());
    // The card took the tap; had it counted as a tap on the empty table, the bar would be up.
    EXPECT_EQ(t->statusBar->getTag(), 0);

    // This is another covered card than the one that squeezed the column, so the squeeze belongs
    // to the column and not to the card tapped.
    tapCard(card("5s"));
    for (int r = 0; r < 5; ++r)
        EXPECT_FLOAT_EQ(rowY(r), y0 - 50 * r) << r;
}

// Where cards land follows the piles and the squeeze, never what the sprites are named.
TEST_F(TableTest, CardsLandBelowASqueezedColumnWhateverItsSpritesAreNamed) {
    TableState piles;
    piles.columns[0] = {card("Kc"), card("Qd"), card("5s"), card("9h"), card("8s")};
    piles.columns[1] = {card("Ks"), card("7h")};
    setTable(piles);
    HelloWorld* t = table();
    const float y0 = t->laidPosition(0, 0).y;
    tapCard(card("Qd"));
    settle();
    // The sprites all get one name that reads like a pair of coordinates, so a landing place
    // worked out from names would miss the one checked below.
    for (int code : piles.columns[0])
        sprite(code)->setName("0.00,0.00");

    tapCard(card("7h"));
    settle();
    ASSERT_EQ(t->state.columns[0].back(), card("7h"));
    // The eight in row 4 is 116 down, and 50 more gives 166. Without the squeeze, row 5 would be 5
    // * 50 = 250 down.
    EXPECT_FLOAT_EQ(sprite(card("7h"))->getPositionY(), y0 - 166) << "50 below the eight, squeezed above it";
    EXPECT_FLOAT_EQ(sprite(card("7h"))->getPositionX(), t->laidPosition(0, 5).x);

    driver->keyRelease(eng::KeyCode::Undo);
    settle();
    EXPECT_EQ(sprite(card("7h"))->getPosition(), t->laidPosition(1, 1)) << "back by undo";
}

TEST_F(TableTest, SecondFingerIsRefusedWhileOneIsDown) {
    HelloWorld* t = table();
    const int top = t->state.columns[0].back();
    const eng::Vec2 p = grip(top);
    driver->touchDown(p.x, p.y);
    // Sent straight to the dispatcher as finger 1, since the driver's touch calls take no finger
    // number. On its own this tap on the empty table would raise the bar, so a tag still at 0
    // shows it was refused.
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(1, {320, 400});
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouchEnded(1, {320, 400});
    driver->step();
    EXPECT_EQ(t->statusBar->getTag(), 0);
    // The first finger must keep its card in hand through the other's touch and lift.
    EXPECT_EQ(t->selection.size(), 1u);
    driver->touchUp(p.x, p.y);
    settle();
    EXPECT_TRUE(t->selection.empty());
}
