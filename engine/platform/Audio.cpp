// Sound effects and one music channel on SDL_mixer, with a silent device for machines (and tests)
// without a sound card. Pitch is recorded but not applied: SDL_mixer has no resampling per channel.
// SDL_mixer is loaded and the device opened on a thread of their own; every other mixer call is made
// on the caller's thread once that one is done.
#include "Audio.h"

#include "Director.h"
#include "FileUtils.h"
#include "Log.h"
#include "MixerLibrary.h"
#include "Scheduler.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace eng {

namespace {
constexpr int kChannels = 32;
const char* const kOpenKey = "audio.open";

float clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

int mixVolume(float gain, float volume) {
    return static_cast<int>(std::lround(clamp01(gain) * clamp01(volume) * MIX_MAX_VOLUME));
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

// One opening of the device: what to open, and what came of it.
struct Opening {
    std::string file, driver;
    const MixerLibrary* have = nullptr;   // the library loaded from `file` before, if any
    std::unique_ptr<MixerLibrary> loaded; // loaded now, when there was none
    bool open = false;
};

// Loads SDL_mixer unless it already was, and opens the device. Runs on the opener thread: it touches
// nothing but `o`.
void openWith(Opening& o) {
    const MixerLibrary* mix = o.have;
    if (!mix) {
        o.loaded = std::make_unique<MixerLibrary>(o.file.c_str());
        if (!o.loaded->usable()) o.loaded.reset();
        mix = o.loaded.get();
    }
    o.open = mix && openDevice(*mix, o.driver);
}
} // namespace

struct Audio::Impl {
    bool silent = true;
    bool deviceOpen = false;
    std::string mixerFile = MixerLibrary::kDefaultFile; // the one to open next
    // SDL_mixer once loaded stays for the rest of the run, as a linked library would: unloading it
    // would unload its codecs' libraries too, stranding what they allocated when loaded.
    std::unique_ptr<MixerLibrary> mix;
    std::string mixFile; // where `mix` came from

    // The device opens on a thread started after the first frame (or by the first sound).
    // SDL's own thread, so SDL frees what it kept for the thread (its error text) when it ends.
    bool openPending = false;
    std::string pendingDriver;
    SDL_Thread* opener = nullptr;
    std::atomic<bool> openerDone{false};
    Opening opening; // the opener's alone until it is waited for

    float effectsVolume = 1, musicVolume = 1;
    unsigned nextId = 1;
    std::function<void(const Played&)> observer;

    // Real device.
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    struct Channel {
        unsigned id = 0;
        float gain = 1;
    };
    std::vector<Channel> channels;
    Mix_Music* music = nullptr;
    std::string musicBytes; // SDL_mixer streams from these while the music plays
    std::string musicName;

    // Effects preloaded but not played yet (on either device).
    std::unordered_set<std::string> preloaded;
    // Silent device.
    bool silentMusicPlaying = false;

    ~Impl() {
        if (opener) SDL_WaitThread(opener, nullptr);
    }

    static int runOpener(void* data) {
        auto* a = static_cast<Impl*>(data);
        openWith(a->opening);
        a->openerDone.store(true, std::memory_order_release);
        return 0;
    }

    // Sets up an opening of the library and device named now.
    void prepare(const std::string& driver) {
        opening = Opening{};
        opening.file = mixerFile;
        opening.driver = driver;
        opening.have = mix && mixFile == mixerFile ? mix.get() : nullptr;
    }

    void startOpening() {
        if (!openPending) return;
        openPending = false;
        prepare(pendingDriver);
        openerDone.store(false, std::memory_order_relaxed);
        opener = SDL_CreateThread(runOpener, "audio open", this);
        if (opener) return;
        log("audio: no thread to open the device on (%s), opening it here", SDL_GetError());
        openWith(opening);
        adopt();
    }

    // Takes the opened device once the opener is done; with `wait`, waits for it to be.
    void settle(bool wait) {
        if (!opener) return;
        if (!wait && !openerDone.load(std::memory_order_acquire)) return;
        SDL_WaitThread(opener, nullptr);
        opener = nullptr;
        adopt();
    }

    // Takes what the last opening gave.
    void adopt() {
        Opening o = std::move(opening);
        opening = Opening{};
        if (o.loaded) {
            mix = std::move(o.loaded);
            mixFile = o.file;
        }
        if (!o.open) return;
        deviceOpen = true;
        silent = false;
        mix->AllocateChannels(kChannels);
        channels.assign(kChannels, Channel{});
        mix->VolumeMusic(mixVolume(1, musicVolume));
    }

    Mix_Chunk* loadChunk(const std::string& name) {
        auto it = chunks.find(name);
        if (it != chunks.end()) return it->second;
        std::string bytes;
        if (!FileUtils::getInstance()->getContents(name, bytes) || bytes.empty()) {
            log("audio: can't find %s", name.c_str());
            return nullptr;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? mix->LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            log("audio: can't decode %s: %s", name.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks[name] = chunk;
        return chunk;
    }

    void freeChunk(Mix_Chunk* chunk) {
        // Never free a chunk that a channel still plays.
        for (int i = 0; i < static_cast<int>(channels.size()); ++i)
            if (mix->Playing(i) && mix->GetChunk(i) == chunk) mix->HaltChannel(i);
        mix->FreeChunk(chunk);
    }

    bool loadMusic(const std::string& name) {
        if (music && musicName == name) return true;
        unloadMusic();
        if (!FileUtils::getInstance()->getContents(name, musicBytes) || musicBytes.empty()) {
            log("audio: can't find %s", name.c_str());
            musicBytes.clear();
            return false;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(musicBytes.data(), static_cast<int>(musicBytes.size()));
        music = rw ? mix->LoadMUS_RW(rw, 1) : nullptr;
        if (!music) {
            log("audio: can't decode %s: %s", name.c_str(), Mix_GetError());
            musicBytes.clear();
            return false;
        }
        musicName = name;
        return true;
    }

    void unloadMusic() {
        if (music) {
            mix->HaltMusic();
            mix->FreeMusic(music);
        }
        music = nullptr;
        musicBytes.clear();
        musicName.clear();
    }
};

Audio* Audio::getInstance() {
    static Audio* instance = new Audio();
    return instance;
}

Audio::Audio() : impl_(std::make_unique<Impl>()) {}

Audio::~Audio() = default;

bool Audio::open() {
    if (impl_->deviceOpen) return true;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // The dummy and disk drivers are for machines without sound; the disk one would even write files.
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)) {
        impl_->silent = true;
        return true;
    }
    openInBackground("");
    return true;
}

void Audio::openInBackground(const std::string& driver) {
    Impl& a = *impl_;
    if (a.deviceOpen || a.openPending || a.opener) return;
    // Loading SDL_mixer and opening a sound server take from tens of milliseconds to a tenth of a
    // second (more without one): the first frame goes on screen first, and frames go on meanwhile.
    a.openPending = true;
    a.pendingDriver = driver;
    Director::getInstance()->getScheduler()->scheduleOnce([this](float) { impl_->startOpening(); }, this, 0,
                                                          kOpenKey);
}

bool Audio::openWithDriver(const std::string& driver) {
    close();
    Impl& a = *impl_;
    a.prepare(driver);
    openWith(a.opening);
    a.adopt();
    return a.deviceOpen;
}

void Audio::setMixerLibrary(const std::string& file) {
    impl_->mixerFile = file.empty() ? MixerLibrary::kDefaultFile : file;
}

void Audio::close() {
    Impl& a = *impl_;
    if (a.openPending) {
        a.openPending = false;
        Director::getInstance()->getScheduler()->unschedule(kOpenKey, this);
    }
    a.settle(true);
    if (a.deviceOpen) {
        a.mix->HaltChannel(-1);
        a.unloadMusic();
        for (auto& [name, chunk] : a.chunks)
            a.mix->FreeChunk(chunk);
        a.chunks.clear();
        a.channels.clear();
        a.mix->CloseAudio();
        a.mix->Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        a.deviceOpen = false;
    }
    a.silent = true;
    a.preloaded.clear();
    a.silentMusicPlaying = false;
}

bool Audio::isSilent() const {
    impl_->settle(false);
    return impl_->silent;
}

void Audio::preloadEffect(const std::string& name) {
    if (name.empty()) return;
    Impl& a = *impl_;
    if (a.chunks.count(name)) return;
    if (FileUtils::getInstance()->isFileExist(name))
        a.preloaded.insert(name);
    else
        log("audio: can't find %s", name.c_str());
}

void Audio::unloadEffect(const std::string& name) {
    Impl& a = *impl_;
    a.settle(false);
    a.preloaded.erase(name);
    auto it = a.chunks.find(name);
    if (it == a.chunks.end()) return;
    a.freeChunk(it->second);
    a.chunks.erase(it);
}

bool Audio::isEffectLoaded(const std::string& name) const {
    return impl_->preloaded.count(name) > 0 || impl_->chunks.count(name) > 0;
}

bool Audio::isEffectDecoded(const std::string& name) const {
    return impl_->chunks.count(name) > 0;
}

unsigned Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    Impl& a = *impl_;
    if (name.empty()) return 0;
    // Asked for before the device is ready: heard late rather than never.
    a.startOpening();
    a.settle(true);
    unsigned id = 0;
    if (a.silent) {
        if (!a.preloaded.count(name) && !FileUtils::getInstance()->isFileExist(name)) {
            log("audio: can't find %s", name.c_str());
            return 0;
        }
        id = a.nextId++;
    } else {
        Mix_Chunk* chunk = a.loadChunk(name);
        if (!chunk) return 0;
        a.preloaded.erase(name);
        int ch = -1;
        for (int i = 0; i < static_cast<int>(a.channels.size()); ++i) {
            if (!a.mix->Playing(i)) {
                ch = i;
                break;
            }
        }
        if (ch < 0) {
            // Every channel busy: the oldest sound makes room.
            ch = a.mix->GroupOldest(-1);
            if (ch >= 0) a.mix->HaltChannel(ch);
        }
        if (ch < 0 || ch >= static_cast<int>(a.channels.size())) return 0;
        a.mix->Volume(ch, mixVolume(gain, a.effectsVolume));
        const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
        const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p)));
        const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p)));
        a.mix->SetPanning(ch, left, right);
        if (a.mix->PlayChannelTimed(ch, chunk, loop ? -1 : 0, -1) < 0) {
            log("audio: can't play %s: %s", name.c_str(), Mix_GetError());
            return 0;
        }
        id = a.nextId++;
        a.channels[static_cast<size_t>(ch)] = Impl::Channel{id, clamp01(gain)};
    }
    if (a.nextId == 0) a.nextId = 1; // ids stay > 0 after wrapping
    if (a.observer) a.observer(Played{name, loop, pitch, pan, gain, a.effectsVolume, id});
    return id;
}

void Audio::stopEffect(unsigned id) {
    Impl& a = *impl_;
    a.settle(false);
    if (a.silent || id == 0) return;
    for (int i = 0; i < static_cast<int>(a.channels.size()); ++i) {
        if (a.channels[static_cast<size_t>(i)].id == id) {
            a.mix->HaltChannel(i);
            a.channels[static_cast<size_t>(i)].id = 0;
        }
    }
}

void Audio::stopAllEffects() {
    Impl& a = *impl_;
    a.settle(false);
    if (a.silent) return;
    a.mix->HaltChannel(-1);
    for (auto& c : a.channels)
        c.id = 0;
}

void Audio::pauseAllEffects() {
    Impl& a = *impl_;
    a.settle(false);
    if (!a.silent) a.mix->Pause(-1);
}

void Audio::resumeAllEffects() {
    Impl& a = *impl_;
    a.settle(false);
    if (!a.silent) a.mix->Resume(-1);
}

void Audio::setEffectsVolume(float v) {
    Impl& a = *impl_;
    a.effectsVolume = clamp01(v);
    a.settle(false);
    if (a.silent) return;
    // Sounds already playing follow the new volume too.
    for (int i = 0; i < static_cast<int>(a.channels.size()); ++i)
        a.mix->Volume(i, mixVolume(a.channels[static_cast<size_t>(i)].gain, a.effectsVolume));
}

float Audio::getEffectsVolume() const {
    return impl_->effectsVolume;
}

void Audio::preloadMusic(const std::string& name) {
    Impl& a = *impl_;
    a.settle(false);
    if (name.empty() || a.silent) return;
    a.loadMusic(name);
}

void Audio::playMusic(const std::string& name, bool loop) {
    Impl& a = *impl_;
    if (name.empty()) return;
    a.startOpening();
    a.settle(true);
    if (a.silent) {
        a.silentMusicPlaying = FileUtils::getInstance()->isFileExist(name);
        return;
    }
    if (!a.loadMusic(name)) return;
    a.mix->VolumeMusic(mixVolume(1, a.musicVolume));
    if (a.mix->PlayMusic(a.music, loop ? -1 : 1) != 0)
        log("audio: can't play %s: %s", name.c_str(), Mix_GetError());
}

void Audio::stopMusic(bool releaseData) {
    Impl& a = *impl_;
    a.silentMusicPlaying = false;
    a.settle(false);
    if (a.silent) return;
    a.mix->HaltMusic();
    if (releaseData) a.unloadMusic();
}

bool Audio::isMusicPlaying() const {
    const Impl& a = *impl_;
    impl_->settle(false);
    return a.silent ? a.silentMusicPlaying : a.mix->PlayingMusic() != 0;
}

void Audio::setMusicVolume(float v) {
    Impl& a = *impl_;
    a.musicVolume = clamp01(v);
    a.settle(false);
    if (!a.silent) a.mix->VolumeMusic(mixVolume(1, a.musicVolume));
}

float Audio::getMusicVolume() const {
    return impl_->musicVolume;
}

void Audio::setPlayObserver(std::function<void(const Played&)> observer) {
    impl_->observer = std::move(observer);
}

} // namespace eng
