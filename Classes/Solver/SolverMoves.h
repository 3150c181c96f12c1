// The moves of a position: every legal one worth trying, the hash after one without making it, and a
// move named by its cards so it can be found again whatever the order of the piles.
#pragma once

#include "SolverPosition.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace solver {

// Destinations of a move, by what lies there rather than where: the same move in any column order.
constexpr std::uint8_t kToEmptyColumn = 100;
constexpr std::uint8_t kToCell = 101;
constexpr std::uint8_t kToFoundation = 102;

using CardMove = std::pair<std::uint8_t, std::uint8_t>; // card, and what it goes on (see kToCell...)

// The moves of one position, held without allocating: at most 4 go home, 16 between columns, 12 from
// the cells, 8 to a cell and 12 parts of each column's run to an empty column.
class Steps {
  public:
    static constexpr int kMost = 160;
    void clear() { size_ = 0; }
    void add(int from, int to, int count) {
        steps_[size_++] = {static_cast<std::int8_t>(from), static_cast<std::int8_t>(to),
                           static_cast<std::int8_t>(count)};
    }
    const Step* begin() const { return steps_.data(); }
    const Step* end() const { return steps_.data() + size_; }
    int size() const { return size_; }

  private:
    std::array<Step, kMost> steps_; // NOLINT(cppcoreguidelines-pro-type-member-init): the first size_ are set
    int size_ = 0;
};

// Every legal move but those that only differ by which empty column or free cell they use; runs move
// whole within the super-move limit, or in parts onto an empty column.
void generate(const Position& p, Steps& out);

// The hash after the step, when the step starts no play home (else nullopt: the position must be made).
inline std::optional<std::uint64_t> hashAfter(const Position& p, const Step& s) {
    if (s.to == kFoundations) return std::nullopt;
    int moved = 0, below = kBelowCell;
    if (s.from >= kFirstCell) {
        moved = static_cast<std::uint8_t>(p.cells[s.from - kFirstCell]);
    } else {
        const int row = p.len(s.from) - s.count;
        moved = p.at(s.from, row);
        below = row == 0 ? kBelowFloor : p.at(s.from, row - 1);
        if (row > 0 && p.playable(below) && p.safeHome(below)) return std::nullopt;
    }
    int onto = kBelowCell;
    if (s.to < kFirstCell) onto = p.len(s.to) == 0 ? kBelowFloor : p.top(s.to);
    return p.hash ^ kZobrist[moved][below] ^ kZobrist[moved][onto];
}

// The move by the cards it involves, so it can be found again on the table in its own column order.
inline CardMove describeStep(const Position& p, const Step& s) {
    const int code =
        s.from >= kFirstCell ? p.cells[s.from - kFirstCell] : p.at(s.from, p.len(s.from) - s.count);
    std::uint8_t to = kToFoundation;
    if (s.to < kFirstCell)
        to = p.len(s.to) == 0 ? kToEmptyColumn : static_cast<std::uint8_t>(p.top(s.to));
    else if (s.to < kFoundations)
        to = kToCell;
    return {static_cast<std::uint8_t>(code), to};
}

// The move that takes the card where the line says, on this position's own column order.
std::optional<Step> findStep(const Position& p, CardMove m);

} // namespace solver
