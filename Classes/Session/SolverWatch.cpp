// The solver kept running on the position in play, a little each call, with its answers kept.
#include "SolverWatch.h"

#include <algorithm>

namespace {
// Follows the position on the table, searches it in small slices and works out whether it can
// still be won, which move comes next and how many undos lead back to a winnable position. look()
// resets the state for a new position; step() then runs the job nextJob() ranks first, stores the
// answer under the position's key and lets advance() draw the conclusions. A search that gives up
// in solver_ may go on in deep_. Keys leave the history out, so a position reached by another
// route shares its answer. answers_ holds indexes into lines_, so the two must be emptied
// together.
constexpr char kColumnEnd = 0x7f;

char cardByte(int code) {
    return static_cast<char>(code + 1); // kNoCard is 0
}
} // namespace

SolverWatch::SolverWatch(const Limits& limits)
    : limits_(limits), solver_(SolverLimits{limits.positions}), deep_(limits.deepPositions),
      answers_(limits.known) {}

SolverWatch::~SolverWatch() = default;

std::string SolverWatch::positionKey(const TableState& table) {
    std::string key;
    key.reserve(4 + 4 + kCardCount + 8);
    for (const auto& foundation : table.foundations)
        key += cardByte(foundation.empty() ? kNoCard : foundation.back());
    for (int code : table.freeCells)
        key += cardByte(code);
    for (const auto& column : table.columns) {
        for (int code : column)
            key += cardByte(code);
        // Without an end mark, the same cards split differently between columns would give the
        // same key; the mark must differ from every card byte.
        key += kColumnEnd;
    }
    return key;
}

SolverWatch::Key SolverWatch::keyOf(const TableState& table) {
    return PositionAnswers::keyOf(positionKey(table));
}

bool SolverWatch::look(const TableState& table) {
    const Key key = keyOf(table);
    // The history length counts too: the same position with more moves behind it needs its undos
    // worked out again.
    if (watching_ && key == key_ && table.history.size() == table_.history.size()) return false;
    // True only when exactly one move was added to the history seen last, so an undo fails here.
    // The size test comes first and keeps std::equal within both histories.
    cameByMove_ = watching_ && table.history.size() == table_.history.size() + 1 &&
                  std::equal(table_.history.begin(), table_.history.end(), table.history.begin());
    // A move along the line chosen keeps the rest of it: each line is one shorter than the last.
    const bool alongLine = cameByMove_ && now_ == Verdict::Winnable && choice_ == Choice::Done &&
                           !line_.empty() && key == lineNext_;
    cold_ = !watching_;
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
    // A search still running belongs to the position just left; it is dropped, and the next step()
    // starts afresh.
    searching_ = false;
    deep_.cancel();
    if (alongLine) {
        std::vector<SolverMove> rest(line_.begin() + 1, line_.end());
        now_ = Verdict::Winnable;
        settle(rest);
    } else {
        const Found known = answerOf(key_);
        now_ = known.verdict;
        line_.clear();
        choice_ = Choice::Done;
        if (now_ == Verdict::Winnable) beginChoice(known.line);
    }
    advance();
    return true;
}

// Answers and lines stay, so a later look() can reuse them. That look() accepts even the same
// position, since watching_ is false.
void SolverWatch::stop() {
    watching_ = false;
    searching_ = false;
    deep_.cancel();
    lost_ = false;
    rewindWanted_ = false;
    rewind_ = {};
}

void SolverWatch::forget() {
    stop();
    answers_.clear();
    lines_.clear();
    found_.reset();
    now_ = Verdict::Unknown;
    line_.clear();
    choice_ = Choice::Done;
}

SolverWatch::Verdict SolverWatch::verdictOf(const Key& key) const {
    // The last result is asked first because answers_ may have had no room for it; Checking from
    // here means no answer is known yet.
    if (found_ && found_->key == key) return found_->verdict;
    const PositionAnswers::Answer* answer = answers_.find(key);
    return answer ? static_cast<Verdict>(answer->kind) : Verdict::Checking;
}

SolverWatch::Found SolverWatch::answerOf(const Key& key) const {
    if (found_ && found_->key == key) return *found_;
    Found found{key, Verdict::Checking, {}};
    const PositionAnswers::Answer* answer = answers_.find(key);
    if (!answer) return found;
    found.verdict = static_cast<Verdict>(answer->kind);
    if (found.verdict == Verdict::Winnable) {
        if (answer->line >= lines_.size() || answer->from > lines_[answer->line].size()) {
            found.verdict = Verdict::Checking; // cannot happen; searched again
            return found;
        }
        const std::vector<SolverMove>& line = lines_[answer->line];
        // Here from counts the moves already played along the shared line: with 30 moves and from
        // 4 the remaining 26 are returned, and from 30 gives an empty line.
        found.line.assign(line.begin() + answer->from, line.end());
    }
    return found;
}

void SolverWatch::makeRoom(std::size_t more) {
    // Everything goes at once, as removing single lines would upset the indexes in answers_. With
    // room for 1000 and 980 kept, a line of 30 moves asks for 31 and clears both.
    if (answers_.size() + more <= answers_.capacity() && lines_.size() < answers_.capacity()) return;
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
    // Taken after makeRoom(), which may have emptied lines_ and so changed the index.
    const auto index = static_cast<std::uint32_t>(lines_.size());
    lines_.push_back(line);
    const auto winnable = static_cast<std::uint8_t>(Verdict::Winnable);
    TableState t = table;
    t.history.clear();
    answers_.add(keyOf(t), {winnable, index, 0});
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!t.applyMove(line[i].code, line[i].to, false).moved) break;
        answers_.add(keyOf(t), {winnable, index, static_cast<std::uint32_t>(i + 1)});
    }
}

void SolverWatch::advance() {
    if (!watching_) return;
    for (;;) {
        const Verdict now = now_;
        if (now == Verdict::Checking) return;
        if (now == Verdict::Winnable) {
            rewind_ = {Rewind::Undos, 0};
            return;
        }
        if (now == Verdict::Unknown) {
            rewind_ = {Rewind::Undecided, 0};
            return;
        }
        // A position back that is not winnable or undecided lets the loop go one undo further, if
        // a rewind is wanted. When one undo is still lost and two are winnable, the result is two.
        if (backUndos_ > 0) {
            const Verdict back = verdictOf(backKey_);
            if (back == Verdict::Checking) return;
            if (back == Verdict::Winnable) {
                rewind_ = {Rewind::Undos, backUndos_};
                // The win counts as lost only by a move played since the previous look().
                // lostNoted_ keeps a later pass, such as one from seekRewind(), from raising it
                // again.
                if (backUndos_ == 1 && cameByMove_ && !lostNoted_) {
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

SolverWatch::Job SolverWatch::nextJob(const TableState** table, Key* key) const {
    if (!watching_) return Job::None;
    // The current position comes first, then the choice among lines, and the way back last. table
    // and key are written only when a job is returned, and table points into this object's
    // members.
    if (now_ == Verdict::Checking) {
        *table = &table_;
        *key = key_;
        return Job::Now;
    }
    if (choice_ == Choice::Before && beforeIndex_ < befores_.size()) {
        *table = &befores_[beforeIndex_];
        *key = beforeKeys_[beforeIndex_];
        return Job::Before;
    }
    if (choice_ == Choice::Others && otherIndex_ < others_.size()) {
        *table = &others_[otherIndex_].table;
        *key = others_[otherIndex_].key;
        return Job::Other;
    }
    if (rewind_.kind == Rewind::Pending && backUndos_ > 0 && verdictOf(backKey_) == Verdict::Checking) {
        *table = &back_;
        *key = backKey_;
        return Job::Back;
    }
    return Job::None;
}

bool SolverWatch::idle() const {
    const TableState* table = nullptr;
    Key key;
    return !searching_ && nextJob(&table, &key) == Job::None;
}

bool SolverWatch::step(std::chrono::nanoseconds budget) {
    if (!searching_) {
        const TableState* next = nullptr;
        searchJob_ = nextJob(&next, &searchKey_);
        if (searchJob_ == Job::None) return false;
        // A copy, because rememberLine() replays the line from this position once the search ends,
        // possibly many calls later.
        searchTable_ = *next;
        solver_.start(searchTable_);
        searching_ = true;
    }
    SolverStatus status = SolverStatus::Running;
    std::vector<SolverMove> line;
    if (deep_.running()) {
        // The frame's share waits for the thread instead.
        std::optional<DeepSearch::Answer> answer = deep_.wait(budget);
        if (!answer) return true;
        status = answer->status;
        line = std::move(answer->line);
    } else {
        status = solver_.step(budget);
        if (status == SolverStatus::Running) return true;
        // A verdict left open at the first limit is searched again, from the start, with room for far
        // more (a position of the history too, so that its line is the one its own look found); the
        // positions one move away, only sought to choose among, are not worth that.
        const bool wanted = searchJob_ != Job::Other;
        if (status == SolverStatus::GaveUp && wanted && limits_.deepPositions > limits_.positions &&
            solver_.positionsSeen() > 0) {
            // searching_ stays true, so the next step() waits on deep_ rather than picking a new
            // job.
            deep_.start(searchTable_);
            return true;
        }
        if (status == SolverStatus::Solved) line = solver_.solution();
    }
    searching_ = false;
    Found found{searchKey_, Verdict::Unknown, {}};
    if (status == SolverStatus::Solved) {
        found.verdict = Verdict::Winnable;
        found.line = std::move(line);
        rememberLine(searchTable_, found.line);
    } else {
        found.verdict = status == SolverStatus::Unsolvable ? Verdict::NotWinnable : Verdict::Unknown;
        remember(searchKey_, found.verdict);
    }
    found_ = std::move(found);
    // A finished Back job needs no branch: advance() reads its verdict by key.
    if (searchJob_ == Job::Now) {
        now_ = found_->verdict;
        if (now_ == Verdict::Winnable) beginChoice(found_->line);
    } else if (searchJob_ == Job::Before || searchJob_ == Job::Other) {
        choose();
    }
    advance();
    return true;
}

void SolverWatch::seekRewind() {
    if (rewindWanted_) return;
    rewindWanted_ = true;
    advance();
}

SolverWatch::Verdict SolverWatch::verdict() const {
    return watching_ ? now_ : Verdict::Unknown;
}

std::optional<SolverMove> SolverWatch::nextMove() const {
    if (!watching_ || now_ != Verdict::Winnable || choice_ != Choice::Done || line_.empty())
        return std::nullopt;
    return line_.front();
}

bool SolverWatch::takeLostWin() {
    const bool lost = lost_;
    // Reading it clears it, so a lost win is reported once.
    lost_ = false;
    return lost;
}
