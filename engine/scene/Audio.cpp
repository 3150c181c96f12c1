// Sound effects and one music channel on SDL_mixer, with a silent device for machines (and tests)
// without a sound card. Pitch is recorded but not applied: SDL_mixer has no resampling per channel.
#include "Audio.h"

#include "Director.h"
#include "FileUtils.h"
#include "Log.h"
#include "Scheduler.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace eng {

namespace {
// Wraps the mixer behind one object whose state sits in Impl. open() only schedules the opening of
// the device, and the scheduled call or the first playEffect or playMusic, whichever comes first,
// carries it out through openPendingDevice and openMixer. Until that succeeds `silent` is true,
// and the calls keep their bookkeeping without touching the mixer. Effects are read and decoded at
// their first play and then cached by name, while a single music track is held at a time. close()
// undoes all this and returns to the silent state.
constexpr int kChannels = 32;
const char* const kOpenKey = "audio.open";

// NaN and infinities become 0, so a bad volume mutes the sound instead of reaching the rounding in
// mixVolume.
float clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Both factors are clamped before they are multiplied, so the result stays within 0 and
// MIX_MAX_VOLUME (128). A gain of 0.5 at volume 0.5 gives 0.25 * 128 = 32.
int mixVolume(float gain, float volume) {
    return static_cast<int>(std::lround(clamp01(gain) * clamp01(volume) * MIX_MAX_VOLUME));
}
} // namespace

struct Audio::Impl {
    bool silent = true;
    bool deviceOpen = false;
    bool openPending = false; // the default device opens after the first frame, or at the first sound
    float effectsVolume = 1, musicVolume = 1;
    unsigned nextId = 1;
    std::function<void(const Played&)> observer;

    // Real device.
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    // What was last started on the mixer channel of the same index. The id is 0 when nothing was
    // started there or it was stopped by id; a sound that ends by itself leaves its id behind. The
    // gain is kept so that setEffectsVolume can work out the channel's volume again.
    struct Channel {
        unsigned id = 0;
        float gain = 1;
    };
    std::vector<Channel> channels;
    Mix_Music* music = nullptr;
    // Must outlive `music` and stay unmodified while it exists, hence the order in unloadMusic.
    std::string musicBytes; // SDL_mixer streams from these while the music plays
    std::string musicName;

    // Effects preloaded but not played yet (on either device).
    std::unordered_set<std::string> preloaded;
    // Silent device.
    bool silentMusicPlaying = false;

    // Returns the cached chunk or decodes the file, and null on failure. Failures are not cached,
    // so the next call tries the file again.
    Mix_Chunk* loadChunk(const std::string& name) {
        auto it = chunks.find(name);
        if (it != chunks.end()) return it->second;
        std::string bytes;
        if (!FileUtils::getInstance()->getContents(name, bytes) || bytes.empty()) {
            log("audio: can't find %s", name.c_str());
            return nullptr;
        }
        // The chunk is decoded in full here, so `bytes` may go away on return. The 1 passed to the
        // loader makes it close `rw`, even when decoding fails.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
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
            if (Mix_Playing(i) && Mix_GetChunk(i) == chunk) Mix_HaltChannel(i);
        Mix_FreeChunk(chunk);
    }

    // Asking for the track already loaded returns at once and leaves it playing. Any other name
    // first stops and frees the current track, even if the new one then fails to load.
    bool loadMusic(const std::string& name) {
        if (music && musicName == name) return true;
        unloadMusic();
        if (!FileUtils::getInstance()->getContents(name, musicBytes) || musicBytes.empty()) {
            log("audio: can't find %s", name.c_str());
            musicBytes.clear();
            return false;
        }
        SDL_RWops* rw = SDL_RWFromConstMem(musicBytes.data(), static_cast<int>(musicBytes.size()));
        music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music) {
            log("audio: can't decode %s: %s", name.c_str(), Mix_GetError());
            musicBytes.clear();
            return false;
        }
        musicName = name;
        return true;
    }

    // The music is halted and freed before its bytes are cleared, because the decoder reads from
    // them. Does no harm when nothing is loaded.
    void unloadMusic() {
        if (music) {
            Mix_HaltMusic();
            Mix_FreeMusic(music);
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

// True here does not mean that a device is open: it is also returned for the dummy and disk
// drivers and when the opening is merely scheduled.
bool Audio::open() {
    Impl& a = *impl_;
    if (a.deviceOpen) return true;
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // The dummy and disk drivers are for machines without sound; the disk one would even write files.
    if (driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0)) {
        a.silent = true;
        return true;
    }
    // Opening a sound server can take from tens of milliseconds to a tenth of a second (more without
    // one): the first frame goes on screen first. A sound asked for before then opens it at once.
    a.openPending = true;
    Director::getInstance()->getScheduler()->scheduleOnce([this](float) { openPendingDevice(); }, this, 0,
                                                          kOpenKey);
    return true;
}

// The flag is cleared before opening, so the device is tried once. If a sound got here first, the
// scheduled call finds the flag clear and does nothing.
void Audio::openPendingDevice() {
    Impl& a = *impl_;
    if (!a.openPending) return;
    a.openPending = false;
    openMixer(nullptr);
}

bool Audio::openWithDriver(const std::string& driver) {
    close();
    return openMixer(driver.c_str());
}

// A null driver accepts the one SDL picks. Each failing path gives back the audio subsystem and
// leaves `silent` true, so callers can carry on without sound.
bool Audio::openMixer(const char* driver) {
    Impl& a = *impl_;
    a.silent = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no audio, staying silent: %s", SDL_GetError());
        return false;
    }
    const char* current = SDL_GetCurrentAudioDriver();
    // SDL may have started another driver than the one asked for; it is then shut down and the
    // named one started in its place.
    if (driver && (!current || std::strcmp(current, driver) != 0)) {
        SDL_AudioQuit();
        if (SDL_AudioInit(driver) != 0) {
            log("audio: no driver %s, staying silent: %s", driver, SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: no device, staying silent: %s", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    a.deviceOpen = true;
    a.silent = false;
    Mix_AllocateChannels(kChannels);
    // One record per mixer channel, so the index in `channels` is the channel number.
    a.channels.assign(kChannels, Impl::Channel{});
    Mix_VolumeMusic(mixVolume(1, a.musicVolume));
    return true;
}

// Volumes, the observer and the id counter survive, so a later opening goes on with them.
void Audio::close() {
    Impl& a = *impl_;
    if (a.openPending) {
        a.openPending = false;
        // The scheduled call captures `this`, and a device closed on purpose must not open a frame
        // later.
        Director::getInstance()->getScheduler()->unschedule(kOpenKey, this);
    }
    if (a.deviceOpen) {
        // Channels and music stop first, then chunks are freed, and the mixer closes last, since
        // freeing them needs it open.
        Mix_HaltChannel(-1);
        a.unloadMusic();
        for (auto& [name, chunk] : a.chunks)
            Mix_FreeChunk(chunk);
        a.chunks.clear();
        a.channels.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        a.deviceOpen = false;
    }
    a.silent = true;
    a.preloaded.clear();
    a.silentMusicPlaying = false;
}

bool Audio::isSilent() const {
    return impl_->silent;
}

// Only notes that the file exists; reading and decoding wait for the first play, which moves the
// name from `preloaded` to `chunks`.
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

// Returns an id above 0 for stopEffect, or 0 when nothing was started. On the silent device an
// existing file still gets an id and reaches the observer, so callers behave alike with and
// without sound.
unsigned Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    Impl& a = *impl_;
    if (name.empty()) return 0;
    openPendingDevice();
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
            if (!Mix_Playing(i)) {
                ch = i;
                break;
            }
        }
        if (ch < 0) {
            // Every channel busy: the oldest sound makes room.
            ch = Mix_GroupOldest(-1);
            if (ch >= 0) Mix_HaltChannel(ch);
        }
        if (ch < 0 || ch >= static_cast<int>(a.channels.size())) return 0;
        // Volume and panning are set before the start, so the first samples already have them.
        Mix_Volume(ch, mixVolume(gain, a.effectsVolume));
        const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
        // Panning only lowers the opposite side. A pan of 0.5 gives left 255 * 0.5, rounded to
        // 128, and right 255; a pan of 0 leaves both at 255.
        const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p)));
        const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p)));
        Mix_SetPanning(ch, left, right);
        // The count here is of extra repeats, so 0 plays once and -1 loops until halted.
        if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
            log("audio: can't play %s: %s", name.c_str(), Mix_GetError());
            return 0;
        }
        id = a.nextId++;
        a.channels[static_cast<size_t>(ch)] = Impl::Channel{id, clamp01(gain)};
    }
    if (a.nextId == 0) a.nextId = 1; // ids stay > 0 after wrapping
    // The observer gets pitch, pan and gain as they were passed in, before any clamping.
    if (a.observer) a.observer(Played{name, loop, pitch, pan, gain, a.effectsVolume, id});
    return id;
}

void Audio::stopEffect(unsigned id) {
    Impl& a = *impl_;
    // Id 0 marks an unused record and must not match one. An id whose channel has since been
    // reused matches nothing, so the newer sound plays on.
    if (a.silent || id == 0) return;
    for (int i = 0; i < static_cast<int>(a.channels.size()); ++i) {
        if (a.channels[static_cast<size_t>(i)].id == id) {
            Mix_HaltChannel(i);
            a.channels[static_cast<size_t>(i)].id = 0;
        }
    }
}

void Audio::stopAllEffects() {
    if (impl_->silent) return;
    Mix_HaltChannel(-1);
    for (auto& c : impl_->channels)
        c.id = 0;
}

void Audio::pauseAllEffects() {
    if (!impl_->silent) Mix_Pause(-1);
}

void Audio::resumeAllEffects() {
    if (!impl_->silent) Mix_Resume(-1);
}

void Audio::setEffectsVolume(float v) {
    Impl& a = *impl_;
    a.effectsVolume = clamp01(v);
    if (a.silent) return;
    // Sounds already playing follow the new volume too.
    for (int i = 0; i < static_cast<int>(a.channels.size()); ++i)
        Mix_Volume(i, mixVolume(a.channels[static_cast<size_t>(i)].gain, a.effectsVolume));
}

float Audio::getEffectsVolume() const {
    return impl_->effectsVolume;
}

// Does nothing while silent, also when the opening is still pending. With a device, preloading a
// different track stops the current one.
void Audio::preloadMusic(const std::string& name) {
    if (name.empty() || impl_->silent) return;
    impl_->loadMusic(name);
}

void Audio::playMusic(const std::string& name, bool loop) {
    Impl& a = *impl_;
    if (name.empty()) return;
    openPendingDevice();
    if (a.silent) {
        a.silentMusicPlaying = FileUtils::getInstance()->isFileExist(name);
        return;
    }
    if (!a.loadMusic(name)) return;
    Mix_VolumeMusic(mixVolume(1, a.musicVolume));
    // Unlike for effects, this count is of whole plays, so 1 plays the track once.
    if (Mix_PlayMusic(a.music, loop ? -1 : 1) != 0)
        log("audio: can't play %s: %s", name.c_str(), Mix_GetError());
}

// Without `releaseData` the track stays loaded, and playing the same name again skips reading and
// decoding.
void Audio::stopMusic(bool releaseData) {
    Impl& a = *impl_;
    a.silentMusicPlaying = false;
    if (a.silent) return;
    Mix_HaltMusic();
    if (releaseData) a.unloadMusic();
}

bool Audio::isMusicPlaying() const {
    return impl_->silent ? impl_->silentMusicPlaying : Mix_PlayingMusic() != 0;
}

// Kept while silent too; openMixer applies it once a device opens.
void Audio::setMusicVolume(float v) {
    impl_->musicVolume = clamp01(v);
    if (!impl_->silent) Mix_VolumeMusic(mixVolume(1, impl_->musicVolume));
}

float Audio::getMusicVolume() const {
    return impl_->musicVolume;
}

// Replaces the previous observer; an empty function turns the reports off. It is called from
// within playEffect, before the id is returned.
void Audio::setPlayObserver(std::function<void(const Played&)> observer) {
    impl_->observer = std::move(observer);
}

} // namespace eng
