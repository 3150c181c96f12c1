// The desktop's additions to play at the table (redo, automatic moves home, the animations' pace) and
// the settings that remember them. Off in the library as the phone loads it.
#pragma once

#include "PlayOptions.h"

class DesktopPlay {
  public:
    // The settings store's keys: automatic moves on (true) or off, and the pace (0 normal, 1 fast,
    // 2 off).
    static constexpr const char* kAutoMovesKey = "UD_AutoMoves";
    static constexpr const char* kSpeedKey = "UD_AnimationSpeed";
    // A desktop player expects the safe cards to go home by themselves, as the other solitaires do.
    static constexpr bool kAutoMovesByDefault = true;

    // On in the desktop program; off (the default) the table plays as on the phone.
    static void setEnabled(bool on);
    static bool enabled();

    // What a table plays with: nothing added when off; else redo and the remembered settings.
    static PlayOptions options();
    static void rememberAutoMoves(bool on);
    static void rememberSpeed(PlayOptions::Speed speed);
    // Normal, then Fast, then Off, then Normal again.
    static PlayOptions::Speed nextSpeed(PlayOptions::Speed speed);
};
