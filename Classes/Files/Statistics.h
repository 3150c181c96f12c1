// The desktop's statistics of played games (counts, streaks, best and average time and moves, in total and
// by kind of deal), kept in "stats.adv" together with the game on the table and whether it counts yet.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class BufferNimbo;

class Statistics {
  public:
    static constexpr const char* kFileName = "stats.adv";
    static constexpr int kVersion = 1;

    // How a deal was chosen. kNumber: a number typed in, or a past game replayed from the records.
    enum Kind { kEasy = 0, kHard = 1, kRandom = 2, kNumber = 3, kDaily = 4, kKindCount = 5 };

    struct Tally {
        int played = 0;
        int won = 0;
        int winStreak = 0;  // wins in a row up to now
        int lossStreak = 0; // losses in a row up to now
        int longestWinStreak = 0;
        int longestLossStreak = 0;
        int bestSeconds = -1; // -1: no win with a known time
        int bestMoves = -1;
        // Over the wins whose time and moves are known (an old won game's record keeps only its bests).
        int64_t totalSeconds = 0;
        int64_t totalMoves = 0;
        int timedWins = 0;

        // Whole per cent of the played games that were won, rounded; 0 with none played.
        int winPercent() const;
        // -1 without a timed win.
        int averageSeconds() const;
        int averageMoves() const;
        bool operator==(const Tally&) const = default;
    };

    // The game on the table: its code, its kind, and whether its first move counted it as played (then
    // it ends as a win or a loss).
    struct Game {
        int code = 0;
        int kind = kRandom;
        bool counted = false;
        bool operator==(const Game&) const = default;
    };

    // On in the desktop program; off (the default) nothing is counted or written, as on the phone.
    static void setEnabled(bool on);
    static bool enabled();

    // Reads "stats.adv". Without one, or with a damaged one (kept aside when saving), it starts from the
    // won games on disk: each counts as won, with the record's best time and moves where there is one.
    void load(const std::vector<int>& playedCodes);

    const Tally& total() const { return tallies_[kKindCount]; }
    const Tally& ofKind(int kind) const;
    const Game& game() const { return game_; }

    // The kind of a deal from genGameCode's type (random for an unknown one).
    static Kind kindOfType(int type);
    // The kind a code is taken for when nothing says how it was chosen: by the easy and hard lists, else
    // random.
    static Kind kindOfCode(int code);

    // Each returns false only when "stats.adv" could not be written (memory is up to date).
    // A new deal of `code`; leaving: a game was in play on the table, which, when it counted, is lost.
    bool newDeal(int code, Kind kind, bool leaving);
    // A move in the game of `code`; its first counts it as played. A code that is not the dealt one (its
    // deal was never noted here) starts a game of kindIfNew.
    bool moved(int code, Kind kindIfNew);
    // The win of `code`: booked once, only when its game counted and is not booked yet.
    bool won(int code, int seconds, int moves);
    // Every count back to zero; the game on the table counts again from its next move.
    bool clear();

    // The file's content: the version, every tally, then the game.
    void write(BufferNimbo& buffer) const;
    // False (changing nothing) unless the content is exactly a statistics file as written.
    bool read(BufferNimbo& buffer);
    static bool isSoundContent(BufferNimbo& content);
    bool save() const;

  private:
    void countLoss(int kind);
    void fromWonGames(const std::vector<int>& playedCodes);

    // The kinds by index, then the total.
    std::array<Tally, kKindCount + 1> tallies_{};
    Game game_;
};
