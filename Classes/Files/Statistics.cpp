// The statistics: the counting rules, the start from the won games on disk and the file "stats.adv".
#include "Statistics.h"

#include "BufferNimbo.h"
#include "GameCodes.h"
#include "RecordStore.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

namespace {

// Keeps counts of dealt, played, won and lost games and writes them all to one file. Each event is
// added to two tallies, the one of its kind and the total in the last slot. A game runs through
// newDeal, moved and won in that order, tied together by game_.counted: the first move sets it,
// and a win or the next deal settles it. These calls change memory first, then save everything. At
// the start, load takes over the file or rebuilds the tallies from the win records. The flag below
// is only stored and returned here; no counting method reads it.
bool g_enabled = false;

// The fields of a tally in the file, in this order; the totals as two ints each, low half first.
constexpr size_t kTallyFields = 13;
// Far beyond any real sum, and far from overflowing when a game is added.
constexpr int64_t kMaxTotal = int64_t{1} << 53;

void bump(int& n) {
    // Stops at INT_MAX, since overflowing a signed int is undefined and a negative count would be
    // refused by tallyFromFields.
    if (n < INT_MAX) ++n;
}

void addTo(int64_t& total, int value) {
    // A negative value adds nothing. The total is at most 2^53 beforehand, so adding an int cannot
    // overflow before the cap applies.
    total = std::min(total + std::max(value, 0), kMaxTotal);
}

void keepLower(int& best, int value) {
    // Here -1 means no best yet, so the first known value replaces it: from -1, 90 gives 90, then
    // 120 changes nothing and 75 gives 75.
    if (value >= 0 && (best < 0 || value < best)) best = value;
}

std::vector<int> tallyFields(const Statistics::Tally& t) {
    // A total of 5000000000 is stored as low 705032704 and high 1. A low half above INT_MAX comes
    // out as a negative int, which join turns back.
    auto low = [](int64_t v) { return static_cast<int>(static_cast<uint32_t>(v & 0xffffffff)); };
    auto high = [](int64_t v) { return static_cast<int>(v >> 32); };
    return {t.played,
            t.won,
            t.winStreak,
            t.lossStreak,
            t.longestWinStreak,
            t.longestLossStreak,
            t.bestSeconds,
            t.bestMoves,
            low(t.totalSeconds),
            high(t.totalSeconds),
            low(t.totalMoves),
            high(t.totalMoves),
            t.timedWins};
}

bool tallyFromFields(const std::vector<int>& f, Statistics::Tally& t) {
    if (f.size() != kTallyFields) return false;
    auto join = [](int low, int high) {
        // The low half goes through uint32_t because a negative int widened directly would fill
        // the high half with ones.
        return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                    static_cast<uint32_t>(low));
    };
    Statistics::Tally r;
    r.played = f[0];
    r.won = f[1];
    r.winStreak = f[2];
    r.lossStreak = f[3];
    r.longestWinStreak = f[4];
    r.longestLossStreak = f[5];
    r.bestSeconds = f[6];
    r.bestMoves = f[7];
    r.totalSeconds = join(f[8], f[9]);
    r.totalMoves = join(f[10], f[11]);
    r.timedWins = f[12];
    // The counting methods rely on these relations: no more wins than games, no longest streak
    // below the current one, no total above the cap. One broken relation refuses the tally, and t
    // keeps its old value.
    const bool sound = r.played >= 0 && r.won >= 0 && r.won <= r.played && r.winStreak >= 0 &&
                       r.lossStreak >= 0 && r.longestWinStreak >= r.winStreak &&
                       r.longestLossStreak >= r.lossStreak && r.bestSeconds >= -1 && r.bestMoves >= -1 &&
                       r.totalSeconds >= 0 && r.totalSeconds <= kMaxTotal && r.totalMoves >= 0 &&
                       r.totalMoves <= kMaxTotal && r.timedWins >= 0 && r.timedWins <= r.won;
    if (!sound) return false;
    t = r;
    return true;
}

int rounded(int64_t num, int64_t den) {
    // Adding half the divisor rounds to nearest for values from zero up: 200 / 3 becomes (200 + 1)
    // / 3 = 67. The callers rule out a zero divisor.
    return static_cast<int>((num + den / 2) / den);
}

} // namespace

int Statistics::Tally::winPercent() const {
    // Widened first, because won * 100 would overflow an int from about 21.5 million wins.
    return played > 0 ? rounded(int64_t{won} * 100, played) : 0;
}

int Statistics::Tally::averageSeconds() const {
    // Divides by timedWins rather than won, as wins without a known time add nothing to the total.
    return timedWins > 0 ? rounded(totalSeconds, timedWins) : -1;
}

int Statistics::Tally::averageMoves() const {
    return timedWins > 0 ? rounded(totalMoves, timedWins) : -1;
}

void Statistics::setEnabled(bool on) {
    g_enabled = on;
}

bool Statistics::enabled() {
    return g_enabled;
}

const Statistics::Tally& Statistics::ofKind(int kind) const {
    // A kind out of range yields the total instead of reading past the array.
    return tallies_[kind >= 0 && kind < kKindCount ? static_cast<size_t>(kind) : size_t{kKindCount}];
}

Statistics::Kind Statistics::kindOfType(int type) {
    switch (type) {
    case GameCodes::kEasy:
        return kEasy;
    case GameCodes::kHard:
        return kHard;
    case GameCodes::kDaily:
        return kDaily;
    default:
        return kRandom;
    }
}

Statistics::Kind Statistics::kindOfCode(int code) {
    const auto& easy = GameCodes::easyCodes();
    // The easy list is searched first, so a code on both lists is easy.
    if (std::find(easy.begin(), easy.end(), code) != easy.end()) return kEasy;
    const auto& hard = GameCodes::hardCodes();
    // The binary search needs the hard codes in ascending order.
    if (std::binary_search(hard.begin(), hard.end(), code)) return kHard;
    return kRandom;
}

void Statistics::load(const std::vector<int>& playedCodes) {
    BufferNimbo buffer;
    buffer.ReadFile(kFileName, true);
    if (!buffer.Empty() && read(buffer)) return;
    *this = Statistics();
    // This adds to the tallies, so they must be reset first, or a second load would count the old
    // games again.
    fromWonGames(playedCodes);
    save();
}

void Statistics::fromWonGames(const std::vector<int>& playedCodes) {
    // Each record file once, however many of its codes were won.
    std::map<std::string, std::set<int>> byFile;
    for (int code : playedCodes)
        byFile[RecordStore::getRecordFileNameByCode(code)].insert(code);
    for (const auto& [file, codes] : byFile) {
        BufferNimbo records;
        records.ReadFile(file, true);
        const std::vector<RecordStore::Entry> entries = RecordStore::readEntries(records);
        for (int code : codes) {
            const RecordStore::Entry* entry = nullptr;
            // There is no break, so the last entry with this code is used.
            for (const RecordStore::Entry& e : entries)
                if (e[RecordStore::kCode] == code) entry = &e;
            // A won code without a record, or with no wins in it, still counts as one win.
            const int wins = entry && (*entry)[RecordStore::kWins] > 0 ? (*entry)[RecordStore::kWins] : 1;
            const bool timed =
                entry && (*entry)[RecordStore::kBestTime] >= 0 && (*entry)[RecordStore::kBestMoves] >= 0;
            // A record of 3 wins with bests of 90 seconds and 40 moves adds 3 to played and won,
            // but 90, 40 and one timed win to the averages. Streaks stay at zero, as the records
            // give no order of wins and losses.
            for (Tally* t : {&tallies_[kindOfCode(code)], &tallies_[kKindCount]}) {
                t->played = static_cast<int>(std::min<int64_t>(int64_t{t->played} + wins, INT_MAX));
                t->won = static_cast<int>(std::min<int64_t>(int64_t{t->won} + wins, INT_MAX));
                if (!timed) continue;
                keepLower(t->bestSeconds, (*entry)[RecordStore::kBestTime]);
                keepLower(t->bestMoves, (*entry)[RecordStore::kBestMoves]);
                addTo(t->totalSeconds, (*entry)[RecordStore::kBestTime]);
                addTo(t->totalMoves, (*entry)[RecordStore::kBestMoves]);
                bump(t->timedWins);
            }
        }
    }
}

void Statistics::countLoss(int kind) {
    // The kind is used as an index unchecked, so it must lie from 0 to kKindCount - 1. Played is
    // left alone, since the first move already counted the game.
    for (Tally* t : {&tallies_[static_cast<size_t>(kind)], &tallies_[kKindCount]}) {
        t->winStreak = 0;
        bump(t->lossStreak);
        t->longestLossStreak = std::max(t->longestLossStreak, t->lossStreak);
    }
}

bool Statistics::newDeal(int code, Kind kind, bool leaving) {
    // Must come before game_ is replaced, because the loss belongs to the old game's kind.
    if (leaving && game_.counted) countLoss(game_.kind);
    const Game next{code, kind, false};
    // An unchanged deal needs no write. A counted game never equals next, whose flag is false, so
    // a loss just booked is always saved.
    if (next == game_) return true;
    game_ = next;
    return save();
}

bool Statistics::moved(int code, Kind kindIfNew) {
    if (game_.code != code) game_ = {code, kindIfNew, false};
    // Only the first move of a game changes the tallies and writes the file; later ones return
    // here.
    if (game_.counted) return true;
    game_.counted = true;
    for (Tally* t : {&tallies_[static_cast<size_t>(game_.kind)], &tallies_[kKindCount]})
        bump(t->played);
    return save();
}

bool Statistics::won(int code, int seconds, int moves) {
    // A repeated call for the same win ends here, as the first one cleared the flag. True, because
    // there was nothing to write.
    if (!game_.counted || game_.code != code) return true;
    game_.counted = false;
    for (Tally* t : {&tallies_[static_cast<size_t>(game_.kind)], &tallies_[kKindCount]}) {
        bump(t->won);
        // Keeps won within played, which tallyFromFields demands at the next load.
        t->won = std::min(t->won, t->played);
        t->lossStreak = 0;
        bump(t->winStreak);
        t->longestWinStreak = std::max(t->longestWinStreak, t->winStreak);
        // With either value unknown, the win and its streak still count, but both totals are
        // skipped, since they share the divisor timedWins.
        if (seconds < 0 || moves < 0) continue;
        keepLower(t->bestSeconds, seconds);
        keepLower(t->bestMoves, moves);
        addTo(t->totalSeconds, seconds);
        addTo(t->totalMoves, moves);
        bump(t->timedWins);
    }
    return save();
}

bool Statistics::clear() {
    tallies_ = {};
    // Otherwise a win straight after clearing would be booked against zero played games.
    game_.counted = false;
    return save();
}

void Statistics::write(BufferNimbo& buffer) const {
    buffer.WriteInt(kVersion);
    buffer.WriteInt(static_cast<int>(tallies_.size()));
    for (const Tally& t : tallies_)
        buffer.WriteIntVector(tallyFields(t));
    buffer.WriteInt(game_.code);
    buffer.WriteInt(game_.kind);
    buffer.WriteBoolean(game_.counted);
}

bool Statistics::read(BufferNimbo& buffer) {
    if (buffer.ReadInt() != kVersion) return false;
    if (buffer.ReadInt() != static_cast<int>(tallies_.size())) return false;
    // Everything is read into locals and copied over after the last check, so a refusal halfway
    // leaves the object as it was.
    std::array<Tally, kKindCount + 1> tallies{};
    for (Tally& t : tallies)
        if (!tallyFromFields(buffer.ReadIntVector(), t)) return false;
    Game game;
    game.code = buffer.ReadInt();
    game.kind = buffer.ReadInt();
    if (buffer.GetReadPos() >= buffer.GetDataLen()) return false; // cut short
    const signed char counted = buffer.ReadByte();
    game.counted = counted == 1;
    if (game.kind < 0 || game.kind >= kKindCount || (counted != 0 && counted != 1)) return false;
    // Leftover bytes after the flag mean the content was not laid out by write.
    if (buffer.GetReadPos() != buffer.GetDataLen()) return false;
    tallies_ = tallies;
    game_ = game;
    return true;
}

bool Statistics::isSoundContent(BufferNimbo& content) {
    Statistics probe;
    if (!probe.read(content)) return false;
    BufferNimbo again;
    // Writing the parsed values again and comparing also catches content that read accepts but
    // write would lay out differently.
    probe.write(again);
    return again.HasSameContent(content);
}

bool Statistics::save() const {
    BufferNimbo buffer;
    write(buffer);
    // Comes before the write, which would replace a damaged file; if this step fails, the old file
    // is left in place.
    if (!BufferNimbo::KeepDamaged(kFileName, true, &isSoundContent)) return false;
    return buffer.SaveFile(kFileName, true);
}
