// Sound effects and music through the engine's audio module; an empty file name does nothing.
#include "Utility.h"

#include "Audio.h"

namespace {

// Every function here is a thin step to the shared engine audio object, so volumes and playing
// sounds live there. Calls that take a file name pass this check first, which stops null and empty
// names before the engine sees them. The calls for stopping and volume go through without a check.
bool empty(const char* name) {
    return name == nullptr || name[0] == '\0';
}

} // namespace

void Utility::preLoadSFX(const char* name) {
    if (!empty(name)) eng::Audio::getInstance()->preloadEffect(name);
}

void Utility::unLoadSFX(const char* name) {
    if (!empty(name)) eng::Audio::getInstance()->unloadEffect(name);
}

unsigned int Utility::playSFX(const char* name, bool loop, float gain, float pitch) {
    // Returns 0 without starting anything, so a caller cannot use that result as the id of a
    // playing effect.
    if (empty(name)) return 0;
    // Muting is the volume's business: the effect is started either way.
    return eng::Audio::getInstance()->playEffect(name, loop, pitch, 0.0f, gain);
}

void Utility::stopSFX(unsigned int id) {
    // Takes an id from playSFX, and the 0 of an unnamed effect is forwarded like any other.
    eng::Audio::getInstance()->stopEffect(id);
}

void Utility::stopAllSFX() {
    eng::Audio::getInstance()->stopAllEffects();
}

void Utility::setSFXVolume(float volume) {
    eng::Audio::getInstance()->setEffectsVolume(volume);
}

float Utility::getSFXVolume() {
    return eng::Audio::getInstance()->getEffectsVolume();
}

void Utility::preLoadBMG(const char* name) {
    if (!empty(name)) eng::Audio::getInstance()->preloadMusic(name);
}

void Utility::playBMG(const char* name, bool loop) {
    // An empty name leaves the music as it is; stopping it takes a call to stopBMG.
    if (!empty(name)) eng::Audio::getInstance()->playMusic(name, loop);
}

bool Utility::isBMGPlaying() {
    return eng::Audio::getInstance()->isMusicPlaying();
}

void Utility::stopBMG() {
    eng::Audio::getInstance()->stopMusic(true);
}

void Utility::setBMGVolume(float volume) {
    // Separate from the effects volume, so muting everything takes both setters.
    eng::Audio::getInstance()->setMusicVolume(volume);
}

float Utility::getBMGVolume() {
    return eng::Audio::getInstance()->getMusicVolume();
}
