// The solver kept running on the position in play, a little each call, with its answers kept.
#include "SolverWatch.h"

namespace {
constexpr char kColumnEnd = 0x7f;

char cardByte(int code) {
    return static_cast<char>(code + 1); // kNoCard is 0
}
} // namespace

SolverWatch::SolverWatch(const SolverLimits& limits) : solver_(limits) {}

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
        key += kColumnEnd;
    }
    return key;
}

bool SolverWatch::look(const TableState& table) {
    std::string key = positionKey(table);
    if (watching_ && key == key_ && table.history.size() == table_.history.size()) return false;
    cameByMove_ = watching_ && table.history.size() == table_.history.size() + 1;
    watching_ = true;
    table_ = table;
    key_ = std::move(key);
    lostNoted_ = false;
    lost_ = false;
    back_ = table_;
    backKey_ = key_;
    backUndos_ = 0;
    rewindWanted_ = false;
    rewind_ = {};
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
    known_.clear();
}

const SolverWatch::Known* SolverWatch::known(const std::string& key) const {
    const auto it = known_.find(key);
    return it == known_.end() ? nullptr : &it->second;
}

void SolverWatch::remember(const std::string& key, const Known& answer) {
    if (known_.size() >= kMaxKnown) known_.clear();
    known_.emplace(key, answer);
}

void SolverWatch::rememberLine(const TableState& table, const std::vector<SolverMove>& line) {
    // Every position along the line is winnable by the rest of it.
    auto shared = std::make_shared<const std::vector<SolverMove>>(line);
    TableState t = table;
    t.history.clear();
    remember(positionKey(t), {Verdict::Winnable, shared, 0});
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (!t.applyMove(line[i].code, line[i].to, false).moved) break;
        remember(positionKey(t), {Verdict::Winnable, shared, i + 1});
    }
}

void SolverWatch::advance() {
    if (!watching_) return;
    for (;;) {
        const Known* now = known(key_);
        if (!now) return;
        if (now->verdict == Verdict::Winnable) {
            rewind_ = {Rewind::Undos, 0};
            return;
        }
        if (backUndos_ > 0) {
            const Known* back = known(backKey_);
            if (!back) return;
            if (back->verdict == Verdict::Winnable) {
                rewind_ = {Rewind::Undos, backUndos_};
                if (backUndos_ == 1 && cameByMove_ && now->verdict == Verdict::NotWinnable && !lostNoted_) {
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
        backKey_ = positionKey(back_);
    }
}

const TableState* SolverWatch::nextSearch() const {
    if (!watching_) return nullptr;
    if (!known(key_)) return &table_;
    if (rewind_.kind == Rewind::Pending && backUndos_ > 0 && !known(backKey_)) return &back_;
    return nullptr;
}

bool SolverWatch::idle() const {
    return !searching_ && !nextSearch();
}

bool SolverWatch::step(std::chrono::nanoseconds budget) {
    if (!searching_) {
        const TableState* next = nextSearch();
        if (!next) return false;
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
        remember(searchKey_,
                 {status == SolverStatus::Unsolvable ? Verdict::NotWinnable : Verdict::Unknown, nullptr, 0});
    advance();
    return true;
}

void SolverWatch::seekRewind() {
    if (rewindWanted_) return;
    rewindWanted_ = true;
    advance();
}

SolverWatch::Verdict SolverWatch::verdict() const {
    if (!watching_) return Verdict::Unknown;
    const Known* now = known(key_);
    return now ? now->verdict : Verdict::Checking;
}

std::optional<SolverMove> SolverWatch::nextMove() const {
    if (!watching_) return std::nullopt;
    const Known* now = known(key_);
    if (!now || now->verdict != Verdict::Winnable || !now->line || now->from >= now->line->size())
        return std::nullopt;
    return (*now->line)[now->from];
}

bool SolverWatch::takeLostWin() {
    const bool lost = lost_;
    lost_ = false;
    return lost;
}
