// Keyboard play through the whole app: a deal won by keys alone, the focus ring, picking up and putting
// back, moves that come out exactly as the same drag does, the shortcuts, and the picture of it.
#include "TableFixture.h"

#include "Solver.h"

#include "BottomMenu.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "TableKeyboard.h"
#include "TextLayer.h"
#include "Toast.h"

#include "DrawNode.h"
#include "Label.h"
#include "View.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

using K = eng::KeyCode;

PileRef column(int i) {
    return {PileRef::Column, i};
}

class KeyboardTest : public TableTest {
  protected:
    // Keyboard play is the desktop program's; the library alone leaves it off.
    KeyboardTest() { TableKeyboard::setEnabled(true); }
    ~KeyboardTest() override { TableKeyboard::setEnabled(false); }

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
    const auto moves = solve(t->state);
    ASSERT_TRUE(moves.has_value());
    ASSERT_FALSE(moves->empty());

    int offers = 0;
    for (size_t i = 0; i < moves->size(); ++i) {
        // The offer to finish by itself is declined with Escape, and every card is played by keys.
        if (run->sheet()) {
            ++offers;
            press(K::Back);
            driver->stepSeconds(0.5f);
            ASSERT_EQ(run->sheet(), nullptr) << "Escape closes the offer";
        }
        const SolverMove& move = (*moves)[i];
        const size_t before = t->state.history.size();
        const PileRef from =
            move.source == SolverMove::FromCell ? PileRef{PileRef::Cell, move.index} : column(move.index);
        keyMove(from, move.count, move.to);
        ASSERT_EQ(t->state.history.size(), before + 1) << "move " << i << ": " << move.describe();
    }

    EXPECT_EQ(t->state.foundationCardCount(), 52);
    EXPECT_EQ(offers, 1) << "the offer came once the columns were in order";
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
    // The slot above the first column: foundation 0, or free cell 0 on the wide table.
    const bool cellsFirst = t->cellSlotPosition(0).x < t->foundationSlotPosition(0).x;
    EXPECT_EQ(focus().pile(), (PileRef{cellsFirst ? PileRef::Cell : PileRef::Foundation, 0}));
    const eng::Vec2 slot = cellsFirst ? t->cellSlotPosition(0) : t->foundationSlotPosition(0);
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
    EXPECT_EQ(t->selection[0], card("8s"));
    EXPECT_EQ(t->selection[1], card("7h"));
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
        EXPECT_EQ(
            driver->findAll([](eng::Node* n) { return dynamic_cast<BottomMenu*>(n) != nullptr; }).size(), 1u);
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
    EXPECT_EQ(sprite(tops[0])->getPosition(),
              t->laidPosition(0, static_cast<int>(t->state.columns[0].size()) - 1));
    EXPECT_EQ(sounds("undo.wav"), 1);
}

// The rows of the open sheet top down, as the keys walk them.
std::vector<eng::Node*> rowsTopDown(const BottomMenu* sheet) {
    std::vector<eng::Node*> rows(sheet->getMenu()->getChildren().begin(),
                                 sheet->getMenu()->getChildren().end());
    std::sort(rows.begin(), rows.end(),
              [](eng::Node* a, eng::Node* b) { return a->getPositionY() > b->getPositionY(); });
    return rows;
}

// The sheets the shortcuts open are answered by keys too: Up and Down frame a row, Enter chooses it.
TEST_F(KeyboardTest, SheetRowsAreChosenByKeys) {
    HelloWorld* t = table();
    keyMove(column(0), 1, {PileRef::Cell, 0});
    ASSERT_EQ(t->state.history.size(), 1u);
    const int game = Global::GetInstance()->curGameCode;

    press(K::F2);
    BottomMenu* sheet = run->sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->keyRow(), -1) << "no frame before a key";
    std::vector<eng::Node*> rows = rowsTopDown(sheet);
    const int last = static_cast<int>(rows.size()) - 1;
    ASSERT_GE(last, 2);
    EXPECT_EQ(rows.back(), static_cast<eng::Node*>(run->cancelRow()));

    press(K::Down);
    EXPECT_EQ(sheet->keyRow(), 0) << "Down starts at the top";
    press(K::Up);
    EXPECT_EQ(sheet->keyRow(), 0) << "and stops there";
    for (int i = 0; i < last + 3; ++i)
        press(K::Down);
    EXPECT_EQ(sheet->keyRow(), last) << "stops at the cancel row";
    press(K::Enter);
    driver->stepSeconds(0.6f);
    EXPECT_EQ(run->sheet(), nullptr) << "cancelled";
    EXPECT_EQ(t->state.history.size(), 1u);

    // Up first frames the bottom row; on up to the replay, chosen with Space.
    press(K::F2);
    sheet = run->sheet();
    ASSERT_NE(sheet, nullptr);
    rows = rowsTopDown(sheet);
    const eng::Node* replay = run->row(fctest::text("Common_NewReplay"));
    const int target = static_cast<int>(std::find(rows.begin(), rows.end(), replay) - rows.begin());
    ASSERT_LT(target, last);
    press(K::Up);
    EXPECT_EQ(sheet->keyRow(), last);
    while (sheet->keyRow() > target)
        press(K::Up);
    const int clicks = sounds("btn.mp3");
    press(K::Space);
    EXPECT_EQ(sounds("btn.mp3"), clicks + 1) << "the click of a tap";
    settle();
    driver->stepSeconds(1.0f);
    EXPECT_EQ(run->sheet(), nullptr);
    EXPECT_EQ(Global::GetInstance()->curGameCode, game);
    EXPECT_TRUE(t->state.history.empty()) << "the same game dealt again";
}

// ---- the phone ----

// The library as the phone's host loads it: a keyboard plugged into the phone plays nothing, opens
// nothing and shows no ring; only the back key and undo are the table's.
class PhoneKeysTest : public KeyboardTest {
  protected:
    PhoneKeysTest() { TableKeyboard::setEnabled(false); }
};

TEST_F(PhoneKeysTest, DesktopKeysDoNothing) {
    setTable(sampleTable());
    HelloWorld* t = table();
    const TableState before = t->state;
    for (K key : {K::Down, K::Space, K::Up, K::Up, K::Enter, K::Right, K::Tab, K::BackTab, K::Left, K::Space,
                  K::Enter, K::F1, K::F2, K::New}) {
        press(key);
        EXPECT_FALSE(keys().ringShown()) << static_cast<int>(key);
        EXPECT_FALSE(keys().ring()->isVisible());
        EXPECT_FALSE(focus().holding());
        EXPECT_TRUE(t->selection.empty());
        EXPECT_EQ(run->sheet(), nullptr) << static_cast<int>(key);
        EXPECT_EQ(openPanel(t), nullptr) << static_cast<int>(key);
    }
    settle();
    EXPECT_EQ(t->state.columns, before.columns);
    EXPECT_EQ(t->state.freeCells, before.freeCells);
    EXPECT_TRUE(t->state.history.empty());
    EXPECT_FALSE(t->timerRunning) << "no key started the clock";
    EXPECT_EQ(sounds("dropcard.wav") + sounds("error.wav") + sounds("btn.mp3"), 0);

    // The same presses with the desktop's switch on.
    TableKeyboard::setEnabled(true);
    press(K::F1);
    EXPECT_NE(openPanel(t), nullptr);
    press(K::Back);
    ASSERT_EQ(openPanel(t), nullptr);
    press(K::Down);
    EXPECT_TRUE(keys().ringShown());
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

// The game sheet opened by F2 with its second row framed by the keys. Saved as keyboard-sheet.png.
TEST_F(KeyboardPicture, GameSheetWithARowFramed) {
    press(K::F2);
    ASSERT_NE(run->sheet(), nullptr);
    press(K::Down);
    press(K::Down);
    driver->stepSeconds(0.6f);
    EXPECT_EQ(run->sheet()->keyRow(), 1);
    EXPECT_TRUE(screenshot("keyboard-sheet.png"));
}

// ---- frames on demand and window sizes ----

class KeyboardFramesTest : public KeyboardTest {
  protected:
    void SetUp() override {}
    // The app in a picture of w x h pixels, dealt, laid as the sample table and at rest.
    void start(int w, int h) {
        launchDrawnAt(w, h);
        setTable(sampleTable());
        table()->timerRunning = false;
        driver->stepSeconds(0.5f);
    }
    unsigned long long drawn() const { return driver->view()->getDrawnFrames(); }
    // The ring's box on the picture, in pixels from the top left, its line included.
    eng::PixelRect ringPixels(const LayoutRect& r) const {
        const eng::View* view = driver->view();
        const float scale = view->getScale();
        const eng::Rect window = view->getWindowRect();
        const float out = TableKeyboard::kRingMargin + TableKeyboard::kRingWidth;
        const auto px = [scale](float v) { return static_cast<int>(std::floor(v * scale)); };
        const int x0 = px(r.x - out - window.getMinX()), y0 = px(window.getMaxY() - r.maxY() - out);
        const int x1 = px(r.maxX() + out - window.getMinX()) + 1, y1 = px(window.getMaxY() - r.y + out) + 1;
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The key's frame redrew only where the ring was and is now, and equals a whole frame.
    void pressAndExpectOnlyTheRingRedrawn(K key, const char* what) {
        const std::optional<LayoutRect> before = keys().ringRect();
        const unsigned long long frames = drawn();
        press(key);
        EXPECT_EQ(drawn() - frames, 1u) << what;
        std::vector<eng::PixelRect> boxes;
        for (const auto& r : {before, keys().ringRect()})
            if (r) boxes.push_back(ringPixels(*r));
        ASSERT_FALSE(driver->view()->getLastDamage().empty()) << what;
        for (const eng::PixelRect& d : driver->view()->getLastDamage()) {
            const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const eng::PixelRect& b) {
                constexpr int kSlack = 3;
                return d.x >= b.x - kSlack && d.y >= b.y - kSlack && d.x + d.w <= b.x + b.w + kSlack &&
                       d.y + d.h <= b.y + b.h + kSlack;
            });
            // Merged boxes may join both places: then within their bounds.
            int bx0 = boxes[0].x, by0 = boxes[0].y, bx1 = boxes[0].x + boxes[0].w,
                by1 = boxes[0].y + boxes[0].h;
            for (const eng::PixelRect& b : boxes) {
                bx0 = std::min(bx0, b.x);
                by0 = std::min(by0, b.y);
                bx1 = std::max(bx1, b.x + b.w);
                by1 = std::max(by1, b.y + b.h);
            }
            const bool withinBounds =
                d.x >= bx0 - 3 && d.y >= by0 - 3 && d.x + d.w <= bx1 + 3 && d.y + d.h <= by1 + 3;
            EXPECT_TRUE(inside || withinBounds)
                << what << ": redrew " << d.x << "," << d.y << " " << d.w << "x" << d.h;
        }
        int w = 0, h = 0;
        std::vector<uint32_t> partial, whole;
        ASSERT_TRUE(driver->capture(partial, w, h));
        driver->view()->invalidate();
        ASSERT_TRUE(driver->capture(whole, w, h));
        EXPECT_TRUE(partial == whole) << what << ": the parts drawn differ from a whole frame";
        const unsigned long long settled = drawn();
        driver->step(3);
        EXPECT_EQ(drawn(), settled) << what << ": drawn in one frame";
    }
};

TEST_F(KeyboardFramesTest, RingRedrawsOnlyWhereItChangesAndIsLeftAloneAtRest) {
    for (auto [w, h] : {std::pair{640, 1136}, {448, 795}, {1280, 720}, {448, 1000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        start(w, h);
        const unsigned long long still = drawn();
        driver->stepSeconds(1.0f);
        ASSERT_EQ(drawn(), still) << "a still table draws nothing";

        pressAndExpectOnlyTheRingRedrawn(K::Down, "the ring shown");
        pressAndExpectOnlyTheRingRedrawn(K::Right, "the ring moved");
        pressAndExpectOnlyTheRingRedrawn(K::Left, "the ring moved back");
        pressAndExpectOnlyTheRingRedrawn(K::Up, "the ring deeper");
        pressAndExpectOnlyTheRingRedrawn(K::Up, "the ring deeper still");
        pressAndExpectOnlyTheRingRedrawn(K::Up, "the ring on a foundation");

        const unsigned long long shown = drawn();
        driver->stepSeconds(1.0f);
        EXPECT_EQ(drawn(), shown) << "the ring at rest draws nothing";

        run->tapEmptyTable();
        driver->step();
        EXPECT_FALSE(keys().ringShown());
    }
}

// The ring on a run and on a run picked up, at a phone's size, a small window and a wide one. Saved as
// keyboard-ring-WxH.png and keyboard-held-WxH.png in the test's folder.
TEST_F(KeyboardFramesTest, RingPicturesAtEverySize) {
    for (auto [w, h] : {std::pair{640, 1136}, {448, 795}, {1280, 720}, {1920, 1080}, {448, 1000}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        start(w, h);
        walkTo(column(0), 3);
        driver->stepSeconds(0.3f);
        EXPECT_TRUE(screenshot("keyboard-ring-" + size + ".png"));
        press(K::Space);
        walkTo(column(2));
        driver->stepSeconds(0.3f);
        ASSERT_TRUE(focus().holding());
        EXPECT_TRUE(screenshot("keyboard-held-" + size + ".png"));
    }
}

// The first column and the top row lie close to the screen's edges: the ring runs along the edge there,
// its whole line seen, dark edge included, instead of passing out of sight.
TEST_F(KeyboardFramesTest, RingBesideTheScreenEdgeIsSeenWhole) {
    for (auto [w, h] : {std::pair{640, 1136}, {448, 795}, {448, 1000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        start(w, h);
        const float scale = driver->view()->getScale();
        const auto gold = [](uint32_t p) {
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            return r > 220 && g > 170 && g < 230 && b < 120;
        };
        // From the edge inwards along one line of pixels: the edge pixel is not gold, and the gold
        // that follows is as wide as the ring's line.
        const auto expectWholeLine = [&](const fctest::Frame& f, bool fromLeft, int at, const char* what) {
            const auto px = [&](int i) { return fromLeft ? f.at(i, at) : f.at(at, f.height - 1 - i); };
            EXPECT_FALSE(gold(px(0))) << what << ": the dark edge is outside the gold";
            int width = 0;
            for (int i = 0; i < 16; ++i)
                width += gold(px(i)) ? 1 : 0;
            EXPECT_GE(width, static_cast<int>(TableKeyboard::kRingWidth * scale) - 1) << what;
        };
        walkTo(column(0));
        ASSERT_TRUE(keys().ringRect().has_value());
        const LayoutRect run = *keys().ringRect();
        expectWholeLine(fctest::capture(*driver), true, static_cast<int>((run.y + run.height / 2) * scale),
                        "beside the first column");
        walkTo({PileRef::Foundation, 0});
        const LayoutRect slot = *keys().ringRect();
        expectWholeLine(fctest::capture(*driver), false, static_cast<int>((slot.x + slot.width / 2) * scale),
                        "above the first foundation");
    }
}

} // namespace
