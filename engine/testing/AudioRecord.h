// The record of started sound effects, so tests can see what was played and at what gain and volume.
#pragma once

#include "Audio.h"

#include <vector>

namespace eng {

class AudioRecord {
  public:
    // Starts recording every effect the audio module starts (idempotent).
    static void attach();
    // Recent plays, oldest first; a long run keeps the latest few thousand.
    static const std::vector<Audio::Played>& played();
    static void clear();
};

} // namespace eng
