// Static sound helpers over the engine's audio module: effects and the one music channel.
#pragma once

class SoundUtility {
  public:
    // ---- Sound ----
    // An empty file name does nothing (playSFX then returns 0). Muting is a volume of 0, never a skip.
    static void preLoadSFX(const char* name);
    static void unLoadSFX(const char* name);
    // Note the order: gain before pitch. Returns the id of the playing effect.
    static unsigned int playSFX(const char* name, bool loop, float gain, float pitch);
    static void stopSFX(unsigned int id);
    static void stopAllSFX();
    static void setSFXVolume(float volume); // 0.0 to 1.0
    static float getSFXVolume();
    // The sound switch of the settings: "UD_SFX" in the settings store, true when effects are muted.
    // Setting it stores and flushes the value and sets the effect volume (0.0 or 1.0) at once.
    static bool isSFXMuted();
    static void setSFXMuted(bool muted);
    static void preLoadBMG(const char* name);
    static void playBMG(const char* name, bool loop);
    static bool isBMGPlaying();
    static void stopBMG(); // also releases the music's data
    static void setBMGVolume(float volume);
    static float getBMGVolume();
};
