// The desktop's additions to play at the table and their settings.
#include "DesktopPlay.h"

#include "Settings.h"

namespace {
// Builds the options a table plays with from one process-wide switch and the settings store. The
// store is read at each call of options, so what rememberAutoMoves or rememberSpeed writes shows
// in the next PlayOptions asked for.
bool g_enabled = false;
} // namespace

void DesktopPlay::setEnabled(bool on) {
    g_enabled = on;
}

bool DesktopPlay::enabled() {
    return g_enabled;
}

PlayOptions DesktopPlay::options() {
    PlayOptions options;
    // While the switch is off the store is not consulted, so remembered settings have no effect.
    if (!g_enabled) return options;
    eng::Settings* settings = eng::Settings::getInstance();
    options.redo = true;
    options.autoMoves = settings->getBoolForKey(kAutoMovesKey, kAutoMovesByDefault);
    switch (settings->getIntegerForKey(kSpeedKey, 0)) {
    case 1:
        options.speed = PlayOptions::Speed::Fast;
        break;
    case 2:
        options.speed = PlayOptions::Speed::Off;
        break;
    default:
        // Anything else, a damaged value included, is the normal pace.
        break;
    }
    return options;
}

void DesktopPlay::rememberAutoMoves(bool on) {
    eng::Settings* settings = eng::Settings::getInstance();
    settings->setBoolForKey(kAutoMovesKey, on);
    settings->flush();
}

void DesktopPlay::rememberSpeed(PlayOptions::Speed speed) {
    eng::Settings* settings = eng::Settings::getInstance();
    // options reads this number back as 1 for Fast and 2 for Off, so the enumerators' values must
    // agree with its cases.
    settings->setIntegerForKey(kSpeedKey, static_cast<int>(speed));
    settings->flush();
}

PlayOptions::Speed DesktopPlay::nextSpeed(PlayOptions::Speed speed) {
    switch (speed) {
    case PlayOptions::Speed::Normal:
        return PlayOptions::Speed::Fast;
    case PlayOptions::Speed::Fast:
        return PlayOptions::Speed::Off;
    case PlayOptions::Speed::Off:
        break;
    }
    return PlayOptions::Speed::Normal;
}
