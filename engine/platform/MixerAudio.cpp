// SDL_mixer's devices for Audio: the library loaded once, the device opened on SDL's thread, every other
// call made on the caller's thread.
#include "MixerAudio.h"

#include "Log.h"
#include "MixerLibrary.h"
#include "SharedLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdarg>
#include <cstdio>

namespace eng {

namespace {

// alsa-lib's error handler, as its header declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt,
                                  ...);

// alsa-lib writes on stderr whatever it can't find (eight lines at every start on a machine with no
// sound card): into the game's log instead, quiet unless asked for.
void alsaToLog(const char* /*file*/, int /*line*/, const char* function, int /*err*/, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    log("audio: alsa %s: %s", function ? function : "", text);
}

// Loads alsa-lib before SDL does (it then finds it loaded) and sets its handler: for this process
// only. Null when there is no alsa-lib.
std::unique_ptr<SharedLibrary> alsaToTheLog() {
    auto alsa = std::make_unique<SharedLibrary>("libasound.so.2");
    int (*setHandler)(AlsaErrorHandler) = nullptr;
    if (!alsa->loaded() || !alsa->bind(setHandler, "snd_lib_error_set_handler")) return nullptr;
    setHandler(alsaToLog);
    return alsa;
}

// Opens the device through `mix` on `driver` (empty: SDL's choice). False, with the reason logged,
// when there is no sound to be had; SDL's audio is then shut again.
bool openDevice(const MixerLibrary& mix, const std::string& driver) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio, staying silent: %s", SDL_GetError());
        return false;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    if (!driver.empty() && (!current || driver != current)) {
        SDL_AudioQuit();
        if (SDL_AudioInit(driver.c_str()) != 0) {
            log("audio: no driver %s, staying silent: %s", driver.c_str(), SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    mix.Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (mix.OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: no device, staying silent: %s", Mix_GetError());
        mix.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Loads SDL_mixer unless it already was, and opens the device. Runs on the opener thread: it touches
// nothing but `o`.
void openWith(MixerAudio::Opening& o) {
    const MixerLibrary* mix = o.have;
    if (!mix) {
        o.loaded = std::make_unique<MixerLibrary>(o.file.c_str());
        if (!o.loaded->usable()) o.loaded.reset();
        mix = o.loaded.get();
    }
    if (!o.haveAlsa) o.alsa = alsaToTheLog();
    o.open = mix && openDevice(*mix, o.driver);
}

static_assert(AudioDevice::kMaxVolume == MIX_MAX_VOLUME);

// A device open on SDL_mixer; the library outlives it.
class MixerDevice : public AudioDevice {
  public:
    explicit MixerDevice(const MixerLibrary& mix) : mix_(mix) {}

    void allocateChannels(int count) override { mix_.AllocateChannels(count); }
    Sound* loadSound(const std::string& bytes) override {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        return rw ? reinterpret_cast<Sound*>(mix_.LoadWAV_RW(rw, 1)) : nullptr;
    }
    void freeSound(Sound* sound) override { mix_.FreeChunk(chunk(sound)); }
    Music* loadMusic(const std::string& bytes) override {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        return rw ? reinterpret_cast<Music*>(mix_.LoadMUS_RW(rw, 1)) : nullptr;
    }
    void freeMusic(Music* music) override { mix_.FreeMusic(reinterpret_cast<Mix_Music*>(music)); }

    bool isPlaying(int channel) const override { return mix_.Playing(channel) != 0; }
    Sound* soundOn(int channel) const override { return reinterpret_cast<Sound*>(mix_.GetChunk(channel)); }
    bool play(int channel, Sound* sound, bool loop) override {
        return mix_.PlayChannelTimed(channel, chunk(sound), loop ? -1 : 0, -1) >= 0;
    }
    void halt(int channel) override { mix_.HaltChannel(channel); }
    int oldestChannel() const override { return mix_.GroupOldest(-1); }
    void setVolume(int channel, int volume) override { mix_.Volume(channel, volume); }
    void setPanning(int channel, uint8_t left, uint8_t right) override {
        mix_.SetPanning(channel, left, right);
    }
    void pause(int channel) override { mix_.Pause(channel); }
    void resume(int channel) override { mix_.Resume(channel); }

    bool playMusic(Music* music, bool loop) override {
        return mix_.PlayMusic(reinterpret_cast<Mix_Music*>(music), loop ? -1 : 1) == 0;
    }
    void haltMusic() override { mix_.HaltMusic(); }
    bool isMusicPlaying() const override { return mix_.PlayingMusic() != 0; }
    void setMusicVolume(int volume) override { mix_.VolumeMusic(volume); }

    std::string error() const override { return Mix_GetError(); }
    void close() override {
        mix_.CloseAudio();
        mix_.Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

  private:
    static Mix_Chunk* chunk(Sound* sound) { return reinterpret_cast<Mix_Chunk*>(sound); }
    const MixerLibrary& mix_;
};

} // namespace

MixerAudio::MixerAudio() = default;

MixerAudio::~MixerAudio() {
    if (opener_) SDL_WaitThread(opener_, nullptr);
}

int MixerAudio::runOpener(void* data) {
    auto* a = static_cast<MixerAudio*>(data);
    openWith(a->opening_);
    a->openerDone_.store(true, std::memory_order_release);
    return 0;
}

// Sets up an opening of the library and device named now.
void MixerAudio::prepare(const std::string& file, const std::string& driver) {
    opening_ = Opening{};
    opening_.file = file.empty() ? MixerLibrary::kDefaultFile : file;
    opening_.driver = driver;
    opening_.have = mix_ && mixFile_ == opening_.file ? mix_.get() : nullptr;
    opening_.haveAlsa = alsa_ != nullptr;
}

bool MixerAudio::beginOpen(const std::string& file, const std::string& driver) {
    prepare(file, driver);
    openerDone_.store(false, std::memory_order_relaxed);
    opener_ = SDL_CreateThread(runOpener, "audio open", this);
    return opener_ != nullptr;
}

bool MixerAudio::openDone() const {
    return openerDone_.load(std::memory_order_acquire);
}

std::unique_ptr<AudioDevice> MixerAudio::endOpen() {
    if (opener_) SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
    return adopt();
}

std::unique_ptr<AudioDevice> MixerAudio::openNow(const std::string& file, const std::string& driver) {
    prepare(file, driver);
    openWith(opening_);
    return adopt();
}

// Takes what the last opening gave.
std::unique_ptr<AudioDevice> MixerAudio::adopt() {
    Opening o = std::move(opening_);
    opening_ = Opening{};
    if (o.loaded) {
        mix_ = std::move(o.loaded);
        mixFile_ = o.file;
    }
    if (o.alsa) alsa_ = std::move(o.alsa);
    if (!o.open) return nullptr;
    return std::make_unique<MixerDevice>(*mix_);
}

std::string MixerAudio::error() const {
    return SDL_GetError();
}

std::string MixerAudio::requestedDriver() const {
    // The hint a headless run sets; SDL falls back to the environment variable of the same name.
    const char* driver = SDL_GetHint(SDL_HINT_AUDIODRIVER);
    return driver ? driver : "";
}

} // namespace eng
