// Keyboard play through the whole app: a deal won by keys alone, the focus ring, picking up and putting
// back, moves that come out exactly as the same drag does, the shortcuts, and the picture of it.
#include "TableFixture.h"

#include "Solver.h"

#include "BottomMenu.h"
#include "TableKeyboard.h"
#include "TextLayer.h"
#include "Toast.h"

#include "DrawNode.h"
#include "Label.h"

#include <map>

namespace {

using K = eng::KeyCode;

PileRef column(int i) {
    return {PileRef::Column, i};
}

class KeyboardTest : public TableTest {
  protected:
    const TableKeyboard& keys() const { return table()->keyboard; }
    const KeyboardFocus& focus() const { return keys().focus(); }

    // A key pressed and let go, then a frame.
    void press(K key) {
        driver->keyPress(key);
        driver->keyRelease(key);
        driver->step();
    }

    // Walks the focus onto the pile, and in a column to the depth, with the arrows, as a player
    // following the ring: Up and Down between the rows, Left and Right the short way along them.
    void walkTo(const PileRef& pile, int depth = 1) {
        if (!keys().ringShown()) press(K::Down);
        for (int i = 0; i < 64; ++i) {
            const KeyboardFocus& f = focus();
            const bool topNow = f.pile().kind != PileRef::Column, topWanted = pile.kind != PileRef::Column;
            if (f.pile() == pile) {
                if (pile.kind != PileRef::Column || f.holding() || f.depth() == depth) return;
                press(f.depth() < depth ? K::Up : K::Down);
            } else if (topNow != topWanted) {
                press(topNow ? K::Down : K::Up);
            } else {
                const int from = KeyboardFocus::order(f.pile()) % 8, to = KeyboardFocus::order(pile) % 8;
                press((to - from + 8) % 8 <= 4 ? K::Right : K::Left);
            }
        }
        ADD_FAILURE() << "the focus never reached pile " << pile.kind << "/" << pile.index;
    }

    // Picks up `depth` cards of the pile and puts them on `to`, by keys alone.
    void keyMove(const PileRef& from, int depth, const PileRef& to) {
        walkTo(from, depth);
        press(K::Space);
        walkTo(to);
        press(K::Enter);
    }
};

// ---- a whole deal ----

TEST_F(KeyboardTest, WholeDealIsWonByKeysAlone) {
    HelloWorld* t = table();
    // Every card is played by hand here; the offer to finish by itself is answered elsewhere.
    t->autoCompleteOffered = true;
    const auto moves = solve(t->state);
    ASSERT_TRUE(moves.has_value());
    ASSERT_FALSE(moves->empty());

    for (size_t i = 0; i < moves->size(); ++i) {
        const SolverMove& move = (*moves)[i];
        const size_t before = t->state.history.size();
        const PileRef from = move.source == SolverMove::FromCell ? PileRef{PileRef::Cell, move.index}
                                                                  : column(move.index);
        keyMove(from, move.count, move.to);
        ASSERT_EQ(t->state.history.size(), before + 1) << "move " << i << ": " << move.describe();
    }

    EXPECT_EQ(t->state.foundationCardCount(), 52);
    driver->step();
    EXPECT_EQ(t->gameState, HelloWorld::kStateWon);
    EXPECT_EQ(t->scoreText, "520");
    EXPECT_EQ(sounds("dropcard.wav"), static_cast<int>(moves->size()));
    EXPECT_EQ(sounds("error.wav"), 0);
    EXPECT_FALSE(keys().ringShown()) << "the ring goes with the end of play";
    settle();
    EXPECT_EQ(t->cardLayer->getChildrenCount(), 52u);
}

// ---- the ring and the focus ----

// Column 0: a covered king over the run 9h 8s 7h; column 1 the eight of clubs; column 2 the ten of
// spades; column 3 the ace of diamonds on a five; columns 4 to 6 a king each; column 7 the six of
// diamonds; free cell 0 the five of clubs.
TableState sampleTable() {
    TableState t;
    t.columns[0] = {card("Kc"), card("9h"), card("8s"), card("7h")};
    t.columns[1] = {card("8c")};
    t.columns[2] = {card("Ts")};
    t.columns[3] = {card("5d"), card("Ad")};
    t.columns[4] = {card("Kd")};
    t.columns[5] = {card("Kh")};
    t.columns[6] = {card("Ks")};
    t.columns[7] = {card("6d")};
    t.freeCells[0] = card("5c");
    return t;
}

TEST_F(KeyboardTest, RingShowsWithTheFirstKeyCoversTheChosenDepthAndHidesOnAPress) {
    setTable(sampleTable());
    HelloWorld* t = table();
    EXPECT_FALSE(keys().ringShown());
    EXPECT_FALSE(keys().ring()->isVisible());

    press(K::Right);
    ASSERT_TRUE(keys().ringShown()) << "the first key shows the focus";
    EXPECT_TRUE(keys().ring()->isVisible());
    EXPECT_EQ(focus().pile(), column(0)) << "without moving it";

    const float w = t->cardSize.width, h = t->cardSize.height;
    const auto cardsRect = [&](int column, int firstRow, int lastRow) {
        const eng::Vec2 top = t->laidPosition(column, firstRow), bottom = t->laidPosition(column, lastRow);
        return LayoutRect{top.x, bottom.y - h, w, top.y - bottom.y + h};
    };
    EXPECT_EQ(keys().ringRect(), cardsRect(0, 3, 3));
    press(K::Up);
    press(K::Up);
    EXPECT_EQ(focus().depth(), 3);
    EXPECT_EQ(keys().ringRect(), cardsRect(0, 1, 3)) << "the whole run from the nine";
    press(K::Up);
    EXPECT_EQ(focus().pile(), (PileRef{PileRef::Foundation, 0}));
    const eng::Vec2 slot = t->foundationSlotPosition(0);
    EXPECT_EQ(keys().ringRect(), (LayoutRect{slot.x, slot.y - h, w, h}));

    // Nothing changes: the ring is left as drawn.
    const size_t quads = keys().ring()->quadCount();
    driver->step(10);
    EXPECT_EQ(keys().ring()->quadCount(), quads);
    EXPECT_EQ(keys().ringRect(), (LayoutRect{slot.x, slot.y - h, w, h}));

    // A press of the finger or the mouse hides it; the next key shows it where it was.
    run->tapEmptyTable();
    EXPECT_FALSE(keys().ringShown());
    EXPECT_FALSE(keys().ring()->isVisible());
    press(K::Left);
    EXPECT_TRUE(keys().ringShown());
    EXPECT_EQ(focus().pile(), (PileRef{PileRef::Foundation, 0}));
}

TEST_F(KeyboardTest, EscapePutsPickedUpCardsBackAndOnlyThenIsTheBackKey) {
    setTable(sampleTable());
    HelloWorld* t = table();
    walkTo(column(0), 2);
    press(K::Space);
    ASSERT_EQ(t->selection.size(), 2u);
    EXPECT_EQ(t->selection[0]->getTag(), card("8s"));
    EXPECT_EQ(t->selection[1]->getTag(), card("7h"));
    driver->stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(sprite(card("8s"))->getScale(), 1.2f) << "lifted as by a finger";
    EXPECT_TRUE(focus().holding());

    // Up and Down no longer change what is held; Escape puts it back.
    press(K::Up);
    EXPECT_EQ(focus().pile(), (PileRef{PileRef::Foundation, 0}));
    press(K::Back);
    EXPECT_TRUE(t->selection.empty());
    EXPECT_FALSE(focus().holding());
    EXPECT_FALSE(t->exitArmed);
    EXPECT_EQ(toastText(), "");
    settle();
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(sprite(t->state.columns[0][r])->getPosition(), t->laidPosition(0, r));
        EXPECT_FLOAT_EQ(sprite(t->state.columns[0][r])->getScale(), 1.0f);
    }
    EXPECT_TRUE(t->state.history.empty());
    EXPECT_EQ(t->movesText, "0");
    EXPECT_EQ(sounds("error.wav"), 0);

    // A press on the pile the cards came from puts them back too.
    walkTo(column(0), 1);
    press(K::Space);
    ASSERT_EQ(t->selection.size(), 1u);
    press(K::Space);
    EXPECT_TRUE(t->selection.empty());
    EXPECT_TRUE(t->state.history.empty());
    EXPECT_EQ(sounds("error.wav"), 0);

    // With nothing held, Escape is the back key as before.
    press(K::Back);
    EXPECT_TRUE(t->exitArmed);
    EXPECT_EQ(toastText(), Global::GetInstance()->getString("Sys_Exit"));
}

// ---- the same move as a drag ----

struct MoveCase {
    const char* name;
    TableState table;
    PileRef from;
    int depth;
    PileRef to;
};
void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

// What a move left behind: piles, record, numbers, what was heard and shown, where every card lies.
struct Outcome {
    TableState piles;
    std::string score, moves, toast;
    std::vector<std::string> sounds;
    std::map<int, std::pair<float, float>> places;
};

class SameAsDragTest : public KeyboardTest, public ::testing::WithParamInterface<MoveCase> {
  protected:
    Outcome outcome() {
        settle();
        driver->stepSeconds(0.5f);
        HelloWorld* t = table();
        Outcome o{t->state, t->scoreText, t->movesText, toastText(), run->sounds(), {}};
        for (eng::Node* c : t->cardLayer->getChildren())
            o.places[c->getTag()] = {c->getPositionX(), c->getPositionY()};
        // The next run starts without the message.
        if (eng::Scene* scene = t->getScene()) scene->removeChildByTag(Toast::kTag);
        return o;
    }
    int firstCard(const MoveCase& c) const {
        const TableState& p = table()->state;
        if (c.from.kind == PileRef::Cell) return p.freeCells[c.from.index];
        const auto& col = p.columns[c.from.index];
        return col[col.size() - static_cast<size_t>(c.depth)];
    }
    eng::Vec2 dropCorner(const PileRef& to) const {
        HelloWorld* t = table();
        switch (to.kind) {
        case PileRef::Foundation:
            return t->foundationSlotPosition(to.index);
        case PileRef::Cell:
            return t->cellSlotPosition(to.index);
        default: {
            const auto& col = t->state.columns[to.index];
            return col.empty() ? t->laidPosition(to.index, 0) : sprite(col.back())->getPosition();
        }
        }
    }
};

TEST_P(SameAsDragTest, KeysMakeExactlyTheMoveTheDragMakes) {
    const MoveCase& c = GetParam();
    setTable(c.table);
    dragCardTo(firstCard(c), dropCorner(c.to));
    const Outcome dragged = outcome();

    setTable(c.table);
    keyMove(c.from, c.depth, c.to);
    const Outcome keyed = outcome();

    EXPECT_EQ(keyed.piles.foundations, dragged.piles.foundations);
    EXPECT_EQ(keyed.piles.freeCells, dragged.piles.freeCells);
    EXPECT_EQ(keyed.piles.columns, dragged.piles.columns);
    EXPECT_EQ(keyed.piles.history, dragged.piles.history);
    EXPECT_EQ(keyed.score, dragged.score);
    EXPECT_EQ(keyed.moves, dragged.moves);
    EXPECT_EQ(keyed.sounds, dragged.sounds);
    EXPECT_EQ(keyed.toast, dragged.toast);
    EXPECT_EQ(keyed.places, dragged.places);
    EXPECT_TRUE(table()->selection.empty());
    EXPECT_FALSE(focus().holding());

    // The case is what its name says: a move, or the error sound at the same gain as a failed drop.
    const bool refused = keyed.piles.history.empty();
    EXPECT_EQ(refused, std::string(c.name).rfind("Refused", 0) == 0);
    if (refused) {
        EXPECT_FLOAT_EQ(lastGain("error.wav"), 0.18f);
    }
}

TableState withCellsFull(TableState t) {
    t.freeCells = {card("5c"), card("Qc"), card("Qh"), card("Qs")};
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Moves, SameAsDragTest,
    ::testing::Values(
        MoveCase{"OneCardOntoAColumn", sampleTable(), column(0), 1, column(1)},
        MoveCase{"RunOntoAColumn", sampleTable(), column(0), 3, column(2)},
        MoveCase{"AceHome", sampleTable(), column(3), 1, {PileRef::Foundation, 2}},
        MoveCase{"IntoAFreeCell", sampleTable(), column(0), 1, {PileRef::Cell, 2}},
        MoveCase{"FreeCellToFreeCell", sampleTable(), {PileRef::Cell, 0}, 1, {PileRef::Cell, 3}},
        MoveCase{"FreeCellOntoAColumn", sampleTable(), {PileRef::Cell, 0}, 1, column(7)},
        MoveCase{"RefusedByTheColumn", sampleTable(), column(0), 1, column(2)},
        MoveCase{"RefusedRunOnAFoundation", sampleTable(), column(0), 2, {PileRef::Foundation, 0}},
        MoveCase{"RefusedOccupiedCell", withCellsFull(sampleTable()), column(0), 1, {PileRef::Cell, 1}},
        MoveCase{"RefusedRunOverTheLimit", withCellsFull(sampleTable()), column(0), 3, column(2)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- shortcuts ----

TextLayer* openPanel(HelloWorld* t) {
    for (eng::Node* child : t->getChildren())
        if (auto* panel = dynamic_cast<TextLayer*>(child)) return panel;
    return nullptr;
}

TEST_F(KeyboardTest, ShortcutsOpenTheGameSheetAndTheHelpAndUndo) {
    HelloWorld* t = table();
    ASSERT_TRUE(t->session.statusButtons(false).game);
    for (K key : {K::F2, K::New}) {
        press(key);
        ASSERT_NE(run->sheet(), nullptr);
        EXPECT_NE(run->row(fctest::text("Common_NewReplay")), nullptr);
        // Keys do not play the table under the sheet.
        press(K::Right);
        press(K::Right);
        EXPECT_FALSE(keys().ringShown());
        press(K::F2);
        EXPECT_EQ(driver->findAll([](eng::Node* n) { return dynamic_cast<BottomMenu*>(n) != nullptr; }).size(),
                  1u);
        run->choose(run->cancelRow());
        ASSERT_EQ(run->sheet(), nullptr);
    }

    press(K::F1);
    ASSERT_NE(openPanel(t), nullptr);
    const std::string body =
        fctest::text("Help_Content1") + fctest::text("Help_Content2") + fctest::text("Help_Content3");
    EXPECT_NE(driver->find([&](eng::Node* n) {
        auto* label = dynamic_cast<eng::Label*>(n);
        return label && label->getString() == body;
    }),
              nullptr)
        << "the panel the settings sheet opens";
    press(K::Back);
    EXPECT_EQ(openPanel(t), nullptr);
    driver->stepSeconds(3.5f); // the back key over the panel armed the exit; let it lapse

    // A move by keys, taken back by Ctrl+Z; Ctrl+Z while holding first puts the held cards back.
    const std::vector<int> tops = {t->state.columns[0].back(), t->state.columns[1].back()};
    keyMove(column(0), 1, {PileRef::Cell, 0});
    ASSERT_EQ(t->state.history.size(), 1u);
    walkTo(column(1));
    press(K::Space);
    ASSERT_EQ(t->selection.size(), 1u);
    press(K::Undo);
    settle();
    EXPECT_TRUE(t->selection.empty());
    EXPECT_TRUE(t->state.history.empty());
    EXPECT_EQ(t->state.columns[0].back(), tops[0]);
    EXPECT_EQ(t->state.columns[1].back(), tops[1]);
    EXPECT_EQ(sprite(tops[0])->getPosition(), t->laidPosition(0, static_cast<int>(t->state.columns[0].size()) - 1));
    EXPECT_EQ(sounds("undo.wav"), 1);
}

// ---- the picture ----

class KeyboardPicture : public KeyboardTest {
  protected:
    void SetUp() override {
        rendering = true;
        KeyboardTest::SetUp();
    }
};

// A few moves into game 1 by keys, a run picked up and the ring on the column it is going to. Saved as
// keyboard-play.png in the test's folder; with FREECELL_UPDATE_DOCS set, also under docs/.
TEST_F(KeyboardPicture, RingOverTheDestinationWithARunPickedUp) {
    HelloWorld* t = table();
    t->autoCompleteOffered = true;
    const auto moves = solve(t->state);
    ASSERT_TRUE(moves.has_value());
    driver->setRenderingEnabled(false);
    size_t next = 0;
    for (; next < moves->size() && next < 60; ++next) {
        const SolverMove& m = (*moves)[next];
        if (next >= 6 && m.count >= 2) break;
        const PileRef from =
            m.source == SolverMove::FromCell ? PileRef{PileRef::Cell, m.index} : column(m.index);
        keyMove(from, m.count, m.to);
    }
    ASSERT_LT(next, moves->size());
    const SolverMove& m = (*moves)[next];
    ASSERT_GE(m.count, 2) << "a run to show";
    walkTo(column(m.index), m.count);
    press(K::Space);
    walkTo(m.to);
    settle();
    driver->setRenderingEnabled(true);
    driver->stepSeconds(0.3f);
    ASSERT_TRUE(focus().holding());
    ASSERT_TRUE(keys().ringShown());
    EXPECT_TRUE(screenshot("keyboard-play.png"));
}

} // namespace
