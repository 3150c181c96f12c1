// Books a won game in the won list, the daily state and the game's record, then empties the saved game,
// in an order that leaves, after a crash or a failed write at any point, either the finished game to book
// again or the win booked, and that never books one win twice.
#pragma once

#include "RecordStore.h"

class Statistics;

#include <string>
#include <vector>

class WinBooking {
  public:
    // The note of a booking under way: the win and its record before and after. Written before the
    // record, so that a finished game booked again after a crash finds its record already counted.
    static constexpr const char* kNoteFile = "booking.adv";

    struct Win {
        int code = 0;
        int score = 0;
        int seconds = 0;
        int moves = 0;
        bool operator==(const Win&) const = default;
    };

    struct Daily {
        int stamp = 0;
        const std::vector<int>& codes;
        std::vector<int>& done;
    };

    struct Outcome {
        RecordStore::Entry previous; // the code's record before this win, as the win screen shows it
        bool counted = false;        // the win went into the record now (not at an earlier booking)
        bool complete = false;       // every file was written and the saved game emptied
    };

    // Adds the code to the won list (playedCodes, then "record.adv"), marks an open daily as done, counts
    // the win in "record%d.adv" and empties "save.adv", in this order. The first write that fails stops
    // the booking, leaving the finished game in "save.adv" to be booked at the next start; one booked
    // again after a crash neither repeats the code in the won list nor counts the win twice. With
    // statistics, the win goes into them too, after the record and before "save.adv" is emptied (they
    // book a game's win once).
    static Outcome book(const Win& win, std::vector<int>& playedCodes, const Daily& daily,
                        const std::string& savedGame = "save.adv", Statistics* statistics = nullptr);

    // Drops the note: a game in play means no booking is under way, and a later win that looks the same
    // must be counted.
    static void forget();

  private:
    struct Note {
        Win win;
        RecordStore::Entry before;
        RecordStore::Entry after;
    };
    static bool readNote(Note& note);
    static bool writeNote(const Note& note);
};
