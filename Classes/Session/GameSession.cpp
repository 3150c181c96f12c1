// The numbers of one game: counting moves, scoring, the clock and the landing combo.
#include "GameSession.h"

#include "MoveRecord.h"
#include "Scoring.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace {
// As strtoll reads it (a sign allowed), clamped to the int range.
int textValue(const std::string& text) {
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}
} // namespace

void GameSession::clear() {
    comboCount = 0;
    harpCount = 0;
    comboTimer = 0;
    scoreText.assign(1, '0'); // not = "0": GCC 12 reports a false -Wrestrict at -O3
    elapsedSeconds = 0;
    movesText.assign(1, '0');
    timerRunning = false;
    autoCompleteOffered = false;
    gameState = kStateNoGame;
}

// Takes both texts as they are and turns negative seconds into 0. The combo, timerRunning and
// autoCompleteOffered keep their values; clear() is what resets those.
void GameSession::restore(const std::string& score, int secs, const std::string& moves) {
    scoreText = score;
    elapsedSeconds = static_cast<float>(secs > 0 ? secs : 0);
    movesText = moves;
    gameState = kStatePlaying;
}

int GameSession::seconds() const {
    // 2^31: the first float past every int.
    constexpr float kPastInts = 2147483648.0f;
    // Casting a float outside the int range is undefined, so such a time is held at the largest
    // int.
    if (elapsedSeconds >= kPastInts) return std::numeric_limits<int>::max();
    return static_cast<int>(elapsedSeconds);
}

void GameSession::step(float dt) {
    comboTimer += dt;
    // The combo runs out even while the game clock stands still.
    if (comboTimer >= Scoring::kComboTimeout) endCombo();
    if (timerRunning) elapsedSeconds += dt;
}

double GameSession::secondsUntilDue() const {
    double due = std::numeric_limits<double>::infinity();
    // Time to the next change of the shown second: at 12.25 this is 13 - 12.25 = 0.75. With the
    // clock stopped and no combo the result stays infinite.
    if (timerRunning) due = std::floor(elapsedSeconds) + 1 - elapsedSeconds;
    if (comboCount > 0) due = std::min(due, static_cast<double>(Scoring::kComboTimeout - comboTimer));
    // A combo already past its timeout would give a negative wait.
    return std::max(0.0, due);
}

void GameSession::recordMove(const PileRef& to, const MoveOutcome& outcome) {
    if (!outcome.moved) return;
    // Kept for endMove, which then leaves the move count alone; points are still added below.
    if (!outcome.counted) moveNotCounted = true;
    if (const int points = Scoring::moveScore(to)) scoreText = addToDecimalText(scoreText, points);
}

void GameSession::endMove(bool moved) {
    if (!moved)
        moveNotCounted = true;
    else if (!moveNotCounted)
        movesText = addToDecimalText(movesText, 1);
}

// Adds a move whatever moveNotCounted says.
void GameSession::countAutoMove() {
    movesText = addToDecimalText(movesText, 1);
}

void GameSession::recordUndo(const UndoPlan& plan) {
    endCombo();
    // A plan with no move delta takes back something that was not counted, so neither moves nor
    // score change, though the combo ends all the same.
    moveNotCounted = plan.moveDelta == 0;
    if (moveNotCounted) return;
    movesText = addToDecimalText(movesText, plan.moveDelta);
    scoreText = chargeDecimalText(scoreText, Scoring::undoCost(plan));
}

void GameSession::takeBackAutoMoves(int cards) {
    if (cards > 0) scoreText = chargeDecimalText(scoreText, cards * Scoring::kFoundationPoints);
}

std::string GameSession::landOnFoundation() {
    // Each landing gives the combo its full timeout again.
    comboTimer = 0;
    return Scoring::nextLandingSound(comboCount, harpCount);
}

void GameSession::endCombo() {
    comboCount = 0;
    comboTimer = 0;
}

int GameSession::score() const {
    return textValue(scoreText);
}

int GameSession::moves() const {
    return textValue(movesText);
}

std::string GameSession::clockText(int secs) {
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d", secs / 60, secs % 60);
    return text;
}

bool GameSession::offerAutoComplete(const TableState& piles) {
    // With every card home the win comes next: nothing is left to finish.
    if (autoCompleteOffered || piles.isWon() || !piles.isOrdered()) return false;
    // Offered once; only clear() makes another offer possible.
    autoCompleteOffered = true;
    return true;
}

bool GameSession::startAutoComplete() {
    if (gameState != kStatePlaying) return false;
    gameState = kStateAutoCompleting;
    return true;
}

void GameSession::stopAutoComplete(bool cardsLeft) {
    // With no cards left the state stays at auto-completing, so play does not resume on a finished
    // table.
    if (cardsLeft && gameState == kStateAutoCompleting) gameState = kStatePlaying;
}

GameSession::Buttons GameSession::statusButtons(bool hasHistory) const {
    const bool playing = gameState == kStatePlaying;
    // While playing with history, before the offer this gives true, true, false, and after it
    // false, true, true.
    return {!autoCompleteOffered, playing && hasHistory, playing && autoCompleteOffered};
}
