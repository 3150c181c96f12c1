// The line found, made shorter.
#include "SolverLine.h"

#include "SolverEstimate.h"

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
    // Found by hash in an open-addressed table (index + 1, 0 empty). The hash alone says a position is
    // one of the line: the line is played through the rules afterwards, so a false match could only
    // cost the shortening, never a wrong move.
    std::size_t size = 64;
    while (size < n * 4)
        size *= 2;
    const std::size_t mask = size - 1;
    std::vector<std::uint32_t> table(size, 0);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t at = path[i].hash & mask;
        while (table[at] != 0)
            at = (at + 1) & mask;
        table[at] = static_cast<std::uint32_t>(i + 1);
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
    // The later position of the line with the hash, when reaching it so is cheaper than known; else -1.
    auto laterIndex = [&](std::uint64_t hash, std::size_t i, int cost) -> std::int64_t {
        std::int64_t later = -1;
        withHash(hash, [&](std::uint32_t j) {
            if (j <= i || cost >= best[j]) return false;
            later = j;
            return true;
        });
        return later;
    };
    Steps steps;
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
        std::optional<Figures> here;
        for (const Step& s : steps) {
            const int c = best[i] + (s.to == kFoundations ? 0 : 1);
            std::int64_t j = -1;
            // Most moves start no play home: the hash after them says whether they reach a later
            // position, and their figures (only worth working out when few blockers are left) whether
            // they play out, without making the position.
            if (const std::optional<std::uint64_t> h = hashAfter(path[i], s)) {
                j = laterIndex(*h, i, c);
                if (j < 0 && c < best[n] && blockersHere <= s.count) {
                    if (!here) here = figuresOf(path[i]);
                    if (const std::optional<Figures> f = figuresAfter(path[i], *here, s);
                        f && f->blockers == 0)
                        j = static_cast<std::int64_t>(n);
                }
            } else {
                Position q = path[i];
                q.apply(s);
                q.autoPlayAfter(s);
                j = laterIndex(q.hash, i, c);
                if (j < 0 && c < best[n] && playsOut(q)) j = static_cast<std::int64_t>(n);
            }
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
