// What the desktop adds to play at the table: redo, automatic moves home and the pace of the
// animations. All off (the table's own timings) unless the desktop program switches them on.
#pragma once

struct PlayOptions {
    enum class Speed { Normal, Fast, Off };

    // A fast table runs its animations in this share of their time.
    static constexpr float kFastShare = 1.0f / 3.0f;

    bool redo = false;
    // After each move, cards no column can still need go to the foundations by themselves.
    bool autoMoves = false;
    Speed speed = Speed::Normal;

    // The time an animation of `seconds` takes at this pace (0: none, the cards are at once in place).
    float paced(float seconds) const {
        switch (speed) {
        case Speed::Fast:
            return seconds * kFastShare;
        case Speed::Off:
            return 0.0f;
        case Speed::Normal:
            break;
        }
        return seconds;
    }
};
