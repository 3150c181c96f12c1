// The desktop's additions to play through the whole app, as a player uses them: redo after undo, the
// automatic moves home and their undo, the quick deals and the fast keys; and the phone without them.
#include "TableFixture.h"

#include "DesktopPlay.h"
#include "Solver.h"
#include "TableHint.h"
#include "TableKeyboard.h"

#include "BottomMenu.h"
#include "MenuItemSpritePro.h"

#include "Settings.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using K = eng::KeyCode;
using fctest::text;

// Hearts and spades home up to their fours, clubs up to its two. Column 0: the three of clubs under
// the ace of diamonds; column 1 the five of hearts; column 2 the two of diamonds; column 3 the nine
// of spades; free cell 0 the five of spades. Any move sends the ace, the two of diamonds and the three
// of clubs home, and nothing else.
TableState safeTable() {
    TableState s;
    s.foundations[0] = {card("Ah"), card("2h"), card("3h"), card("4h")};
    s.foundations[1] = {card("As"), card("2s"), card("3s"), card("4s")};
    s.foundations[2] = {card("Ac"), card("2c")};
    s.columns[0] = {card("Kd"), card("3c"), card("Ad")};
    s.columns[1] = {card("Qc"), card("5h")};
    s.columns[2] = {card("Jd"), card("2d")};
    s.columns[3] = {card("9s")};
    s.columns[4] = {card("Ks")};
    s.freeCells[0] = card("5s");
    return s;
}

class DesktopPlayTest : public TableTest {
  protected:
    // The desktop program switches these on; the library alone leaves them off.
    DesktopPlayTest() {
        DesktopPlay::setEnabled(true);
        TableKeyboard::setEnabled(true);
    }
    ~DesktopPlayTest() override {
        DesktopPlay::setEnabled(false);
        TableKeyboard::setEnabled(false);
    }

    // A key pressed and let go, then a frame.
    void press(K key) {
        driver->keyPress(key);
        driver->keyRelease(key);
        driver->step();
    }

    // Every card rests where the piles say.
    void expectCardsInPlace() {
        HelloWorld* t = table();
        for (int c = 0; c < 8; ++c)
            for (size_t r = 0; r < t->state.columns[c].size(); ++r)
                EXPECT_EQ(sprite(t->state.columns[c][r])->getPosition(),
                          t->laidPosition(c, static_cast<int>(r)))
                    << "column " << c << " row " << r;
        for (int f = 0; f < 4; ++f)
            for (int code : t->state.foundations[f])
                EXPECT_EQ(sprite(code)->getPosition(), t->foundationSlotPosition(f));
        for (int j = 0; j < 4; ++j) {
            if (t->state.freeCells[j] >= 0) {
                EXPECT_EQ(sprite(t->state.freeCells[j])->getPosition(), t->cellSlotPosition(j));
            }
        }
    }

    // Opens the settings sheet and chooses the row with this text.
    void chooseSetting(const std::string& rowText) {
        run->tapStatusButton(HelloWorld::kButtonSettings);
        ASSERT_NE(run->row(rowText), nullptr) << rowText;
        run->choose(run->row(rowText));
        driver->stepSeconds(0.5f);
    }
};

// ---- redo ----

TEST_F(DesktopPlayTest, RedoAfterUndoPlaysTheMovesAgainWithTheirFlightSoundScoreAndCount) {
    setTable(sampleTable());
    HelloWorld* t = table();
    tapCard(card("Ad")); // home: +10
    tapCard(card("7h")); // onto the eight of clubs
    const TableState after = t->state;
    ASSERT_EQ(t->scoreText, "10");
    ASSERT_EQ(t->movesText, "2");

    press(K::Undo);
    press(K::Undo);
    settle();
    EXPECT_EQ(t->state.columns, sampleTable().columns);
    EXPECT_EQ(t->scoreText, "0");
    EXPECT_EQ(t->movesText, "4");
    expectCardsInPlace();

    eng::AudioRecord::clear();
    press(K::Redo);
    EXPECT_EQ(t->state.foundations[0], std::vector<int>{card("Ad")});
    EXPECT_EQ(t->scoreText, "10");
    EXPECT_EQ(t->movesText, "5");
    EXPECT_TRUE(anyCardMoving()) << "the card flies as the move's own";
    settle();
    EXPECT_EQ(sounds("score1.wav"), 1) << "and chimes landing home";
    press(K::Redo);
    settle();
    EXPECT_EQ(t->state.columns, after.columns);
    EXPECT_EQ(t->state.foundations, after.foundations);
    EXPECT_EQ(t->state.history, after.history);
    EXPECT_EQ(t->scoreText, "10");
    EXPECT_EQ(t->movesText, "6");
    EXPECT_EQ(sounds("dropcard.wav"), 2);
    expectCardsInPlace();

    // Nothing left to redo.
    press(K::Redo);
    EXPECT_EQ(t->movesText, "6");
    EXPECT_EQ(sounds("error.wav"), 0);
}

TEST_F(DesktopPlayTest, ANewMoveClearsWhatCanBeRedone) {
    setTable(sampleTable());
    HelloWorld* t = table();
    tapCard(card("Ad"));
    tapCard(card("7h"));
    press(K::Undo);
    settle();
    ASSERT_TRUE(t->controller.canRedo());
    tapCard(card("5c")); // onto the six of diamonds
    EXPECT_FALSE(t->controller.canRedo());
    const std::string moves = t->movesText;
    press(K::Redo);
    settle();
    EXPECT_EQ(t->movesText, moves);
    EXPECT_EQ(t->state.columns[0].back(), card("7h")) << "the seven stays where the undo put it";
}

// ---- automatic moves ----

TEST_F(DesktopPlayTest, SafeCardsGoHomeAfterAMoveAndOneUndoTakesThemBackWithIt) {
    ASSERT_TRUE(table()->controller.options.autoMoves) << "on by default";
    setTable(safeTable());
    HelloWorld* t = table();
    t->setScoreText("100");
    tapCard(card("9s")); // to the first empty column
    EXPECT_EQ(t->state.foundations[3], (std::vector<int>{card("Ad"), card("2d")}));
    EXPECT_EQ(t->state.foundations[2], (std::vector<int>{card("Ac"), card("2c"), card("3c")}));
    EXPECT_EQ(t->state.columns[1].back(), card("5h")) << "not safe: the clubs are not up to their four";
    EXPECT_EQ(t->scoreText, "130");
    EXPECT_EQ(t->movesText, "4");
    // Each card chimes as it lands, one after another.
    EXPECT_EQ(sounds("flingcard1.wav"), 1);
    EXPECT_EQ(sounds("score1.wav"), 1);
    EXPECT_EQ(sounds("score2.wav"), 1);
    EXPECT_EQ(sounds("score3.wav"), 1);
    expectCardsInPlace();

    press(K::Undo);
    settle();
    EXPECT_EQ(t->state.columns, safeTable().columns);
    EXPECT_EQ(t->state.foundations, safeTable().foundations);
    EXPECT_TRUE(t->state.history.empty());
    EXPECT_EQ(t->scoreText, "95") << "their 30 points, and 5 for the undo";
    EXPECT_EQ(t->movesText, "5");
    expectCardsInPlace();
}

TEST_F(DesktopPlayTest, TheSettingsRowSwitchesAutomaticMovesAndIsRemembered) {
    setTable(safeTable());
    chooseSetting(text("Common_AutoMovesOn"));
    HelloWorld* t = table();
    EXPECT_FALSE(t->controller.options.autoMoves);
    EXPECT_EQ(toastText(), text("Common_AutoMovesOff"));
    EXPECT_FALSE(eng::Settings::getInstance()->getBoolForKey(DesktopPlay::kAutoMovesKey, true));
    EXPECT_FALSE(DesktopPlay::options().autoMoves) << "a new table reads it";
    ASSERT_TRUE(run->file("settings.kv").has_value());
    EXPECT_NE(run->file("settings.kv")->find(DesktopPlay::kAutoMovesKey), std::string::npos);

    tapCard(card("9s"));
    EXPECT_EQ(t->state.columns[0].back(), card("Ad")) << "off: the ace waits";
    EXPECT_EQ(t->movesText, "1");
    chooseSetting(text("Common_AutoMovesOff"));
    EXPECT_TRUE(t->controller.options.autoMoves);
}

// ---- quick deals ----

TEST_F(DesktopPlayTest, WithAnimationsOffANewDealIsPlayableAtOnce) {
    chooseSetting(text("Common_SpeedNormal"));
    EXPECT_EQ(table()->controller.options.speed, PlayOptions::Speed::Fast);
    chooseSetting(text("Common_SpeedFast"));
    EXPECT_EQ(table()->controller.options.speed, PlayOptions::Speed::Off);
    EXPECT_EQ(eng::Settings::getInstance()->getIntegerForKey(DesktopPlay::kSpeedKey, 0), 2);

    HelloWorld* t = table();
    const int before = global()->curGameCode;
    run->tapStatusButton(HelloWorld::kButtonGame);
    for (int i = 0; i < 60 && run->sheet() && run->sheet()->getNumberOfRunningActions() > 0; ++i)
        driver->step();
    const double chosen = driver->clock();
    // The tap that chooses: down, a frame, up, a frame.
    driver->tapNode(run->row(text("Common_NewEasy")));
    ASSERT_NE(global()->curGameCode, before) << "dealt in the frames of the choice";
    EXPECT_LE(driver->clock() - chosen, 0.1);
    EXPECT_EQ(run->sheet(), nullptr);
    EXPECT_FALSE(anyCardMoving());
    expectCardsInPlace();

    // The first frame after it: a tap on the bottom card of the first column moves it.
    const int bottom = t->state.columns[0].back();
    run->tapGrip(bottom);
    EXPECT_GE(t->state.history.size(), 1u);
    EXPECT_NE(t->state.columns[0].back(), bottom);
    EXPECT_FALSE(anyCardMoving()) << "it is in its place at once";
    expectCardsInPlace();
}

TEST_F(DesktopPlayTest, FastDealsLandInAThirdOfTheTime) {
    chooseSetting(text("Common_SpeedNormal"));
    ASSERT_EQ(table()->controller.options.speed, PlayOptions::Speed::Fast);
    run->tapStatusButton(HelloWorld::kButtonGame);
    for (int i = 0; i < 60 && run->sheet() && run->sheet()->getNumberOfRunningActions() > 0; ++i)
        driver->step();
    driver->tapNode(run->row(text("Common_NewEasy")));
    driver->stepSeconds(0.6f);
    EXPECT_TRUE(anyCardMoving());
    driver->stepSeconds(0.5f);
    EXPECT_FALSE(anyCardMoving()) << "about 1.0 s from the choice, against 3.0 s";
    expectCardsInPlace();
}

// ---- fast keys ----

// The key of a pile: columns 1 to 8, free cells a to d, the foundations h.
K keyOf(const PileRef& pile) {
    switch (pile.kind) {
    case PileRef::Column:
        return static_cast<K>(static_cast<int>(K::Num1) + pile.index);
    case PileRef::Cell:
        return static_cast<K>(static_cast<int>(K::A) + pile.index);
    default:
        return K::H;
    }
}

TEST_F(DesktopPlayTest, AWholeDealIsWonByTwoKeyMovesTypedAsTheSolversLine) {
    HelloWorld* t = table();
    // The line plays every card home itself.
    t->controller.options.autoMoves = false;
    const auto moves = solve(t->state);
    ASSERT_TRUE(moves.has_value());
    int presses = 0, partial = 0, escapes = 0, ringKeys = 0;
    const auto key = [&](K k) {
        press(k);
        ++presses;
    };
    for (size_t i = 0; i < moves->size(); ++i) {
        if (run->sheet()) {
            // The offer to finish by itself, declined.
            key(K::Back);
            ++escapes;
            driver->stepSeconds(0.5f);
        }
        const SolverMove& move = (*moves)[i];
        const PileRef from = move.source == SolverMove::FromCell ? PileRef{PileRef::Cell, move.index}
                                                                 : PileRef{PileRef::Column, move.index};
        const size_t before = t->state.history.size();
        const bool ontoEmpty = move.to.kind == PileRef::Column && t->state.columns[move.to.index].empty();
        const int whole = from.kind == PileRef::Column ? KeyboardFocus::runLength(t->state, from.index) : 1;
        const int most = ontoEmpty
                             ? std::min(whole, t->state.howManyCardsCanMoveInOnceSuperMove(move.to.index))
                             : move.count;
        if (move.count != most) {
            // Fewer cards than fit onto an empty column: the ring says how many (the source key twice
            // leaves the ring there, covering one card).
            ++partial;
            ringKeys += move.count + 1;
            key(keyOf(from));
            key(keyOf(from));
            for (int n = 1; n < move.count; ++n)
                key(K::Up);
            key(K::Space);
        } else {
            key(keyOf(from));
        }
        key(keyOf(move.to));
        ASSERT_EQ(t->state.history.size(), before + 1) << "move " << i << ": " << move.notation();
    }
    EXPECT_EQ(t->state.foundationCardCount(), 52);
    EXPECT_EQ(sounds("error.wav"), 0);
    // Two keys a move, but for the few that take part of a run onto an empty column.
    EXPECT_EQ(presses, static_cast<int>(moves->size()) * 2 + escapes + ringKeys);
    EXPECT_LE(partial * 10, static_cast<int>(moves->size()));
    std::printf("%zu moves in %d key presses (%d with the ring for part of a run)\n", moves->size(), presses,
                partial);

    // The win: a key passes the tap to continue to the win screen.
    driver->step();
    ASSERT_EQ(t->gameState, HelloWorld::kStateWon);
    driver->stepSeconds(6.5f);
    ASSERT_NE(t->effectLayer->getChildByTag(HelloWorld::kTapToContinueTag), nullptr);
    press(K::Enter);
    EXPECT_TRUE(t->winLayerShown) << "Enter opens the win screen";
}

TEST_F(DesktopPlayTest, PileKeysPickUpSendAndCancel) {
    setTable(sampleTable());
    HelloWorld* t = table();
    t->controller.options.autoMoves = false;
    // "4h": the ace of diamonds home.
    press(K::Num4);
    EXPECT_EQ(t->selection, std::vector<int>{card("Ad")});
    EXPECT_TRUE(t->keyboard.ringShown()) << "the ring shows the picked cards at once";
    press(K::H);
    EXPECT_EQ(t->state.foundations[0], std::vector<int>{card("Ad")});
    EXPECT_EQ(t->scoreText, "10");
    driver->keyPress(K::H);
    driver->keyRelease(K::H);
    driver->step();
    EXPECT_EQ(toastText(), "") << "its letting go asks for no hint";
    settle();

    // "13": the whole run 9h 8s 7h onto the ten of spades.
    press(K::Num1);
    EXPECT_EQ(t->selection.size(), 3u) << "the whole run is picked up";
    press(K::Num3);
    EXPECT_EQ(t->state.columns[2], (std::vector<int>{card("Ts"), card("9h"), card("8s"), card("7h")}));
    settle();

    // "3" then "3" again: nothing moves.
    press(K::Num3);
    ASSERT_EQ(t->selection.size(), 4u) << "the ten heads the run now";
    press(K::Num3);
    EXPECT_TRUE(t->selection.empty());
    EXPECT_FALSE(t->keyboard.focus().holding());
    settle();
    EXPECT_EQ(t->state.history.size(), 2u);

    // "32": the part that fits the eight of clubs, the seven, goes; the rest stays.
    press(K::Num3);
    press(K::Num2);
    EXPECT_EQ(t->state.columns[1], (std::vector<int>{card("8c"), card("7h")}));
    EXPECT_EQ(t->state.columns[2], (std::vector<int>{card("Ts"), card("9h"), card("8s")}));
    settle();
    expectCardsInPlace();

    // "ab", "b8" onto the six of diamonds, then "85" refused: a five on a king.
    press(K::A);
    press(K::B);
    EXPECT_EQ(t->state.freeCells[1], card("5c"));
    press(K::B);
    press(K::Num8);
    EXPECT_EQ(t->state.columns[7].back(), card("5c"));
    press(K::Num8);
    press(K::Num5);
    EXPECT_EQ(sounds("error.wav"), 1) << "a five on a king";
    EXPECT_EQ(t->state.columns[7].back(), card("5c"));
    settle();
    expectCardsInPlace();
}

TEST_F(DesktopPlayTest, HMovesTheRingToTheHintedCardsAndEnterPlaysThem) {
    TableHint::setEnabled(true);
    HelloWorld* t = table(); // the deal of the first start
    t->controller.options.autoMoves = false;
    driver->keyPress(K::H);
    driver->keyRelease(K::H);
    for (int i = 0; i < 600 && !t->hint.shown(); ++i)
        driver->step();
    ASSERT_TRUE(t->hint.shown().has_value());
    driver->step();
    const SolverMove move = *t->hint.shown();
    const PileRef from = move.source == SolverMove::FromCell ? PileRef{PileRef::Cell, move.index}
                                                             : PileRef{PileRef::Column, move.index};
    EXPECT_EQ(t->keyboard.focus().pile(), from);
    EXPECT_EQ(t->keyboard.focus().depth(), move.count);
    EXPECT_TRUE(t->keyboard.ringShown());
    TableState expected = t->state;
    ASSERT_TRUE(expected.applyMove(move.code, move.to).moved);
    press(K::Enter);
    EXPECT_EQ(t->state.columns, expected.columns) << "the hinted move is made";
    EXPECT_EQ(t->state.freeCells, expected.freeCells);
    EXPECT_EQ(t->state.foundations, expected.foundations);
    TableHint::setEnabled(false);
}

// ---- pictures ----

class DesktopPlayPicture : public DesktopPlayTest {
  protected:
    void SetUp() override {
        rendering = true;
        DesktopPlayTest::SetUp();
    }
};

// The settings sheet with the desktop's rows of play. Saved as desktop-settings.png in the test's
// folder; with FREECELL_UPDATE_DOCS set, also under docs/.
TEST_F(DesktopPlayPicture, SettingsSheetWithTheRowsOfPlay) {
    run->tapStatusButton(HelloWorld::kButtonSettings);
    driver->stepSeconds(0.6f);
    ASSERT_NE(run->row(text("Common_AutoMovesOn")), nullptr);
    ASSERT_NE(run->row(text("Common_SpeedNormal")), nullptr);
    EXPECT_TRUE(screenshot("desktop-settings.png"));
}

// ---- the phone: none of it ----

class PhoneTableTest : public TableTest {};

TEST_F(PhoneTableTest, TheLibraryAloneHasNoRedoNoAutomaticMovesAndNoSettingsOfPlay) {
    setTable(safeTable());
    HelloWorld* t = table();
    EXPECT_FALSE(t->controller.options.redo);
    EXPECT_FALSE(t->controller.options.autoMoves);
    EXPECT_EQ(t->controller.options.speed, PlayOptions::Speed::Normal);
    tapCard(card("9s"));
    EXPECT_EQ(t->state.columns[0].back(), card("Ad")) << "no automatic move";
    driver->keyPress(K::Undo);
    driver->keyRelease(K::Undo);
    driver->step();
    settle();
    EXPECT_EQ(t->state.columns[3].back(), card("9s"));
    driver->keyPress(K::Redo);
    driver->keyRelease(K::Redo);
    driver->step();
    settle();
    EXPECT_EQ(t->state.columns[3].back(), card("9s")) << "no redo";
    EXPECT_EQ(t->movesText, "2");

    run->tapStatusButton(HelloWorld::kButtonSettings);
    EXPECT_EQ(run->row(text("Common_AutoMovesOn")), nullptr);
    EXPECT_EQ(run->row(text("Common_SpeedNormal")), nullptr);
}

} // namespace
