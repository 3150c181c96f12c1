// Sound effects and one music channel on the platform's sound device (SDL_mixer); without one a silent
// device accepts every call. An observer hears of every started effect with its gain and the volume of
// the time.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace eng {

class AudioSystem;
class FileUtils;
class Scheduler;

class Audio {
  public:
    // The game's sound, on the app's files and the director's scheduler.
    static Audio* getInstance();
    // Where the scheduler that steps the background opening is found at the time it is needed (the
    // director's is replaced between runs).
    using SchedulerSource = std::function<Scheduler*()>;
    // Sound read through `files`, its device opened from the first step of `scheduler`.
    Audio(FileUtils& files, SchedulerSource scheduler);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    struct Played {
        std::string name;
        bool loop;
        float pitch, pan, gain;
        float volume; // the effects volume at the time it started
        unsigned id;
    };

    // Opens the device (or the silent one when none is available / SDL_AUDIODRIVER=dummy) as
    // openInBackground does, on the driver SDL picks.
    bool open();
    // From the director's next step a thread loads SDL_mixer and opens the device on `driver` (empty:
    // SDL's choice), which can take a tenth of a second; until it is ready the calls act as on the
    // silent device, except that an effect or music played meanwhile waits for it and is heard.
    void openInBackground(const std::string& driver);
    // Opens SDL_mixer at once on the named SDL audio driver, even one that makes no sound such as
    // "dummy" (for tests of the mixer path). False, staying silent, when it can't be opened.
    bool openWithDriver(const std::string& driver);
    // Where SDL_mixer is loaded from at the next opening (empty: its usual soname). Without it, or with
    // a library that lacks its functions, every call acts as on the silent device.
    void setMixerLibrary(const std::string& file);
    void close();
    bool isSilent() const;

    // Notes an effect that will be played; it is decoded when it is first played, so a game that
    // never plays a sound never holds its samples.
    void preloadEffect(const std::string& name);
    void unloadEffect(const std::string& name);
    bool isEffectLoaded(const std::string& name) const;  // preloaded or decoded
    bool isEffectDecoded(const std::string& name) const; // its samples are in memory
    // Returns an id > 0 for the started effect (also when silent), 0 when the file can't be played.
    unsigned playEffect(const std::string& name, bool loop, float pitch, float pan, float gain);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float v); // 0..1
    float getEffectsVolume() const;

    void preloadMusic(const std::string& name);
    void playMusic(const std::string& name, bool loop);
    void stopMusic(bool releaseData);
    bool isMusicPlaying() const;
    void setMusicVolume(float v);
    float getMusicVolume() const;

    // What opens the sound device, given by the platform before the device is first opened; without one
    // every call acts as on the silent device.
    // Audio keeps it for the rest of the run (a sound library once loaded stays loaded).
    void setSystem(std::unique_ptr<AudioSystem> system);
    bool hasSystem() const;

    // Called after every effect that started (also when silent); empty: nobody listens.
    void setPlayObserver(std::function<void(const Played&)> observer);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
