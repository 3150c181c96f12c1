// The platform's sound: SDL_mixer, loaded at run time, opening devices for Audio on a thread of SDL's.
#pragma once

#include "AudioDevice.h"

#include <atomic>
#include <memory>
#include <string>

struct SDL_Thread;

namespace eng {

class MixerLibrary;
class SharedLibrary;

class MixerAudio : public AudioSystem {
  public:
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool beginOpen(const std::string& file, const std::string& driver) override;
    bool openDone() const override;
    std::unique_ptr<AudioDevice> endOpen() override;
    std::unique_ptr<AudioDevice> openNow(const std::string& file, const std::string& driver) override;
    std::string error() const override;
    std::string requestedDriver() const override;

    // One opening of the device: what to open, and what came of it.
    struct Opening {
        std::string file, driver;
        const MixerLibrary* have = nullptr;   // the library loaded from `file` before, if any
        std::unique_ptr<MixerLibrary> loaded; // loaded now, when there was none
        bool haveAlsa = false;                // alsa-lib was told before
        std::unique_ptr<SharedLibrary> alsa;  // alsa-lib, told to report to the log, when loaded now
        bool open = false;
    };

  private:
    void prepare(const std::string& file, const std::string& driver);
    std::unique_ptr<AudioDevice> adopt();
    static int runOpener(void* data);

    // SDL_mixer once loaded stays for the rest of the run, as a linked library would: unloading it
    // would unload its codecs' libraries too, stranding what they allocated when loaded.
    std::unique_ptr<MixerLibrary> mix_;
    std::string mixFile_; // where `mix_` came from
    // alsa-lib with its reports sent to the log, kept loaded so its handler stays set (SDL loads and
    // unloads it with the audio system).
    std::unique_ptr<SharedLibrary> alsa_;
    // SDL's own thread, so SDL frees what it kept for the thread (its error text) when it ends.
    SDL_Thread* opener_ = nullptr;
    std::atomic<bool> openerDone_{false};
    Opening opening_; // the opener's alone until it is waited for
};

} // namespace eng
