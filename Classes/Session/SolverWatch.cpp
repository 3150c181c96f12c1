// The solver kept running on the position in play, a little each call, with its answers kept.
#include "SolverWatch.h"

namespace {
// Without an end mark, columns holding 5,6 and 7 would give the same bytes as columns holding 5
// and 6,7.
constexpr char kColumnEnd = 0x7f;

char cardByte(int code) {
    return static_cast<char>(code + 1); // kNoCard is 0
}
} // namespace

SolverWatch::SolverWatch(const SolverLimits& limits) : solver_(limits) {}

std::string SolverWatch::positionKey(const TableState& table) {
    std::string key;
    // Room for four foundation tops, four cells, every card and eight column ends, so the text
    // does not reallocate while it is built.
    key.reserve(4 + 4 + kCardCount + 8);
    for (const auto& foundation : table.foundations)
        key += cardByte(foundation.empty() ? kNoCard : foundation.back());
    for (int code : table.freeCells)
        key += cardByte(code);
    for (const auto& column : table.columns) {
        for (int code : column)
            key += cardByte(code);
        key += kColumnEnd;
    }
    return key;
}

SolverWatch::Key SolverWatch::keyOf(const TableState& table) {
    return PositionAnswers::keyOf(positionKey(table));
}

bool SolverWatch::look(const TableState& table) {
    const Key key = keyOf(table);
    // Equal piles are not enough: moving a card away and back restores the key but lengthens the
    // history, and the walk back depends on that history.
    if (watching_ && key == key_ && table.history.size() == table_.history.size()) return false;
    // This has to be worked out before table_ is overwritten below, as it compares the new history
    // with the previous one.
    cameByMove_ = watching_ && table.history.size() == table_.history.size() + 1;
    watching_ = true;
    table_ = table;
    key_ = key;
    lostNoted_ = false;
    lost_ = false;
    back_ = table_;
    backKey_ = key_;
    backUndos_ = 0;
    rewindWanted_ = false;
    rewind_ = {};
    // Lowering the flag abandons the running search; the next step() starts the solver on whatever
    // nextSearch picks. The advance() below may settle everything from kept answers without any
    // search.
    searching_ = false;
    advance();
    return true;
}

void SolverWatch::stop() {
    watching_ = false;
    searching_ = false;
    lost_ = false;
    rewindWanted_ = false;
    rewind_ = {};
}

void SolverWatch::forget() {
    stop();
    answers_.clear();
    lines_.clear();
}

SolverWatch::Verdict SolverWatch::verdictOf(const Key& key) const {
    const PositionAnswers::Answer* answer = answers_.find(key);
    return answer ? static_cast<Verdict>(answer->kind) : Verdict::Checking;
}

void SolverWatch::makeRoom(std::size_t more) {
    if (answers_.size() + more <= answers_.capacity()) return;
    // Answers hold indexes into lines_, so both are dropped together. The watched position then
    // reads as Checking again and is searched anew.
    answers_.clear();
    lines_.clear();
}

void SolverWatch::remember(const Key& key, Verdict verdict) {
    makeRoom(1);
    answers_.add(key, {static_cast<std::uint8_t>(verdict), 0, 0});
}

void SolverWatch::rememberLine(const TableState& table, const std::vector<SolverMove>& line) {
    // Every position along the line is winnable by the rest of it.
    makeRoom(line.size() + 1);
    const auto index = static_cast<std::uint32_t>(lines_.size());
    lines_.push_back(line);
    const auto winnable = static_cast<std::uint8_t>(Verdict::Winnable);
    TableState t = table;
    t.history.clear();
    answers_.add(keyOf(t), {winnable, index, 0});
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!t.applyMove(line[i].code, line[i].to, false).moved) break;
        // After move i the rest of the line starts at i + 1. A line of three moves stores from =
        // 0, 1, 2 and 3; the last is the finished table, for which nextMove has nothing to give.
        answers_.add(keyOf(t), {winnable, index, static_cast<std::uint32_t>(i + 1)});
    }
}

void SolverWatch::advance() {
    if (!watching_) return;
    // Each turn either stops at a position still lacking an answer or takes one more undo. If the
    // positions 0, 1 and 2 undos back are not winnable and the one 3 back is, the rewind becomes 3
    // undos. Unknown positions are walked past like lost ones.
    for (;;) {
        const Verdict now = verdictOf(key_);
        if (now == Verdict::Checking) return;
        if (now == Verdict::Winnable) {
            rewind_ = {Rewind::Undos, 0};
            return;
        }
        if (backUndos_ > 0) {
            const Verdict back = verdictOf(backKey_);
            if (back == Verdict::Checking) return;
            if (back == Verdict::Winnable) {
                rewind_ = {Rewind::Undos, backUndos_};
                // Only a proven loss directly after a move counts; an Unknown verdict does not.
                // lostNoted_ outlives takeLostWin, so another advance() on the same position
                // cannot report the loss twice.
                if (backUndos_ == 1 && cameByMove_ && now == Verdict::NotWinnable && !lostNoted_) {
                    lost_ = true;
                    lostNoted_ = true;
                }
                return;
            }
        }
        // One step back is always taken (it tells whether the last move lost the win); further ones
        // only when a rewind is asked for.
        if (backUndos_ >= 1 && !rewindWanted_) return;
        if (back_.history.empty()) {
            rewind_ = {Rewind::None, 0};
            return;
        }
        back_.undoLastMove();
        ++backUndos_;
        backKey_ = keyOf(back_);
    }
}

const TableState* SolverWatch::nextSearch() const {
    if (!watching_) return nullptr;
    if (verdictOf(key_) == Verdict::Checking) return &table_;
    // The watched position goes first. The walked-back one is searched only while the rewind is
    // open, and backUndos_ above 0 means back_ has really left the table.
    if (rewind_.kind == Rewind::Pending && backUndos_ > 0 && verdictOf(backKey_) == Verdict::Checking)
        return &back_;
    return nullptr;
}

bool SolverWatch::idle() const {
    return !searching_ && !nextSearch();
}

bool SolverWatch::step(std::chrono::nanoseconds budget) {
    if (!searching_) {
        const TableState* next = nextSearch();
        if (!next) return false;
        // nextSearch returns the address of one of two members, so comparing pointers tells which
        // key belongs to the search.
        searchKey_ = next == &table_ ? key_ : backKey_;
        searchTable_ = *next;
        solver_.start(searchTable_);
        searching_ = true;
    }
    const SolverStatus status = solver_.step(budget);
    if (status == SolverStatus::Running) return true;
    searching_ = false;
    if (status == SolverStatus::Solved)
        rememberLine(searchTable_, solver_.solution());
    else
        remember(searchKey_, status == SolverStatus::Unsolvable ? Verdict::NotWinnable : Verdict::Unknown);
    advance();
    return true;
}

void SolverWatch::seekRewind() {
    if (rewindWanted_) return;
    rewindWanted_ = true;
    // The walk resumes where it paused, usually one undo back, and may settle at once from kept
    // answers.
    advance();
}

SolverWatch::Verdict SolverWatch::verdict() const {
    return watching_ ? verdictOf(key_) : Verdict::Unknown;
}

std::optional<SolverMove> SolverWatch::nextMove() const {
    if (!watching_) return std::nullopt;
    const PositionAnswers::Answer* now = answers_.find(key_);
    if (!now || static_cast<Verdict>(now->kind) != Verdict::Winnable || now->line >= lines_.size())
        return std::nullopt;
    const std::vector<SolverMove>& line = lines_[now->line];
    if (now->from >= line.size()) return std::nullopt;
    return line[now->from];
}

bool SolverWatch::takeLostWin() {
    const bool lost = lost_;
    lost_ = false;
    return lost;
}
