// What Audio plays through, given by the platform: a sound device, and the system that opens one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

// An open sound device: sounds and music decoded from their files' bytes, played on numbered channels.
class AudioDevice {
  public:
    struct Sound; // the device's own, known only by pointer
    struct Music;
    static constexpr int kMaxVolume = 128;

    virtual ~AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual void allocateChannels(int count) = 0;
    // Null when the bytes can't be decoded (error() says why).
    virtual Sound* loadSound(const std::string& bytes) = 0;
    virtual void freeSound(Sound* sound) = 0;
    // The music is streamed from `bytes` while it plays: they must outlive it.
    virtual Music* loadMusic(const std::string& bytes) = 0;
    virtual void freeMusic(Music* music) = 0;

    // Channel -1 stands for every channel where the call allows it.
    virtual bool isPlaying(int channel) const = 0;
    virtual Sound* soundOn(int channel) const = 0;
    virtual bool play(int channel, Sound* sound, bool loop) = 0;
    virtual void halt(int channel) = 0;
    virtual int oldestChannel() const = 0; // -1 when none plays
    virtual void setVolume(int channel, int volume) = 0;
    virtual void setPanning(int channel, uint8_t left, uint8_t right) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;

    virtual bool playMusic(Music* music, bool loop) = 0;
    virtual void haltMusic() = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(int volume) = 0;

    virtual std::string error() const = 0;
    // Closes the device; nothing is called on it afterwards.
    virtual void close() = 0;

  protected:
    AudioDevice() = default;
};

// Opens devices: loads the sound library named `file` (empty: its usual name) unless it already was,
// and opens a device on `driver` (empty: the system's choice). Null when there is no sound to be had.
class AudioSystem {
  public:
    virtual ~AudioSystem() = default;
    // Opens on a thread of its own; false when no thread can be started.
    virtual bool beginOpen(const std::string& file, const std::string& driver) = 0;
    // True once the opening begun is done (endOpen then does not wait).
    virtual bool openDone() const = 0;
    // Waits for the opening begun and gives what it opened.
    virtual std::unique_ptr<AudioDevice> endOpen() = 0;
    // Opens here.
    virtual std::unique_ptr<AudioDevice> openNow(const std::string& file, const std::string& driver) = 0;
    virtual std::string error() const = 0;
    // The driver this run asks for before any device is open (empty: the platform's own choice).
    virtual std::string requestedDriver() const { return {}; }
};

} // namespace eng
