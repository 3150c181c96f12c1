// Plays deals as a careless player would (the hint's move mostly, a random tap now and then, a rewind
// when the win is lost) and times the watch's per-frame steps, with those of two deals the first search
// leaves open (searched again on the watch's thread): usage watch_frames [FIRST LAST].
#include "SolverWatch.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kBudget{2}; // the table's share of a frame
constexpr int kMaxMoves = 400;

struct Figures {
    std::vector<double> stepMs;    // each frame's step, by the wall clock
    std::vector<double> stepCpuMs; // and by this thread's processor time
    std::vector<int> framesToKnow; // frames from a new position to its answer
    int positions = 0, lost = 0, rewinds = 0, unknown = 0, won = 0;
};

// This thread's processor time in milliseconds: what a step costs, whatever else the machine runs.
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Steps as the table does, one call a frame, until the watch rests.
int answer(SolverWatch& watch, Figures& f) {
    int frames = 0;
    for (;;) {
        const Clock::time_point start = Clock::now();
        const double cpu = cpuMs();
        const bool worked = watch.step(kBudget);
        if (!worked) return frames;
        f.stepCpuMs.push_back(cpuMs() - cpu);
        f.stepMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++frames;
    }
}

// A random card a tap would move, and where to; false when no tap moves anything.
bool randomTap(const TableState& t, std::mt19937& rng, int& code, PileRef& to) {
    std::vector<std::pair<int, PileRef>> taps;
    for (int c = 0; c < 8; ++c) {
        if (t.columns[c].empty()) continue;
        const int card = t.columns[c].back();
        const PileRef dest = t.chooseTapDestination(card, 1);
        if (dest.valid()) taps.emplace_back(card, dest);
    }
    for (int card : t.freeCells) {
        if (card == kNoCard) continue;
        const PileRef dest = t.chooseTapDestination(card, 1);
        if (dest.valid()) taps.emplace_back(card, dest);
    }
    if (taps.empty()) return false;
    const auto& pick = taps[std::uniform_int_distribution<size_t>(0, taps.size() - 1)(rng)];
    code = pick.first;
    to = pick.second;
    return true;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

} // namespace

int main(int argc, char** argv) {
    const int first = argc > 1 ? std::atoi(argv[1]) : 1;
    const int last = argc > 2 ? std::atoi(argv[2]) : first + 19;
    std::mt19937 rng(12345);
    Figures f;
    SolverWatch watch;
    for (int deal = first; deal <= last; ++deal) {
        TableState t = TableState::fromDeal(deal);
        for (int moves = 0; moves < kMaxMoves && !t.isWon(); ++moves) {
            if (watch.look(t)) ++f.positions;
            f.framesToKnow.push_back(answer(watch, f));
            if (watch.takeLostWin()) ++f.lost;
            const SolverWatch::Verdict verdict = watch.verdict();
            if (verdict == SolverWatch::Verdict::Unknown) ++f.unknown;
            if (verdict == SolverWatch::Verdict::NotWinnable) {
                watch.seekRewind();
                answer(watch, f);
                const SolverWatch::Rewind way = watch.rewind();
                if (way.kind != SolverWatch::Rewind::Undos) break;
                ++f.rewinds;
                for (int i = 0; i < way.undos; ++i)
                    t.undoLastMove();
                continue;
            }
            const std::optional<SolverMove> next = watch.nextMove();
            int code = kNoCard;
            PileRef to;
            if (next && std::uniform_int_distribution<int>(0, 3)(rng) != 0) {
                code = next->code;
                to = next->to;
            } else if (!randomTap(t, rng, code, to)) {
                break;
            }
            if (!t.applyMove(code, to).moved) break;
        }
        if (t.isWon()) ++f.won;
    }
    // Slow as dealt: the frames keep their share while the second search runs beside them.
    std::string slow;
    for (int deal : {21491, 11386}) {
        SolverWatch fresh;
        fresh.look(TableState::fromDeal(deal));
        const int frames = answer(fresh, f);
        const bool winnable = fresh.verdict() == SolverWatch::Verdict::Winnable;
        slow += " " + std::to_string(deal) + (winnable ? " winnable" : " NOT ANSWERED") + " after " +
                std::to_string(frames) + " frames;";
    }
    std::vector<double> frames(f.framesToKnow.begin(), f.framesToKnow.end());
    double total = 0;
    for (double ms : f.stepCpuMs)
        total += ms;
    std::printf("deals %d..%d: %d won, %d positions, %d wins lost, %d rewinds, %d unknown\n", first, last,
                f.won, f.positions, f.lost, f.rewinds, f.unknown);
    std::printf("deals slow to answer:%s\n", slow.c_str());
    std::printf("frame step (budget %lld ms), %zu steps: processor time mean %.3f ms, p99 %.3f ms, max "
                "%.3f ms; wall clock p99 %.3f ms, max %.3f ms\n",
                static_cast<long long>(kBudget.count()), f.stepMs.size(),
                f.stepMs.empty() ? 0 : total / static_cast<double>(f.stepMs.size()),
                percentile(f.stepCpuMs, 0.99), percentile(f.stepCpuMs, 1.0), percentile(f.stepMs, 0.99),
                percentile(f.stepMs, 1.0));
    std::printf("frames to an answer: median %.0f, p99 %.0f, max %.0f\n", percentile(frames, 0.5),
                percentile(frames, 0.99), percentile(frames, 1.0));
    return 0;
}
