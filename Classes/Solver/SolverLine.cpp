// The line found, made shorter.
#include "SolverLine.h"

#include "SolverEstimate.h"
#include "SolverKey.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace solver {

std::vector<CardMove> shortenLine(Position start, const std::vector<CardMove>& line) {
    start.autoPlay();
    std::vector<Position> path{start};
    for (const CardMove& m : line) {
        const std::optional<Step> s = findStep(path.back(), m);
        if (!s) return line;
        Position next = path.back();
        next.apply(*s);
        next.autoPlayAfter(*s);
        path.push_back(next);
    }
    const std::size_t n = path.size(); // path[n - 1] plays out; index n is the won table
    // Found by hash in an open-addressed table (index + 1, 0 empty), then made sure of by the exact key.
    std::size_t size = 64;
    while (size < n * 4)
        size *= 2;
    const std::size_t mask = size - 1;
    std::vector<std::uint32_t> table(size, 0);
    std::vector<Key> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = path[i].hash & mask;
        while (table[at] != 0)
            at = (at + 1) & mask;
        table[at] = static_cast<std::uint32_t>(i + 1);
        keys.push_back(encode(path[i]));
    }
    constexpr int kFar = std::numeric_limits<int>::max() / 2;
    std::vector<int> best(n + 1, kFar);
    std::vector<std::pair<std::uint32_t, CardMove>> via(n + 1);
    best[0] = 0;
    // Calls found(j) for each position j of the line with this hash until it returns true.
    auto withHash = [&](std::uint64_t hash, auto found) {
        for (std::size_t at = hash & mask; table[at] != 0; at = (at + 1) & mask) {
            const std::uint32_t j = table[at] - 1;
            if (path[j].hash == hash && found(j)) return true;
        }
        return false;
    };
    auto mayBeLater = [&](std::uint64_t hash, std::size_t i, int cost) {
        return withHash(hash, [&](std::uint32_t j) { return j > i && cost < best[j]; });
    };
    // The later position of the line that q is, when reaching it so is cheaper than known; else -1.
    // Only then is the exact key worth making.
    auto laterIndex = [&](const Position& q, std::size_t i, int cost) -> std::int64_t {
        std::optional<Key> key;
        std::int64_t later = -1;
        withHash(q.hash, [&](std::uint32_t j) {
            if (j <= i || cost >= best[j]) return false;
            if (!key) key = encode(q);
            if (keys[j] != *key) return false;
            later = j;
            return true;
        });
        return later;
    };
    std::vector<Step> steps;
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 1 == n) {
            if (best[i] < best[n]) {
                best[n] = best[i];
                via[n] = {static_cast<std::uint32_t>(i), {0, 0}};
            }
            break;
        }
        generate(path[i], steps);
        const int blockersHere = blockers(path[i]);
        for (const Step& s : steps) {
            const int c = best[i] + (s.to == kFoundations ? 0 : 1);
            // Most moves lead nowhere on the line: when the move starts no play home and leaves a
            // blocker, its hash alone says so without making the position.
            if (blockersHere > s.count) {
                if (const std::optional<std::uint64_t> h = hashAfter(path[i], s); h && !mayBeLater(*h, i, c))
                    continue;
            }
            Position q = path[i];
            q.apply(s);
            q.autoPlayAfter(s);
            std::int64_t j = laterIndex(q, i, c);
            if (j < 0 && c < best[n] && playsOut(q)) j = static_cast<std::int64_t>(n);
            if (j >= 0) {
                best[j] = c;
                via[j] = {static_cast<std::uint32_t>(i), describeStep(path[i], s)};
            }
        }
    }
    std::vector<CardMove> shorter;
    for (std::size_t j = n; j > 0;) {
        const auto [i, m] = via[j];
        if (j != n || m.second != 0) shorter.push_back(m);
        j = i;
    }
    std::reverse(shorter.begin(), shorter.end());
    return shorter;
}

} // namespace solver
