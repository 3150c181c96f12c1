// The game's arithmetic of points and the chime sequence of foundation landings.
#include "Scoring.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace Scoring {

int moveScore(const PileRef& to) {
    return to.kind == PileRef::Foundation ? kFoundationPoints : 0;
}

int undoCost(const UndoPlan& plan) {
    if (!plan.hasRecord || plan.moveDelta == 0) return 0;
    return plan.fromFoundation ? kUndoFromFoundationCost : kUndoCost;
}

int finalScore(int score, int seconds, int moves) {
    // Widening before adding 1 avoids overflow at the largest int, and the lower bound rules out
    // division by zero. Score 500, 99 seconds and 120 moves give 500 + 10000 + 800 = 11300.
    const int64_t divisor = std::max<int64_t>(int64_t{seconds} + 1, 1);
    const int64_t total = int64_t{score} + 1000000 / divisor + (200 - int64_t{moves}) * 10;
    return static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

float dropFit(float unionWidth, float unionHeight) {
    const float area = unionWidth * unionHeight;
    return area > 0 ? 1.0f / area : 0.0f;
}

std::string nextLandingSound(int& comboCount, int& harpCount) {
    comboCount += 1;
    if (comboCount <= kComboTop) {
        harpCount = 0;
        char sound[24];
        std::snprintf(sound, sizeof sound, "score%d.wav", comboCount);
        return sound;
    }
    // Holding the count at the top sends every further landing through this branch. Landings 11 to
    // 15 play the top chime, the 16th plays the harp, and the cycle of six starts again.
    comboCount = kComboTop;
    harpCount += 1;
    if (harpCount < kHarpEvery) return "score10.wav";
    harpCount = 0;
    return "harp.mp3";
}

} // namespace Scoring
