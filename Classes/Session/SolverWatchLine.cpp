// The watch's choice of the line a hint follows: one that passes no position of the history, and after
// moves along a line from a position before, no longer than the rest of that line.
#include "SolverWatch.h"

#include <algorithm>

namespace {
bool keyLess(const PositionAnswers::Key& x, const PositionAnswers::Key& y) {
    return x.a != y.a ? x.a < y.a : x.b < y.b;
}
} // namespace

bool SolverWatch::inHistory(const Key& key) const {
    return key == key_ || std::binary_search(historyKeys_.begin(), historyKeys_.end(), key, keyLess);
}

void SolverWatch::beginChoice(const std::vector<SolverMove>& own) {
    own_ = own;
    best_.reset();
    fallback_.reset();
    line_.clear();
    others_.clear();
    otherIndex_ = 0;
    historyKeys_.clear();
    befores_.clear();
    beforeKeys_.clear();
    beforeIndex_ = 0;
    TableState t = table_;
    while (!t.history.empty()) {
        t.undoLastMove();
        historyKeys_.push_back(keyOf(t));
        if (cold_ || befores_.size() < kLookBack) {
            befores_.push_back(t);
            befores_.back().history.clear();
            beforeKeys_.push_back(historyKeys_.back());
        }
    }
    std::sort(historyKeys_.begin(), historyKeys_.end(), keyLess);
    choice_ = Choice::Before;
    choose();
}

void SolverWatch::choose() {
    // Back through the history while its positions are not lost: a line from one of them that made the
    // moves since goes on from here, and when the hint showed it, its rest is one move shorter. On a
    // first look, each line is the one a search from its position finds, as that position's own look
    // found it (the solver goes the same way each time), and not one kept that passes through it: so a
    // hint followed with a new watch at every move still gets a shorter line each time.
    while (choice_ == Choice::Before && beforeIndex_ < befores_.size()) {
        const Key& key = beforeKeys_[beforeIndex_];
        const Found before = !cold_                         ? answerOf(key)
                             : found_ && found_->key == key ? *found_
                                                            : Found{key, Verdict::Checking, {}};
        if (before.verdict == Verdict::Checking) return; // searched next
        if (before.verdict == Verdict::NotWinnable) break;
        if (before.verdict == Verdict::Winnable) offerRest(beforeIndex_, before.line);
        ++beforeIndex_;
    }
    if (choice_ == Choice::Before) choice_ = Choice::Own;
    if (choice_ == Choice::Own) {
        offer(own_);
        if (best_) {
            settle(*best_);
            return;
        }
        // All go back through the history (the own one mostly by undoing the last move): the lines from
        // the positions one move away, other than those, are tried instead.
        collectOthers();
        otherIndex_ = 0;
        choice_ = Choice::Others;
    }
    if (choice_ == Choice::Others) {
        for (; otherIndex_ < others_.size(); ++otherIndex_) {
            const Other& other = others_[otherIndex_];
            const Found found = answerOf(other.key);
            if (found.verdict == Verdict::Checking) return; // searched next
            if (found.verdict != Verdict::Winnable) continue;
            std::vector<SolverMove> line{other.move};
            line.insert(line.end(), found.line.begin(), found.line.end());
            offer(line);
        }
        // None keeps clear of the history: the line that meets it least still wins.
        settle(best_ ? *best_ : fallback_ ? *fallback_ : own_);
    }
}

void SolverWatch::offerRest(std::size_t back, const std::vector<SolverMove>& line) {
    // befores_[back] is back + 1 moves before the position now; the line must make those moves.
    if (line.size() <= back) return;
    TableState t = befores_[back];
    t.history.clear();
    for (std::size_t i = 0; i <= back; ++i) {
        if (!t.applyMove(line[i].code, line[i].to, false).moved) return;
        const Key key = keyOf(t);
        if (!(key == (i == back ? key_ : beforeKeys_[back - 1 - i]))) return;
    }
    offer({line.begin() + static_cast<std::ptrdiff_t>(back) + 1, line.end()});
}

void SolverWatch::offer(const std::vector<SolverMove>& line) {
    if (best_ && line.size() >= best_->size()) return;
    const int met = historyMet(line);
    if (met < 0) return;
    if (met == 0) {
        best_ = line;
        return;
    }
    if (!fallback_ || met < fallbackMet_ || (met == fallbackMet_ && line.size() < fallback_->size())) {
        fallback_ = line;
        fallbackMet_ = met;
    }
}

void SolverWatch::settle(const std::vector<SolverMove>& line) {
    choice_ = Choice::Done;
    line_ = line;
    best_.reset();
    fallback_.reset();
    own_.clear();
    others_.clear();
    befores_.clear();
    beforeKeys_.clear();
    if (line_.empty()) return;
    TableState t = table_;
    t.history.clear();
    t.applyMove(line_.front().code, line_.front().to, false);
    lineNext_ = keyOf(t);
    const Found known = answerOf(key_);
    if (known.verdict != Verdict::Winnable || known.line.size() != line_.size()) rememberLine(table_, line_);
}

int SolverWatch::historyMet(const std::vector<SolverMove>& line) const {
    TableState t = table_;
    t.history.clear();
    int met = 0;
    for (const SolverMove& move : line) {
        if (!t.applyMove(move.code, move.to, false).moved) return -1;
        if (inHistory(keyOf(t))) ++met;
    }
    return met;
}

void SolverWatch::collectOthers() {
    others_.clear();
    auto add = [this](SolverMove move) {
        TableState t = table_;
        t.history.clear();
        if (!t.applyMove(move.code, move.to, false).moved) return;
        const Key key = keyOf(t);
        if (inHistory(key)) return;
        for (const Other& other : others_)
            if (other.key == key) return;
        others_.push_back({move, std::move(t), key});
    };
    // Every destination for each card that can be picked up, but only the first free cell and the first
    // empty column: the others lead to the same position with the piles in another order.
    std::vector<PileRef> destinations;
    destinations.reserve(4 + 8 + 1);
    for (int f = 0; f < 4; ++f)
        destinations.push_back({PileRef::Foundation, f});
    bool emptyColumn = false;
    for (int c = 0; c < 8; ++c) {
        if (table_.columns[c].empty()) {
            if (emptyColumn) continue;
            emptyColumn = true;
        }
        destinations.push_back({PileRef::Column, c});
    }
    for (int i = 0; i < 4; ++i)
        if (table_.freeCells[i] == kNoCard) {
            destinations.push_back({PileRef::Cell, i});
            break;
        }
    for (const PileRef& to : destinations) {
        for (int i = 0; i < 4; ++i) {
            if (table_.freeCells[i] == kNoCard || to.kind == PileRef::Cell) continue;
            SolverMove move;
            move.source = SolverMove::FromCell;
            move.index = i;
            move.code = table_.freeCells[i];
            move.to = to;
            move.ontoEmpty = to.kind == PileRef::Column && table_.columns[to.index].empty();
            add(move);
        }
        for (int c = 0; c < 8; ++c) {
            const auto& column = table_.columns[c];
            if (to.kind == PileRef::Column && to.index == c) continue;
            for (int row = static_cast<int>(column.size()) - 1;
                 row >= 0 && table_.isCardInTableauInSeq({c, row}); --row) {
                SolverMove move;
                move.source = SolverMove::FromColumn;
                move.index = c;
                move.row = row;
                move.code = column[row];
                move.count = static_cast<int>(column.size()) - row;
                move.to = to;
                move.ontoEmpty = to.kind == PileRef::Column && table_.columns[to.index].empty();
                add(move);
            }
        }
    }
}
