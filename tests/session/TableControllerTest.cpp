// The table's controller alone: inputs into moves, their outcomes (flights, sounds, counts, the offer,
// the win), undo, the auto-complete step and the squeezed columns' places.
#include "TableController.h"
#include "TableBuilder.h"

#include <gtest/gtest.h>

namespace {

constexpr float kWidth = 640, kHeight = 1136, kCardWidth = 72, kCardHeight = 100;

// A table with a game in play on the given piles.
TableController playing(const TableState& piles) {
    TableController t;
    t.layout = TableLayout(kWidth, kHeight, kCardWidth, kCardHeight);
    t.state = piles;
    t.session.startDeal();
    t.session.scoreText = "0";
    t.session.movesText = "0";
    return t;
}

// Column 0: the king of clubs over the run 9h 8s 7h; column 1 the eight of clubs, column 2 the ten of
// spades, column 3 the ace of diamonds on a five; free cell 0 the five of clubs.
TableState sample() {
    TableState s;
    s.columns[0] = cards({"Kc", "9h", "8s", "7h"});
    s.columns[1] = cards({"8c"});
    s.columns[2] = cards({"Ts"});
    s.columns[3] = cards({"5d", "Ad"});
    s.columns[4] = cards({"Kd"});
    s.columns[5] = cards({"Kh"});
    s.columns[6] = cards({"Ks"});
    s.columns[7] = cards({"6d"});
    s.freeCells[0] = card("5c");
    return s;
}

TableOutcome tap(TableController& t, int code) {
    t.pickUp(code);
    return t.execute(t.interpret(PlayInput::tap()));
}

PileRef column(int i) {
    return {PileRef::Column, i};
}

TEST(TableController, ATapSendsTheCardAndSaysWhatChanged) {
    TableController t = playing(sample());
    const TableOutcome out = tap(t, card("Ad"));
    EXPECT_TRUE(out.moved);
    EXPECT_EQ(t.state.foundations[0], cards({"Ad"}));
    ASSERT_EQ(out.flights.size(), 1u);
    EXPECT_EQ(out.flights[0],
              (CardFlight{card("Ad"), t.layout.foundationSlotPosition(0), CardFlight::Carried, false, true}));
    EXPECT_EQ(out.sounds, (std::vector<SoundCue>{{"flingcard1.wav", 0.8f}}));
    EXPECT_TRUE(out.scoreChanged);
    EXPECT_TRUE(out.movesChanged);
    EXPECT_EQ(t.session.scoreText, "10");
    EXPECT_EQ(t.session.movesText, "1");
    EXPECT_FALSE(out.offer);
    EXPECT_FALSE(out.won);
    EXPECT_TRUE(t.carried.empty());
    EXPECT_EQ(t.state.history.size(), 1u);
}

TEST(TableController, ARunLandsRowByRowAndARefusedMoveFliesHome) {
    TableController t = playing(sample());
    // The run 8s 7h from column 0, sent to a free cell, which takes one card only: refused.
    ASSERT_EQ(t.pickUp(card("8s")), cards({"8s", "7h"}));
    TableMove move = t.interpret(PlayInput::tap());
    EXPECT_EQ(move.kind, TableMove::Carry);
    move.to = {PileRef::Cell, 1};
    TableOutcome out = t.execute(move);
    EXPECT_FALSE(out.moved) << "a free cell takes one card";
    EXPECT_EQ(out.sounds, (std::vector<SoundCue>{{"error.wav", 0.18f}}));
    ASSERT_EQ(out.flights.size(), 2u);
    EXPECT_EQ(out.flights[0].to, t.layout.laidPosition(0, 2));
    EXPECT_EQ(out.flights[1].to, t.layout.laidPosition(0, 3));
    EXPECT_FALSE(out.flights[0].toFoundation);
    EXPECT_EQ(t.session.movesText, "0");
    EXPECT_TRUE(t.carried.empty());

    // The nine of hearts and its run onto the ten of spades, dropped there.
    t.pickUp(card("9h"));
    const LayoutPoint ten = t.layout.laidPosition(2, 0);
    std::array<std::optional<LayoutRect>, 8> tops;
    for (int c = 0; c < 8; ++c)
        if (!t.state.columns[c].empty()) {
            const LayoutPoint top = t.columnPlace(c, static_cast<int>(t.state.columns[c].size()) - 1);
            tops[c] = LayoutRect{top.x, top.y - kCardHeight, kCardWidth, kCardHeight};
        }
    move = t.interpret(PlayInput::drop({ten.x, ten.y - kCardHeight - 20, kCardWidth, kCardHeight}, kCardWidth,
                                       kCardHeight, tops));
    EXPECT_EQ(move.to, column(2));
    EXPECT_EQ(move.sound, "dropcard.wav");
    out = t.execute(move);
    ASSERT_TRUE(out.moved);
    EXPECT_EQ(t.state.columns[2], cards({"Ts", "9h", "8s", "7h"}));
    ASSERT_EQ(out.flights.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out.flights[i].to, t.layout.laidPosition(2, i + 1)) << i;
    EXPECT_EQ(out.sounds, (std::vector<SoundCue>{{"dropcard.wav", 0.8f}}));
    EXPECT_EQ(t.session.movesText, "1");
    EXPECT_EQ(t.session.scoreText, "0");
}

TEST(TableController, KeysExplainARunOverTheLimit) {
    TableState s = sample();
    fillCellsExcept(s, {});
    s.columns[1].clear(); // an empty column: the limit of a run onto the ten of spades is 2
    TableController t = playing(s);
    ASSERT_TRUE(t.pickUpRun(card("9h"), 3));
    const TableMove move = t.interpret(PlayInput::put(column(2)));
    EXPECT_TRUE(move.overLimit);
    const TableOutcome out = t.execute(move);
    EXPECT_TRUE(out.explainLimit);
    EXPECT_FALSE(out.moved);
    EXPECT_FALSE(t.pickUpRun(card("9h"), 2)) << "the run is three cards";
    EXPECT_TRUE(t.carried.empty());
}

TEST(TableController, SqueezedColumnsPlaceTheirCardsAndFollowMoves) {
    TableState s = sample();
    s.columns[0] = cards({"Kc", "2d", "Jc", "9h", "8s", "7h"});
    TableController t = playing(s);
    // A tap on the covered two squeezes rows 1 to 3 (down to the head of the run).
    TableOutcome out = t.squeezeOrSpread(0, 1);
    EXPECT_EQ(t.squeezed[0], 3);
    ASSERT_EQ(out.flights.size(), 5u);
    const float top = t.layout.laidPosition(0, 0).y;
    const float rows[] = {top - 22, top - 44, top - 66, top - 116, top - 166};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(out.flights[i].to.y, rows[i]) << i;
        EXPECT_EQ(out.flights[i].style, CardFlight::Slid);
        EXPECT_EQ(t.columnPlace(0, i + 1).y, rows[i]);
    }
    EXPECT_EQ(t.placeOf(card("7h"))->y, rows[4]);

    // The seven to free cell 1, and back by undo onto the squeezed column.
    t.pickUp(card("7h"));
    TableMove move = t.interpret(PlayInput::tap());
    move.to = {PileRef::Cell, 1};
    ASSERT_TRUE(t.execute(move).moved);
    EXPECT_EQ(t.landingOn(column(0)).y, rows[4]);
    out = t.execute(t.interpret(PlayInput::undo()));
    ASSERT_EQ(out.flights.size(), 1u);
    EXPECT_EQ(out.flights[0],
              (CardFlight{
                  card("7h"), {t.layout.laidPosition(0, 0).x, rows[4]}, CardFlight::Returned, true, false}));
    t.session.undoGuard = false;

    // Cards leaving a squeezed column keep the squeeze over what is left.
    t.state.columns[0].resize(2);
    t.pickUp(card("2d"));
    move = t.interpret(PlayInput::tap());
    move.to = {PileRef::Cell, 2};
    ASSERT_TRUE(t.execute(move).moved);
    EXPECT_EQ(t.squeezed[0], 0) << "one card left";
    EXPECT_EQ(t.landingOn(column(0)), t.layout.laidPosition(0, 1));

    // Spread again: every row a full step apart.
    t.state.columns[0] = cards({"Kc", "2d", "Jc", "9h"});
    t.squeezeOrSpread(0, 1);
    ASSERT_GT(t.squeezed[0], 0);
    out = t.squeezeOrSpread(0, 2);
    EXPECT_EQ(t.squeezed[0], 0);
    ASSERT_EQ(out.flights.size(), 3u);
    EXPECT_EQ(out.flights[2].to.y, top - 150);
    t.clear();
    EXPECT_EQ(t.squeezed[0], 0);
}

TEST(TableController, UndoTakesTheMoveBackOncePerFrameAndNotWhileCarrying) {
    TableController t = playing(sample());
    ASSERT_TRUE(tap(t, card("Ad")).moved);
    t.pickUp(card("7h"));
    EXPECT_FALSE(t.execute(t.interpret(PlayInput::undo())).moved) << "cards are carried";
    t.putBack();

    TableOutcome out = t.execute(t.interpret(PlayInput::undo()));
    EXPECT_TRUE(out.moved);
    EXPECT_EQ(out.sounds, (std::vector<SoundCue>{{"undo.wav", 0.8f}}));
    ASSERT_EQ(out.flights.size(), 1u);
    EXPECT_EQ(out.flights[0].to, t.layout.laidPosition(3, 1));
    EXPECT_EQ(t.state.columns[3], cards({"5d", "Ad"}));
    EXPECT_EQ(t.session.scoreText, "0") << "costs, never below zero";
    EXPECT_EQ(t.session.movesText, "2");
    EXPECT_TRUE(out.buttonsChanged);
    EXPECT_TRUE(t.execute(t.interpret(PlayInput::undo())).sounds.empty()) << "nothing left, and one a frame";
}

TEST(TableController, AutoStepsPlayTheCardsHomeUntilTheWin) {
    TableState s = homeUpTo(12, 12, 12, 12);
    s.columns[0] = cards({"Kc"});
    s.foundations[1].pop_back(); // the queen of diamonds
    s.columns[1] = cards({"Kd", "Qd"});
    s.freeCells[2] = card("Kh");
    s.columns[5] = cards({"Ks"});
    TableController t = playing(s);
    EXPECT_TRUE(t.execute(t.interpret(PlayInput::autoStep())).flights.empty()) << "not auto-completing";
    ASSERT_TRUE(t.session.startAutoComplete());
    std::vector<int> played;
    for (int i = 0; i < 10; ++i) {
        const TableOutcome out = t.execute(t.interpret(PlayInput::autoStep()));
        if (!out.moved) {
            EXPECT_TRUE(out.won);
            break;
        }
        ASSERT_EQ(out.flights.size(), 1u);
        EXPECT_TRUE(out.flights[0].toFoundation);
        EXPECT_TRUE(out.flights[0].lift);
        EXPECT_TRUE(out.sounds.empty()) << "the chime comes with the landing";
        played.push_back(out.flights[0].code);
    }
    EXPECT_EQ(played.size(), 5u);
    EXPECT_TRUE(t.state.isWon());
    EXPECT_EQ(t.session.movesText, "5");
    EXPECT_EQ(t.session.scoreText, "50");
    EXPECT_TRUE(t.state.history.empty()) << "not recorded";
    EXPECT_EQ(t.session.gameState, GameSession::kStateAutoCompleting) << "the frame step declares the win";
}

TEST(TableController, TheOrderingMoveOffersToFinishOnce) {
    TableState s;
    s.columns[0] = cards({"Kd", "Qs"});
    s.columns[1] = cards({"Jh"});
    TableController t = playing(s);
    t.pickUp(card("Jh"));
    const TableOutcome out = t.execute(t.interpret(PlayInput::tap()));
    ASSERT_TRUE(out.moved);
    EXPECT_TRUE(out.offer);
    t.pickUp(card("Jh"));
    EXPECT_FALSE(t.execute(t.interpret(PlayInput::tap())).offer);
}

} // namespace

namespace {

TEST(TableController, LandingsChimeOneHigherEachUntilTheComboLapses) {
    TableController t = playing(sample());
    EXPECT_EQ(t.landed().sounds, (std::vector<SoundCue>{{"score1.wav", 0.8f}}));
    EXPECT_EQ(t.landed().sounds, (std::vector<SoundCue>{{"score2.wav", 0.8f}}));
    t.session.step(20.0f);
    EXPECT_EQ(t.landed().sounds, (std::vector<SoundCue>{{"score1.wav", 0.8f}})) << "a pause starts again";
}

} // namespace

namespace {

TEST(TableController, FramesRunTheClockAndFindTheWin) {
    TableState s = homeUpTo(13, 13, 13, 13);
    const int last = s.foundations[3].back();
    s.foundations[3].pop_back();
    s.columns[2] = {last};
    TableController t = playing(s);
    TableOutcome out = t.step(0.5f);
    EXPECT_FALSE(out.clockChanged) << "the clock waits for the first touch";
    EXPECT_FALSE(out.won);
    t.session.timerRunning = true;
    out = t.step(0.5f);
    EXPECT_TRUE(out.clockChanged);
    EXPECT_EQ(t.session.elapsedSeconds, 0.5f);

    t.pickUp(last);
    ASSERT_TRUE(t.execute(t.interpret(PlayInput::tap())).won);
    EXPECT_TRUE(t.step(1.0f / 60).won);
    EXPECT_EQ(t.session.gameState, GameSession::kStatePlaying) << "still in play until marked";
    t.session.markWon();
    out = t.step(1.0f);
    EXPECT_FALSE(out.won) << "once";
    EXPECT_FALSE(out.clockChanged) << "the clock stops with the win";
}

} // namespace

namespace {

// ---- the desktop's additions: redo, automatic moves home, the part of a run that a key sends ----

TableController withOptions(const TableState& piles, bool redo, bool autoMoves) {
    TableController t = playing(piles);
    t.options.redo = redo;
    t.options.autoMoves = autoMoves;
    return t;
}

TableOutcome undoNow(TableController& t) {
    TableOutcome out = t.execute(t.interpret(PlayInput::undo()));
    t.session.undoGuard = false; // the next frame
    return out;
}

TableOutcome redoNow(TableController& t) {
    TableOutcome out = t.execute(t.interpret(PlayInput::redo()));
    t.session.undoGuard = false;
    return out;
}

TEST(TableController, RedoMakesTheUndoneMovesAgainAsTheMovesThemselves) {
    TableController t = withOptions(sample(), true, false);
    ASSERT_TRUE(tap(t, card("Ad")).moved); // to foundation 0: +10
    ASSERT_TRUE(tap(t, card("7h")).moved); // onto the eight of clubs
    const TableState after = t.state;
    ASSERT_EQ(t.session.scoreText, "10");
    ASSERT_EQ(t.session.movesText, "2");

    undoNow(t);
    undoNow(t);
    EXPECT_EQ(t.state.columns, sample().columns);
    EXPECT_EQ(t.session.scoreText, "0") << "-5, then -15, never below 0";
    EXPECT_EQ(t.session.movesText, "4");
    ASSERT_TRUE(t.canRedo());

    // The first redo is the move undone last: the ace, with its flight, sound, points and count.
    TableOutcome out = redoNow(t);
    ASSERT_TRUE(out.moved);
    EXPECT_EQ(t.state.foundations[0], cards({"Ad"}));
    ASSERT_EQ(out.flights.size(), 1u);
    EXPECT_EQ(out.flights[0],
              (CardFlight{card("Ad"), t.layout.foundationSlotPosition(0), CardFlight::Carried, false, true}));
    EXPECT_EQ(out.sounds, (std::vector<SoundCue>{{"dropcard.wav", 0.8f}}));
    EXPECT_EQ(t.session.scoreText, "10");
    EXPECT_EQ(t.session.movesText, "5");

    out = redoNow(t);
    ASSERT_TRUE(out.moved);
    EXPECT_EQ(t.state.foundations, after.foundations);
    EXPECT_EQ(t.state.columns, after.columns);
    EXPECT_EQ(t.state.history, after.history);
    EXPECT_EQ(t.session.movesText, "6");
    EXPECT_FALSE(t.canRedo());
    EXPECT_FALSE(redoNow(t).moved) << "nothing left to redo";
}

TEST(TableController, ANewMoveClearsWhatCanBeRedoneAndRedoWaitsItsTurn) {
    TableController t = withOptions(sample(), true, false);
    ASSERT_TRUE(tap(t, card("Ad")).moved);
    ASSERT_TRUE(tap(t, card("7h")).moved);
    undoNow(t);
    ASSERT_TRUE(t.canRedo());

    // Not while cards are carried, and at most one undo or redo a frame.
    t.pickUp(card("8s"));
    EXPECT_FALSE(t.execute(t.interpret(PlayInput::redo())).moved);
    t.putBack();
    t.execute(t.interpret(PlayInput::undo()));
    EXPECT_FALSE(t.execute(t.interpret(PlayInput::redo())).moved) << "the undo had this frame";
    t.session.undoGuard = false;

    // A move of the player's own: nothing can be redone any more.
    ASSERT_TRUE(tap(t, card("5c")).moved);
    EXPECT_FALSE(t.canRedo());
    EXPECT_FALSE(redoNow(t).moved);

    // A move refused leaves the list as it was; a new deal empties it.
    undoNow(t);
    ASSERT_TRUE(t.canRedo());
    t.pickUp(card("7h"));
    TableMove refused = t.interpret(PlayInput::tap());
    refused.to = {PileRef::Foundation, 1};
    EXPECT_FALSE(t.execute(refused).moved);
    EXPECT_TRUE(t.canRedo());
    t.clear();
    EXPECT_FALSE(t.canRedo());
}

TEST(TableController, WithoutTheDesktopsRedoUndoKeepsNothingToRedo) {
    TableController t = withOptions(sample(), false, false);
    ASSERT_TRUE(tap(t, card("Ad")).moved);
    undoNow(t);
    EXPECT_FALSE(t.canRedo());
    EXPECT_FALSE(redoNow(t).moved);
    EXPECT_TRUE(t.state.foundations[0].empty());
    EXPECT_EQ(t.session.movesText, "2");
}

// Hearts and spades home up to their fours, clubs up to its two. Column 0: the three of clubs under
// the ace of diamonds; column 1 the five of hearts (the black fours are not both home); column 2 the
// two of diamonds; column 3 the nine of spades; free cell 0 the five of spades.
TableState safeSample() {
    TableState s;
    s.foundations[0] = cards({"Ah", "2h", "3h", "4h"});
    s.foundations[1] = cards({"As", "2s", "3s", "4s"});
    s.foundations[2] = cards({"Ac", "2c"});
    s.columns[0] = cards({"Kd", "3c", "Ad"});
    s.columns[1] = cards({"Qc", "5h"});
    s.columns[2] = cards({"Jd", "2d"});
    s.columns[3] = cards({"9s"});
    s.columns[4] = cards({"Ks"});
    s.freeCells[0] = card("5s");
    return s;
}

TEST(TableController, TheSafeRuleSendsOnlyCardsNoColumnCanStillNeed) {
    TableState s = safeSample();
    EXPECT_TRUE(s.isSafeHome(card("Ad"))) << "an ace";
    EXPECT_FALSE(s.isSafeHome(card("2d"))) << "its ace is not home";
    EXPECT_FALSE(s.isSafeHome(card("3c"))) << "the diamonds are not up to their two";
    EXPECT_FALSE(s.isSafeHome(card("5h"))) << "the clubs are not up to their four";
    EXPECT_FALSE(s.isSafeHome(card("5s"))) << "the diamonds are not up to their four";
    EXPECT_FALSE(s.isSafeHome(card("9s"))) << "no foundation takes it";
    s.foundations[3] = cards({"Ad"});
    s.columns[0].pop_back();
    EXPECT_TRUE(s.isSafeHome(card("2d"))) << "a two once its ace is home";
    EXPECT_EQ(s.safeHomePick()->code, card("2d"));
    s.foundations[3].push_back(card("2d"));
    s.columns[2].pop_back();
    EXPECT_TRUE(s.isSafeHome(card("3c"))) << "both red twos are home";
    EXPECT_EQ(s.safeHomePick()->code, card("3c"));
}

TEST(TableController, AutomaticMovesFollowAMoveAndGoBackWithItInOneUndo) {
    TableController t = withOptions(safeSample(), true, true);
    t.session.scoreText = "100";
    ASSERT_TRUE(t.pickUpRun(card("9s"), 1));
    TableOutcome out = t.execute(t.interpret(PlayInput::put({PileRef::Cell, 1})));
    ASSERT_TRUE(out.moved);
    // The ace, then the two it frees, then the three of clubs both red twos free.
    EXPECT_EQ(t.state.foundations[3], cards({"Ad", "2d"}));
    EXPECT_EQ(t.state.foundations[2], cards({"Ac", "2c", "3c"}));
    EXPECT_EQ(t.state.columns[1], cards({"Qc", "5h"})) << "the five of hearts may still be needed";
    EXPECT_EQ(t.state.freeCells[0], card("5s"));
    ASSERT_EQ(out.flights.size(), 4u);
    const int homed[] = {card("Ad"), card("2d"), card("3c")};
    const int onto[] = {3, 3, 2};
    for (int i = 0; i < 3; ++i) {
        const CardFlight& f = out.flights[static_cast<size_t>(i) + 1];
        EXPECT_EQ(f.code, homed[i]);
        EXPECT_EQ(f.to, t.layout.foundationSlotPosition(onto[i]));
        EXPECT_TRUE(f.toFoundation) << "it chimes and sparkles when it lands";
        EXPECT_TRUE(f.lift);
        EXPECT_FLOAT_EQ(f.delay, TableController::kAutoMoveGap * static_cast<float>(i + 1));
    }
    EXPECT_EQ(out.sounds, (std::vector<SoundCue>{{"dropcard.wav", 0.8f}})) << "the landings chime";
    EXPECT_EQ(t.session.scoreText, "130");
    EXPECT_EQ(t.session.movesText, "4");
    EXPECT_EQ(t.state.history.size(), 4u);

    // One undo takes them all back: the points of the three cards, and 5 for the undo.
    out = undoNow(t);
    EXPECT_EQ(t.state.foundations, safeSample().foundations);
    EXPECT_EQ(t.state.columns, safeSample().columns);
    EXPECT_EQ(t.state.freeCells, safeSample().freeCells);
    EXPECT_TRUE(t.state.history.empty());
    EXPECT_EQ(out.flights.size(), 4u);
    EXPECT_EQ(out.sounds, (std::vector<SoundCue>{{"undo.wav", 0.8f}}));
    EXPECT_EQ(t.session.scoreText, "95");
    EXPECT_EQ(t.session.movesText, "5") << "one undo, one move";

    // The redo makes the move again, and the automatic moves come again after it.
    out = redoNow(t);
    ASSERT_TRUE(out.moved);
    EXPECT_EQ(out.flights.size(), 4u);
    EXPECT_EQ(t.state.foundations[2], cards({"Ac", "2c", "3c"}));
    EXPECT_EQ(t.session.scoreText, "125");
    EXPECT_EQ(t.session.movesText, "9");
}

TEST(TableController, ACardTheAutomaticMovesTakeOnFromWhereThePlayerPutItComesBackToItsStart) {
    TableState s = safeSample();
    s.foundations[3] = cards({"Ad"});
    s.columns[0].pop_back();
    TableController t = withOptions(s, true, true);
    // The two of diamonds to a free cell: from there it goes home, and the three of clubs after it.
    ASSERT_TRUE(t.pickUpRun(card("2d"), 1));
    TableOutcome out = t.execute(t.interpret(PlayInput::put({PileRef::Cell, 1})));
    ASSERT_TRUE(out.moved);
    EXPECT_EQ(t.state.foundations[3], cards({"Ad", "2d"}));
    EXPECT_EQ(t.state.foundations[2], cards({"Ac", "2c", "3c"}));
    EXPECT_EQ(t.state.freeCells[1], kNoCard);
    ASSERT_EQ(out.flights.size(), 3u);
    EXPECT_EQ(out.flights[1].code, card("2d")) << "it flies on from the free cell";

    undoNow(t);
    EXPECT_EQ(t.state.columns, s.columns);
    EXPECT_EQ(t.state.foundations, s.foundations);
    EXPECT_EQ(t.state.freeCells, s.freeCells);
    // And the redo makes the move to the free cell again, the automatic moves after it.
    ASSERT_TRUE(redoNow(t).moved);
    EXPECT_EQ(t.state.foundations[2], cards({"Ac", "2c", "3c"}));
    EXPECT_EQ(t.state.freeCells[1], kNoCard);
}

TEST(TableController, ARestoredHistoryIsUndoneOneRecordAtATime) {
    // A history the controller did not make (a saved game): every record is the player's.
    TableController t = withOptions(safeSample(), false, true);
    ASSERT_TRUE(t.pickUpRun(card("9s"), 1));
    ASSERT_TRUE(t.execute(t.interpret(PlayInput::put({PileRef::Cell, 1}))).moved);
    TableController restored = withOptions(t.state, false, true);
    undoNow(restored);
    EXPECT_EQ(restored.state.history.size(), 3u) << "one record a time";
    EXPECT_EQ(restored.state.foundations[2], cards({"Ac", "2c"}));
}

TEST(TableController, WithoutAutomaticMovesTheSafeCardsWait) {
    TableController t = withOptions(safeSample(), false, false);
    ASSERT_TRUE(t.pickUpRun(card("9s"), 1));
    const TableOutcome out = t.execute(t.interpret(PlayInput::put({PileRef::Cell, 1})));
    ASSERT_TRUE(out.moved);
    EXPECT_EQ(out.flights.size(), 1u);
    EXPECT_EQ(t.state.columns[0], cards({"Kd", "3c", "Ad"}));
    EXPECT_EQ(t.state.history.size(), 1u);
}

TEST(TableController, AKeySendsThePartOfTheCarriedRunThatFits) {
    TableState s = sample();
    s.freeCells[0] = kNoCard;
    s.freeCells[1] = card("Qh");
    s.freeCells[2] = card("Qd");
    s.freeCells[3] = card("Qs");
    s.columns[4].clear(); // empty: with one free cell and no other empty column, two cards go there
    TableController t = playing(s);
    struct Case {
        PileRef to;
        std::vector<int> part;
    };
    const Case table[] = {
        {column(1), cards({"7h"})},             // onto the eight of clubs
        {column(2), cards({"9h", "8s", "7h"})}, // onto the ten of spades
        {column(4), cards({"8s", "7h"})},       // the longest run the limit allows
        {{PileRef::Cell, 0}, cards({"7h"})},
        {{PileRef::Foundation, 0}, cards({"7h"})},
        {column(5), cards({"9h", "8s", "7h"})}, // nothing fits the king of hearts: refused as a whole
    };
    for (const Case& c : table) {
        ASSERT_TRUE(t.pickUpRun(card("9h"), 3));
        EXPECT_EQ(t.fittingPart(c.to), c.part) << c.to.kind << "/" << c.to.index;
        t.putBack();
    }

    // The seven goes onto the eight of clubs; the nine and eight fly back to their places.
    ASSERT_TRUE(t.pickUpRun(card("9h"), 3));
    const TableOutcome out = t.execute(t.interpret(PlayInput::putFitting(column(1))));
    ASSERT_TRUE(out.moved);
    EXPECT_EQ(t.state.columns[1], cards({"8c", "7h"}));
    EXPECT_EQ(t.state.columns[0], cards({"Kc", "9h", "8s"}));
    ASSERT_EQ(out.flights.size(), 3u);
    EXPECT_EQ(out.flights[1], (CardFlight{card("9h"), t.layout.laidPosition(0, 1), CardFlight::Carried}));
    EXPECT_EQ(out.flights[2], (CardFlight{card("8s"), t.layout.laidPosition(0, 2), CardFlight::Carried}));
    EXPECT_TRUE(t.carried.empty());
}

} // namespace

namespace {

// The inputs that are not moves of cards come the same way: a touch, the frame, a card's landing.
TEST(TableController, TheFirstTouchStartsTheClockAndChangesNothingShown) {
    TableController t = playing(sample());
    EXPECT_FALSE(t.execute(t.interpret(PlayInput::frame(0.5f))).clockChanged) << "no touch yet";
    const TableMove move = t.interpret(PlayInput::touchDown());
    EXPECT_EQ(move.kind, TableMove::StartClock);
    const TableOutcome out = t.execute(move);
    EXPECT_TRUE(t.session.timerRunning);
    EXPECT_FALSE(out.moved);
    EXPECT_TRUE(out.flights.empty());
    EXPECT_TRUE(out.sounds.empty());
    EXPECT_TRUE(t.carried.empty()) << "picking up is the finger's own call";
    EXPECT_TRUE(t.execute(t.interpret(PlayInput::frame(0.5f))).clockChanged);
    EXPECT_EQ(t.session.elapsedSeconds, 0.5f);
}

TEST(TableController, TheFrameThatFindsTheWinMarksItAndAsksForTheSaveOnce) {
    TableState s = homeUpTo(13, 13, 13, 13);
    const int last = s.foundations[3].back();
    s.foundations[3].pop_back();
    s.columns[2] = {last};
    TableController t = playing(s);
    t.execute(t.interpret(PlayInput::touchDown()));
    TableOutcome out = t.execute(t.interpret(PlayInput::frame(1.0f)));
    EXPECT_FALSE(out.won);
    EXPECT_FALSE(out.save);

    t.pickUp(last);
    ASSERT_TRUE(t.execute(t.interpret(PlayInput::tap())).won);
    EXPECT_EQ(t.session.gameState, GameSession::kStatePlaying) << "the move leaves the win to the frame";
    out = t.execute(t.interpret(PlayInput::frame(1.0f)));
    EXPECT_TRUE(out.won);
    EXPECT_TRUE(out.save);
    EXPECT_EQ(t.session.gameState, GameSession::kStateWon);
    EXPECT_EQ(t.session.elapsedSeconds, 2.0f) << "the winning frame still counts";

    out = t.execute(t.interpret(PlayInput::frame(1.0f)));
    EXPECT_FALSE(out.won) << "once";
    EXPECT_FALSE(out.save);
    EXPECT_EQ(t.session.elapsedSeconds, 2.0f);
}

TEST(TableController, ALandingIsAnInputThatChimesTheCombo) {
    TableController t = playing(sample());
    const TableState before = t.state;
    EXPECT_EQ(t.interpret(PlayInput::landed()).kind, TableMove::Land);
    TableOutcome out = t.execute(t.interpret(PlayInput::landed()));
    EXPECT_EQ(out.sounds, (std::vector<SoundCue>{{"score1.wav", 0.8f}}));
    EXPECT_FALSE(out.moved);
    EXPECT_TRUE(out.flights.empty());
    EXPECT_EQ(t.execute(t.interpret(PlayInput::landed())).sounds,
              (std::vector<SoundCue>{{"score2.wav", 0.8f}}));
    t.execute(t.interpret(PlayInput::frame(20.0f)));
    EXPECT_EQ(t.execute(t.interpret(PlayInput::landed())).sounds,
              (std::vector<SoundCue>{{"score1.wav", 0.8f}}))
        << "a pause starts again";
    EXPECT_EQ(t.state.columns, before.columns);
}

TEST(TableController, ASentRunGoesWholeAndSaysNothingOfTheLimit) {
    TableState s = sample();
    fillCellsExcept(s, {});
    s.columns[1].clear(); // the limit of a run onto the ten of spades is 2
    TableController t = playing(s);
    EXPECT_EQ(t.interpret(PlayInput::send(column(2))).kind, TableMove::None) << "nothing carried";

    ASSERT_TRUE(t.pickUpRun(card("9h"), 3));
    const TableMove move = t.interpret(PlayInput::send(column(2)));
    EXPECT_EQ(move.kind, TableMove::Carry);
    EXPECT_EQ(move.cards, cards({"9h", "8s", "7h"}));
    EXPECT_EQ(move.to, column(2));
    EXPECT_EQ(move.sound, "dropcard.wav");
    EXPECT_FALSE(move.overLimit);
    TableOutcome out = t.execute(move);
    EXPECT_FALSE(out.moved);
    EXPECT_FALSE(out.explainLimit);

    ASSERT_EQ(t.pickUp(card("6d")), cards({"6d"}));
    out = t.execute(t.interpret(PlayInput::send(column(1))));
    EXPECT_TRUE(out.moved);
    EXPECT_EQ(out.sounds, (std::vector<SoundCue>{{"dropcard.wav", 0.8f}}));
    EXPECT_EQ(t.state.columns[1], cards({"6d"}));
}

} // namespace
