// The game session: counting moves and undos, the clock, the combo's timeout, clearing and restoring.
#include "GameSession.h"
#include "TableBuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace {
// Checks the rules of one game's score, move count, clock, combo and state without a screen. Most
// tests set the session's fields directly, call one or two methods and read the fields back; score
// and moves are kept as text, so the expectations compare strings. Real table positions are used
// where a rule depends on the cards, as for undo and the offer to finish. The state goes from no
// game to playing, perhaps auto-completing, and then won, and clear() takes it back to the start.
MoveOutcome moved(bool counted) {
    MoveOutcome out;
    out.moved = true;
    out.counted = counted;
    return out;
}
} // namespace

TEST(GameSession, ClearStartsANewGameFromZero) {
    GameSession s;
    // Each field is first moved off its starting value, so that a field clear() forgot would show.
    s.scoreText = "40";
    s.movesText = "7";
    s.elapsedSeconds = 12.5f;
    s.timerRunning = true;
    s.autoCompleteOffered = true;
    s.comboCount = 4;
    s.harpCount = 2;
    s.comboTimer = 3;
    s.gameState = GameSession::kStateWon;
    s.clear();
    EXPECT_EQ(s.scoreText, "0");
    EXPECT_EQ(s.movesText, "0");
    EXPECT_EQ(s.elapsedSeconds, 0);
    EXPECT_FALSE(s.timerRunning);
    EXPECT_FALSE(s.autoCompleteOffered);
    EXPECT_EQ(s.comboCount, 0);
    EXPECT_EQ(s.harpCount, 0);
    EXPECT_EQ(s.comboTimer, 0);
    EXPECT_EQ(s.gameState, GameSession::kStateNoGame);
    EXPECT_FALSE(s.inPlay());
    s.startDeal();
    EXPECT_TRUE(s.inPlay());
    // Auto-completing still counts as in play; a won game does not.
    s.gameState = GameSession::kStateAutoCompleting;
    EXPECT_TRUE(s.inPlay());
    s.markWon();
    EXPECT_FALSE(s.inPlay());
}

TEST(GameSession, MovesScoreOnFoundationsAndFreeCellToFreeCellIsMarkedNotCounted) {
    GameSession s;
    s.clear();
    // A card reaching a foundation earns 10 points, while moves to a column or a free cell earn
    // nothing.
    s.recordMove({PileRef::Foundation, 2}, moved(true));
    EXPECT_EQ(s.scoreText, "10");
    EXPECT_FALSE(s.moveNotCounted);
    s.recordMove({PileRef::Column, 2}, moved(true));
    EXPECT_EQ(s.scoreText, "10");
    s.recordMove({PileRef::Cell, 1}, moved(false));
    EXPECT_TRUE(s.moveNotCounted);
    s.recordMove({PileRef::Foundation, 0}, MoveOutcome{});
    EXPECT_EQ(s.scoreText, "10") << "a refused move earns nothing";
}

TEST(GameSession, AMoveCountsOnceUnlessRefusedOrNotCounted) {
    struct Case {
        const char* label;
        bool moved;
        bool counted;
        const char* moves;
        bool notCounted;
    };
    const Case cases[] = {
        {"carried out", true, true, "4", false},
        {"free cell to free cell", true, false, "3", true},
        {"refused", false, false, "3", true},
    };
    for (const Case& c : cases) {
        GameSession s;
        s.movesText = "3";
        s.moveNotCounted = true; // left over from the move before
        // A flag left from the previous move must not keep this one from counting: the move
        // carried out goes from 3 to 4, while the refused one stays at 3 with the flag set.
        s.beginMove();
        if (c.moved) s.recordMove({PileRef::Cell, 0}, moved(c.counted));
        s.endMove(c.moved);
        EXPECT_EQ(s.movesText, c.moves) << c.label;
        EXPECT_EQ(s.moveNotCounted, c.notCounted) << c.label;
    }
    GameSession s;
    s.movesText = "9";
    s.moveNotCounted = true;
    // The flag is set here too, but an automatic move ignores it, so 9 becomes 10.
    s.countAutoMove();
    EXPECT_EQ(s.movesText, "10") << "auto-complete always counts";
}

TEST(GameSession, UndoCountsAMoveAndChargesNeverBelowZero) {
    TableState t;
    t.columns[3] = cards({"9c", "As"});
    t.freeCells[0] = card("Ad");
    // The two moves are undone in reverse order: first the ace of diamonds between free cells,
    // then the ace of spades off the foundation.
    ASSERT_TRUE(t.applyMove(card("As"), {PileRef::Foundation, 0}).moved);
    ASSERT_TRUE(t.applyMove(card("Ad"), {PileRef::Cell, 1}).moved);

    GameSession s;
    s.scoreText = "12";
    s.movesText = "3";
    s.comboCount = 5;
    s.comboTimer = 2;
    // Undoing a move between free cells costs no points and no move, but it still ends the combo.
    s.recordUndo(t.undoLastMove());
    EXPECT_TRUE(s.moveNotCounted) << "free cell to free cell";
    EXPECT_EQ(s.movesText, "3");
    EXPECT_EQ(s.scoreText, "12");
    EXPECT_EQ(s.comboCount, 0);
    EXPECT_EQ(s.comboTimer, 0);

    // This undo counts as a move and costs 15: the 10 the foundation gave and 5 for the undo
    // itself.
    s.recordUndo(t.undoLastMove());
    EXPECT_FALSE(s.moveNotCounted);
    EXPECT_EQ(s.movesText, "4");
    EXPECT_EQ(s.scoreText, "0") << "12 - 15 stops at zero";

    s.scoreText = "40";
    // An unreadable history entry is charged like a plain undo, 5 points and one move, with no
    // foundation points taken back.
    t.history = {"garbage"};
    s.recordUndo(t.undoLastMove());
    EXPECT_EQ(s.scoreText, "35");
    EXPECT_EQ(s.movesText, "5");
}

TEST(GameSession, ClockRunsOnlyOnceStartedAndTheComboLapsesAfterTenSeconds) {
    GameSession s;
    s.clear();
    s.step(1.0f);
    EXPECT_EQ(s.elapsedSeconds, 0);
    s.timerRunning = true;
    // 90 steps of 1/60 second make 1.5 seconds, which seconds() cuts down to 1.
    for (int i = 0; i < 90; ++i)
        s.step(1.0f / 60);
    EXPECT_EQ(s.seconds(), 1);

    EXPECT_EQ(s.landOnFoundation(), "score1.wav");
    EXPECT_EQ(s.landOnFoundation(), "score2.wav");
    s.step(9.5f);
    EXPECT_EQ(s.comboCount, 2);
    EXPECT_EQ(s.landOnFoundation(), "score3.wav") << "a landing restarts the timeout";
    // 9.9 seconds keep the combo and the further 0.1 reaches the limit of 10. Had the landing not
    // restarted the timer, it would have lapsed already at 9.5 + 9.9.
    s.step(9.9f);
    s.step(0.1f);
    EXPECT_EQ(s.comboCount, 0);
    EXPECT_EQ(s.landOnFoundation(), "score1.wav");
}

TEST(GameSession, StepsAreDueAtTheClocksNextSecondOrTheCombosTimeout) {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        bool clock;
        float elapsed;
        int combo;
        float comboTimer;
        double due;
    };
    // The clock is due after what remains of the current second (3.25 gives 0.75) and the combo
    // after what remains of its 10 seconds (4 gives 6). The sooner one wins, an overdue timeout
    // gives 0 rather than a negative time, and with nothing running the answer is infinity.
    const Case cases[] = {
        {"nothing runs", false, 3.25f, 0, 0, kNever},
        {"clock on a whole second", true, 3.0f, 0, 0, 1.0},
        {"clock within a second", true, 3.25f, 0, 0, 0.75},
        {"a combo waits for its timeout", false, 0, 2, 4.0f, 6.0},
        {"the sooner of the two", true, 3.5f, 1, 9.75f, 0.25},
        {"a timeout overdue", false, 0, 1, 10.5f, 0},
    };
    for (const Case& c : cases) {
        GameSession s;
        s.clear();
        s.timerRunning = c.clock;
        s.elapsedSeconds = c.elapsed;
        s.comboCount = c.combo;
        s.comboTimer = c.comboTimer;
        EXPECT_DOUBLE_EQ(s.secondsUntilDue(), c.due) << c.name;
    }
}

TEST(GameSession, RestoreAndNumbersForTheWinScreen) {
    GameSession s;
    // A restored game is in play, but its clock stands still until timerRunning is set.
    s.restore("60", 75, "14");
    EXPECT_EQ(s.gameState, GameSession::kStatePlaying);
    EXPECT_FALSE(s.timerRunning);
    EXPECT_EQ(s.score(), 60);
    EXPECT_EQ(s.seconds(), 75);
    EXPECT_EQ(s.moves(), 14);
    // A negative score is kept, a negative time becomes 0, and a move count too large for an int
    // stops at the largest one.
    s.restore("-5", -30, "99999999999");
    EXPECT_EQ(s.elapsedSeconds, 0) << "a negative time starts from zero";
    EXPECT_EQ(s.score(), -5);
    EXPECT_EQ(s.moves(), 2147483647);
    // The largest time reads back as a float just above every int: it stays the largest.
    for (int secs : {2147483647, 2147483600, 2147483520}) {
        // Floats of this size lie 128 apart: 2147483520 is kept exactly, while the other two round
        // up to 2147483648, which does not fit an int and must be capped before it is converted.
        s.restore("0", secs, "0");
        EXPECT_GE(s.seconds(), 2147483520) << secs;
        EXPECT_LE(s.seconds(), 2147483647) << secs;
    }
    s.restore("0", 2147483647, "0");
    EXPECT_EQ(s.seconds(), 2147483647);
    s.timerRunning = true;
    s.step(100.0f);
    EXPECT_EQ(s.seconds(), 2147483647) << "the clock running on stays there";
}

TEST(GameSession, ClockText) {
    EXPECT_EQ(GameSession::clockText(0), "0:00");
    EXPECT_EQ(GameSession::clockText(75), "1:15");
    EXPECT_EQ(GameSession::clockText(3599), "59:59");
    // Minutes run on past 59 without an hours part: 6000 / 60 = 100.
    EXPECT_EQ(GameSession::clockText(6000), "100:00");
}

TEST(GameSession, TheOfferToFinishIsMadeOnceWhenThePilesAreOrdered) {
    TableState piles;
    // King, queen and jack fall by one in alternating colours, so this column is ordered; in the
    // next one the 9 lies on a 5, and removing it leaves a single card, which is ordered too.
    piles.columns[0] = cards({"Kd", "Qs", "Jh"});
    piles.columns[1] = cards({"5c", "9h"});
    GameSession s;
    s.startDeal();
    EXPECT_FALSE(s.offerAutoComplete(piles)) << "column 1 is not one run";
    piles.columns[1].pop_back();
    EXPECT_TRUE(s.offerAutoComplete(piles));
    EXPECT_FALSE(s.offerAutoComplete(piles)) << "asked once per game";
    s.clear();
    EXPECT_TRUE(s.offerAutoComplete(piles)) << "a new game asks again";

    TableState home = homeUpTo(13, 13, 13, 13);
    s.clear();
    EXPECT_FALSE(s.offerAutoComplete(home)) << "all home: the win, not the offer";
}

TEST(GameSession, AutoCompleteRunsOnlyFromPlayAndHandsBackWithCardsLeft) {
    GameSession s;
    EXPECT_FALSE(s.startAutoComplete()) << "no game";
    s.startDeal();
    ASSERT_TRUE(s.startAutoComplete());
    EXPECT_EQ(s.gameState, GameSession::kStateAutoCompleting);
    EXPECT_FALSE(s.startAutoComplete());
    // The argument says whether cards are left. With none left the state stays auto-completing;
    // with cards left, play resumes, but a game already won is not reopened.
    s.stopAutoComplete(false);
    EXPECT_EQ(s.gameState, GameSession::kStateAutoCompleting) << "all home: the frame step declares the win";
    s.stopAutoComplete(true);
    EXPECT_EQ(s.gameState, GameSession::kStatePlaying);
    s.markWon();
    s.stopAutoComplete(true);
    EXPECT_EQ(s.gameState, GameSession::kStateWon);
}

TEST(GameSession, StatusButtonsFollowPlayHistoryAndTheOffer) {
    struct Case {
        int state;
        bool offered, history;
        bool game, undo, complete;
    };
    // The offer swaps the game button for the complete button during play. Undo needs both play
    // and a history, and auto-completing or a won game hides all three.
    const Case cases[] = {
        {GameSession::kStateNoGame, false, false, true, false, false},
        {GameSession::kStatePlaying, false, false, true, false, false},
        {GameSession::kStatePlaying, false, true, true, true, false},
        {GameSession::kStatePlaying, true, true, false, true, true},
        {GameSession::kStateAutoCompleting, true, true, false, false, false},
        {GameSession::kStateWon, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        GameSession s;
        s.gameState = c.state;
        s.autoCompleteOffered = c.offered;
        const GameSession::Buttons b = s.statusButtons(c.history);
        EXPECT_EQ(b.game, c.game) << c.state << c.offered << c.history;
        EXPECT_EQ(b.undo, c.undo) << c.state << c.offered << c.history;
        EXPECT_EQ(b.complete, c.complete) << c.state << c.offered << c.history;
    }
}
