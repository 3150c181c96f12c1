// One game on the table as numbers: its state, score, moves, clock, landing combo and the auto-complete
// offer.
#pragma once

#include "TableState.h"

#include <string>

class GameSession {
  public:
    enum State { kStateNoGame = 0, kStatePlaying = 1, kStateAutoCompleting = 2, kStateWon = 3 };

    // Back to no game: score, moves and clock at zero, combo and offer cleared.
    void clear();
    // A new deal is on the table.
    void startDeal() { gameState = kStatePlaying; }
    // A saved game: its texts and seconds (a negative time starts from zero); the game is in play.
    void restore(const std::string& score, int seconds, const std::string& moves);
    // Playing or auto-completing: the clock, the combo and the win check run.
    bool inPlay() const { return gameState == kStatePlaying || gameState == kStateAutoCompleting; }

    // One frame: the combo lapses after its timeout, and the clock runs once started.
    void step(float dt);
    // Seconds of steps until one changes something: the clock's next whole second, or a combo's
    // timeout; infinity with neither running.
    double secondsUntilDue() const;
    // The session side of a move the rules carried out: its points, and the count unless it is not
    // counted (free cell to free cell).
    void recordMove(const PileRef& to, const MoveOutcome& outcome);
    // A move of carried cards starts; it ends counted when it was carried out and counts.
    void beginMove() { moveNotCounted = false; }
    void endMove(bool moved);
    // A card auto-complete played: always one move.
    void countAutoMove();
    // The session side of an undo: the combo ends, and a counted undo adds a move and costs points.
    void recordUndo(const UndoPlan& plan);
    // Cards the automatic moves had put home were taken back with the move that caused them: their
    // points go (never below 0); the undo itself is charged by recordUndo.
    void takeBackAutoMoves(int cards);
    // A card landed on a foundation: the next chime of the combo.
    std::string landOnFoundation();
    void endCombo();
    // True once, when the offer to finish by itself is to be made: the piles are ordered, cards are
    // left to play and it was not made before in this game.
    bool offerAutoComplete(const TableState& piles);
    // The player took the offer: auto-completing, only from play. False when not playing.
    bool startAutoComplete();
    // Auto-complete found no card to play: with cards left, the player carries on by hand.
    void stopAutoComplete(bool cardsLeft);
    // Which status buttons show now; hasHistory: a move to take back.
    struct Buttons {
        bool game = false;
        bool undo = false;
        bool complete = false;
    };
    Buttons statusButtons(bool hasHistory) const;
    // All 52 cards are home: the won state.
    void markWon() { gameState = kStateWon; }

    int score() const;
    int moves() const;
    // Whole seconds of the clock, at most the largest int (a saved time near it reads back above it).
    int seconds() const;
    // "%d:%02d" of minutes and seconds.
    static std::string clockText(int seconds);

    int gameState = kStateNoGame;
    bool autoCompleteOffered = false;
    // Set by an undo, cleared by the next frame: one undo per frame.
    bool undoGuard = false;
    // The last move or undo did not count (free cell to free cell, or refused).
    bool moveNotCounted = false;
    bool timerRunning = false;
    float elapsedSeconds = 0;
    std::string scoreText;
    std::string movesText;
    int comboCount = 0;
    float comboTimer = 0;
    int harpCount = 0;
};
