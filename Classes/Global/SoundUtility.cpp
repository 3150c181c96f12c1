// Sound effects and music through the engine's audio module; an empty file name does nothing.
#include "SoundUtility.h"

#include "Audio.h"
#include "Settings.h"

namespace {

// Read and written under this one key; renaming it would lose the player's stored choice.
constexpr const char* kSfxKey = "UD_SFX";

bool empty(const char* name) {
    // Null is tested first, so name[0] is never read through a null pointer.
    return name == nullptr || name[0] == '\0';
}

} // namespace

void SoundUtility::preLoadSFX(const char* name) {
    if (!empty(name)) eng::Audio::getInstance()->preloadEffect(name);
}

void SoundUtility::unLoadSFX(const char* name) {
    if (!empty(name)) eng::Audio::getInstance()->unloadEffect(name);
}

// Gain and pitch change places on the way to the engine: playSFX("deal.wav", false, 0.5f, 1.0f)
// calls playEffect("deal.wav", false, 1.0f, 0.0f, 0.5f).
unsigned int SoundUtility::playSFX(const char* name, bool loop, float gain, float pitch) {
    if (empty(name)) return 0;
    // Muting is the volume's business: the effect is started either way.
    return eng::Audio::getInstance()->playEffect(name, loop, pitch, 0.0f, gain);
}

void SoundUtility::stopSFX(unsigned int id) {
    eng::Audio::getInstance()->stopEffect(id);
}

void SoundUtility::stopAllSFX() {
    eng::Audio::getInstance()->stopAllEffects();
}

void SoundUtility::setSFXVolume(float volume) {
    eng::Audio::getInstance()->setEffectsVolume(volume);
}

float SoundUtility::getSFXVolume() {
    return eng::Audio::getInstance()->getEffectsVolume();
}

bool SoundUtility::isSFXMuted() {
    // With nothing stored yet the default is false, so effects start out unmuted.
    return eng::Settings::getInstance()->getBoolForKey(kSfxKey, false);
}

void SoundUtility::setSFXMuted(bool muted) {
    eng::Settings* settings = eng::Settings::getInstance();
    settings->setBoolForKey(kSfxKey, muted);
    settings->flush();
    // Unmuting goes to full volume and not back to an earlier level: after setSFXVolume(0.4f),
    // muting and unmuting leaves 1.0.
    setSFXVolume(muted ? 0.0f : 1.0f);
}

void SoundUtility::preLoadBMG(const char* name) {
    if (!empty(name)) eng::Audio::getInstance()->preloadMusic(name);
}

void SoundUtility::playBMG(const char* name, bool loop) {
    if (!empty(name)) eng::Audio::getInstance()->playMusic(name, loop);
}

bool SoundUtility::isBMGPlaying() {
    return eng::Audio::getInstance()->isMusicPlaying();
}

void SoundUtility::stopBMG() {
    eng::Audio::getInstance()->stopMusic(true);
}

void SoundUtility::setBMGVolume(float volume) {
    eng::Audio::getInstance()->setMusicVolume(volume);
}

float SoundUtility::getBMGVolume() {
    return eng::Audio::getInstance()->getMusicVolume();
}
