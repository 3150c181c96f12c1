// The game's arithmetic of points: moves, undo costs, the final score, drop-target fit and landing sounds.
#pragma once

#include "TableState.h"

#include <string>

namespace Scoring {

constexpr int kFoundationPoints = 10;
constexpr int kUndoCost = 5;
constexpr int kUndoFromFoundationCost = 15;
// Landings in a row that climb the chime scale; later ones repeat the top chime, every sixth a harp.
constexpr int kComboTop = 10;
constexpr int kHarpEvery = 6;
// Seconds without a foundation landing after which the chime scale starts again.
constexpr float kComboTimeout = 10.0f;

// Points a move to the pile earns: 10 for a foundation, else none.
int moveScore(const PileRef& to);
// Points an undo takes off the score (never below 0): none for a move that was not counted, 15 for a
// card taken back off a foundation, 5 otherwise.
int undoCost(const UndoPlan& plan);
// score + 1000000 / (seconds + 1) + (200 - moves) * 10, clamped to the int range; seconds below 0
// count as 0 in the divisor.
int finalScore(int score, int seconds, int moves);
// 1 / area of the smallest rectangle holding both (width and height of that rectangle given): the
// closer the overlap, the higher the fit; 0 for an empty area.
float dropFit(float unionWidth, float unionHeight);

// One step of the landing chimes. comboCount and harpCount are the session's counters, updated here.
// Returns the sound file to play.
std::string nextLandingSound(int& comboCount, int& harpCount);

} // namespace Scoring
