// The game in play and the next one: the current code, the won list, today's daily games, and the
// booking of a win in all of them.
#pragma once

#include "GameCodes.h"
#include "WinBooking.h"

#include <string>
#include <vector>

class GameChoice {
  public:
    // Reads the won list from "record.adv" (empty when missing or unreadable).
    void loadPlayed();

    // Picks the next code of the kind (0 random, 1 easy, 2 hard, 3 daily) into curGameCode; `random`
    // draws the codes (the game's own random numbers when empty).
    void genGameCode(int type, const GameCodes::RandomSource& random = {});
    void addToGameCodePlayed(int code);

    // Brings the daily state up to the date of the host's time text ("%04d-%02d-%02d %02d:%02d:%02d").
    void checkDaily(const std::string& timeText);
    void dailyComHandler(int code);

    // Books a win of curGameCode everywhere it counts and empties the saved game (see WinBooking).
    // With the desktop's statistics when they are kept (null: none).
    WinBooking::Outcome bookWin(int score, int seconds, int moves, Statistics* statistics = nullptr);

    int curGameCode = 0;
    std::vector<int> playedCodes; // the won games, oldest first
    int dailyStamp = 0;
    std::vector<int> dailyCodes;
    std::vector<int> dailyDone;
};
