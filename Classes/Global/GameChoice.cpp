// The current code, the won list and the daily state, kept in their files.
#include "GameChoice.h"

#include "DailyChallenge.h"
#include "SavedGame.h"

// Holds the current code and the lists that decide the next one, and passes them to the code and
// daily functions. Load the won list and check the daily state first, since genGameCode and
// bookWin work from both.
void GameChoice::loadPlayed() {
    playedCodes = GameCodes::loadPlayedCodes();
}

void GameChoice::genGameCode(int type, const GameCodes::RandomSource& random) {
    curGameCode = GameCodes::genGameCode(type, playedCodes, dailyCodes, dailyDone, curGameCode, random);
}

void GameChoice::addToGameCodePlayed(int code) {
    GameCodes::addToGameCodePlayed(playedCodes, code);
}

void GameChoice::checkDaily(const std::string& timeText) {
    DailyChallenge::checkDaily(timeText, dailyStamp, dailyCodes, dailyDone);
}

void GameChoice::dailyComHandler(int code) {
    DailyChallenge::dailyComHandler(code, dailyStamp, dailyCodes, dailyDone);
}

WinBooking::Outcome GameChoice::bookWin(int score, int seconds, int moves, Statistics* statistics) {
    // The lists go in by reference, so they may already contain the win when the outcome is not
    // complete.
    return WinBooking::book({curGameCode, score, seconds, moves}, playedCodes,
                            {dailyStamp, dailyCodes, dailyDone}, SavedGame::kFileName, statistics);
}
