// The found line as the player's moves: played on the table's own order of columns, cells and
// foundations, each move checked against the rules on the way.
#pragma once

#include "Solver.h"
#include "SolverMoves.h"

#include <array>
#include <vector>

namespace solver {

// Plays the line on the table's own order of columns, cells and foundations, checking every move
// against the rules on the way, so a line that does not hold is never handed out.
class LineWriter {
  public:
    LineWriter(const Position& start, const std::array<int, 4>& foundationSuits, std::vector<SolverMove>& out)
        : p_(start), suits_(foundationSuits), out_(out) {}

    // The safe plays home (or, with everything set, every play home) in the order Position::autoPlay makes
    // them.
    void playHome(bool everything) {
        auto wanted = [&](int code) { return p_.playable(code) && (everything || p_.safeHome(code)); };
        for (bool again = true; again;) {
            again = false;
            for (int i = 0; i < 4; ++i)
                if (p_.cells[i] >= 0 && wanted(p_.cells[i])) {
                    write({static_cast<std::int8_t>(kFirstCell + i), kFoundations, 1});
                    again = true;
                }
            for (int c = 0; c < 8; ++c)
                while (p_.len(c) > 0 && wanted(p_.top(c))) {
                    write({static_cast<std::int8_t>(c), kFoundations, 1});
                    again = true;
                }
        }
    }

    bool play(CardMove m) {
        const std::optional<Step> s = findStep(p_, m);
        if (!s || !legal(*s)) return false;
        write(*s);
        return true;
    }

    bool won() const { return p_.homeTotal() == kCardCount; }

  private:
    bool legal(const Step& s) const {
        const int first =
            s.from >= kFirstCell ? p_.cells[s.from - kFirstCell] : p_.at(s.from, p_.len(s.from) - s.count);
        if (s.from < kFirstCell)
            for (int r = p_.len(s.from) - s.count + 1; r < p_.len(s.from); ++r)
                if (!stacksOn(p_.at(s.from, r), p_.at(s.from, r - 1))) return false;
        if (s.to == kFoundations) return s.count == 1 && p_.playable(first);
        if (s.to >= kFirstCell) return s.count == 1 && p_.cells[s.to - kFirstCell] < 0;
        if (p_.len(s.to) > 0 && !stacksOn(first, p_.top(s.to))) return false;
        int freeCells = 0, emptyColumns = 0;
        for (const auto cell : p_.cells)
            freeCells += cell < 0;
        for (int c = 0; c < 8; ++c)
            emptyColumns += c != s.to && p_.len(c) == 0;
        return s.count <= (freeCells + 1) << emptyColumns;
    }

    void write(const Step& s) {
        SolverMove m;
        m.count = static_cast<std::uint8_t>(s.count);
        if (s.from >= kFirstCell) {
            m.source = SolverMove::FromCell;
            m.index = s.from - kFirstCell;
            m.code = static_cast<std::uint8_t>(p_.cells[m.index]);
        } else {
            m.source = SolverMove::FromColumn;
            m.index = static_cast<std::uint8_t>(s.from);
            m.row = p_.len(s.from) - s.count;
            m.code = p_.at(s.from, m.row);
        }
        if (s.to == kFoundations) {
            int f = 0;
            while (f < 3 && suits_[f] != suitOf(m.code))
                ++f;
            if (suits_[f] != suitOf(m.code)) // an ace starts the first empty foundation
                for (f = 0; suits_[f] >= 0;)
                    ++f;
            suits_[f] = suitOf(m.code);
            m.to = {PileRef::Foundation, f};
        } else if (s.to >= kFirstCell) {
            m.to = {PileRef::Cell, s.to - kFirstCell};
        } else {
            m.to = {PileRef::Column, s.to};
            m.ontoEmpty = p_.len(s.to) == 0;
        }
        p_.apply(s);
        out_.push_back(m);
    }

    Position p_;
    std::array<int, 4> suits_; // the suit on each of the table's foundations, -1 while empty
    std::vector<SolverMove>& out_;
};

} // namespace solver
