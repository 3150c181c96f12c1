// Sound effects and one music channel on the platform's sound device, with a silent device for machines
// (and tests) without a sound card. Pitch is recorded but not applied: the device has no resampling per
// channel. The device is opened on a thread of the platform's; every other device call is made on the
// caller's thread once that one is done.
#include "Audio.h"

#include "AudioDevice.h"
#include "Director.h"
#include "FileUtils.h"
#include "Log.h"
#include "Scheduler.h"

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
constexpr int kChannels = 32;
const char* const kOpenKey = "audio.open";

float clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

int mixVolume(float gain, float volume) {
    return static_cast<int>(std::lround(clamp01(gain) * clamp01(volume) * AudioDevice::kMaxVolume));
}
} // namespace

struct Audio::Impl {
    Impl(FileUtils& f, SchedulerSource s) : files(f), scheduler(std::move(s)) {}
    FileUtils& files;
    SchedulerSource scheduler;
    std::unique_ptr<AudioSystem> system; // the platform's; none: always silent
    bool silent = true;
    bool deviceOpen = false;
    std::string mixerFile; // the library to open next (empty: its usual name)
    std::unique_ptr<AudioDevice> device;

    // The device opens on a thread started after the first frame (or by the first sound).
    bool openPending = false;
    std::string pendingDriver;
    bool opening = false; // the system is opening a device meanwhile

    float effectsVolume = 1, musicVolume = 1;
    unsigned nextId = 1;
    std::function<void(const Played&)> observer;

    // Real device.
    std::unordered_map<std::string, AudioDevice::Sound*> chunks;
    struct Channel {
        unsigned id = 0;
        float gain = 1;
    };
    std::vector<Channel> channels;
    AudioDevice::Music* music = nullptr;
    std::string musicBytes; // the device streams from these while the music plays
    std::string musicName;

    // Effects preloaded but not played yet (on either device).
    std::unordered_set<std::string> preloaded;
    // Silent device.
    bool silentMusicPlaying = false;

    ~Impl() {
        if (opening) system->endOpen();
    }

    void startOpening() {
        if (!openPending) return;
        openPending = false;
        if (!system) return;
        if (system->beginOpen(mixerFile, pendingDriver)) {
            opening = true;
            return;
        }
        log("audio: no thread to open the device on (%s), opening it here", system->error().c_str());
        adopt(system->openNow(mixerFile, pendingDriver));
    }

    // Takes the opened device once the opening is done; with `wait`, waits for it to be.
    void settle(bool wait) {
        if (!opening) return;
        if (!wait && !system->openDone()) return;
        opening = false;
        adopt(system->endOpen());
    }

    // Takes what an opening gave.
    void adopt(std::unique_ptr<AudioDevice> opened) {
        if (!opened) return;
        device = std::move(opened);
        deviceOpen = true;
        silent = false;
        device->allocateChannels(kChannels);
        channels.assign(kChannels, Channel{});
        device->setMusicVolume(mixVolume(1, musicVolume));
    }

    AudioDevice::Sound* loadChunk(const std::string& name) {
        auto it = chunks.find(name);
        if (it != chunks.end()) return it->second;
        std::string bytes;
        if (!files.getContents(name, bytes) || bytes.empty()) {
            log("audio: can't find %s", name.c_str());
            return nullptr;
        }
        AudioDevice::Sound* chunk = device->loadSound(bytes);
        if (!chunk) {
            log("audio: can't decode %s: %s", name.c_str(), device->error().c_str());
            return nullptr;
        }
        chunks[name] = chunk;
        return chunk;
    }

    void freeChunk(AudioDevice::Sound* chunk) {
        // Never free a chunk that a channel still plays.
        for (int i = 0; i < static_cast<int>(channels.size()); ++i)
            if (device->isPlaying(i) && device->soundOn(i) == chunk) device->halt(i);
        device->freeSound(chunk);
    }

    bool loadMusic(const std::string& name) {
        if (music && musicName == name) return true;
        unloadMusic();
        if (!files.getContents(name, musicBytes) || musicBytes.empty()) {
            log("audio: can't find %s", name.c_str());
            musicBytes.clear();
            return false;
        }
        music = device->loadMusic(musicBytes);
        if (!music) {
            log("audio: can't decode %s: %s", name.c_str(), device->error().c_str());
            musicBytes.clear();
            return false;
        }
        musicName = name;
        return true;
    }

    void unloadMusic() {
        if (music) {
            device->haltMusic();
            device->freeMusic(music);
        }
        music = nullptr;
        musicBytes.clear();
        musicName.clear();
    }
};

Audio::Audio(FileUtils& files, SchedulerSource scheduler)
    : impl_(std::make_unique<Impl>(files, std::move(scheduler))) {}

Audio::~Audio() = default;

bool Audio::open() {
    if (impl_->deviceOpen) return true;
    // What a headless run asks for, or the environment.
    const std::string driver = impl_->system ? impl_->system->requestedDriver() : std::string();
    // The dummy and disk drivers are for machines without sound; the disk one would even write files.
    if (driver == "dummy" || driver == "disk") {
        impl_->silent = true;
        return true;
    }
    openInBackground("");
    return true;
}

void Audio::openInBackground(const std::string& driver) {
    Impl& a = *impl_;
    if (a.deviceOpen || a.openPending || a.opening) return;
    // Loading SDL_mixer and opening a sound server take from tens of milliseconds to a tenth of a
    // second (more without one): the first frame goes on screen first, and frames go on meanwhile.
    a.openPending = true;
    a.pendingDriver = driver;
    if (Scheduler* scheduler = a.scheduler()) {
        scheduler->scheduleOnce([this](float) { impl_->startOpening(); }, this, 0, kOpenKey);
    }
}

bool Audio::openWithDriver(const std::string& driver) {
    close();
    Impl& a = *impl_;
    if (a.system) a.adopt(a.system->openNow(a.mixerFile, driver));
    return a.deviceOpen;
}

void Audio::setMixerLibrary(const std::string& file) {
    impl_->mixerFile = file;
}

void Audio::close() {
    Impl& a = *impl_;
    if (a.openPending) {
        a.openPending = false;
        if (Scheduler* scheduler = a.scheduler()) scheduler->unschedule(kOpenKey, this);
    }
    a.settle(true);
    if (a.deviceOpen) {
        a.device->halt(-1);
        a.unloadMusic();
        for (auto& [name, chunk] : a.chunks)
            a.device->freeSound(chunk);
        a.chunks.clear();
        a.channels.clear();
        a.device->close();
        a.device.reset();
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
    if (a.files.isFileExist(name))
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
        if (!a.preloaded.count(name) && !a.files.isFileExist(name)) {
            log("audio: can't find %s", name.c_str());
            return 0;
        }
        id = a.nextId++;
    } else {
        AudioDevice::Sound* chunk = a.loadChunk(name);
        if (!chunk) return 0;
        a.preloaded.erase(name);
        int ch = -1;
        for (int i = 0; i < static_cast<int>(a.channels.size()); ++i) {
            if (!a.device->isPlaying(i)) {
                ch = i;
                break;
            }
        }
        if (ch < 0) {
            // Every channel busy: the oldest sound makes room.
            ch = a.device->oldestChannel();
            if (ch >= 0) a.device->halt(ch);
        }
        if (ch < 0 || ch >= static_cast<int>(a.channels.size())) return 0;
        a.device->setVolume(ch, mixVolume(gain, a.effectsVolume));
        const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
        const auto left = static_cast<uint8_t>(std::lround(255 * std::min(1.0f, 1 - p)));
        const auto right = static_cast<uint8_t>(std::lround(255 * std::min(1.0f, 1 + p)));
        a.device->setPanning(ch, left, right);
        if (!a.device->play(ch, chunk, loop)) {
            log("audio: can't play %s: %s", name.c_str(), a.device->error().c_str());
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
            a.device->halt(i);
            a.channels[static_cast<size_t>(i)].id = 0;
        }
    }
}

void Audio::stopAllEffects() {
    Impl& a = *impl_;
    a.settle(false);
    if (a.silent) return;
    a.device->halt(-1);
    for (auto& c : a.channels)
        c.id = 0;
}

void Audio::pauseAllEffects() {
    Impl& a = *impl_;
    a.settle(false);
    if (!a.silent) a.device->pause(-1);
}

void Audio::resumeAllEffects() {
    Impl& a = *impl_;
    a.settle(false);
    if (!a.silent) a.device->resume(-1);
}

void Audio::setEffectsVolume(float v) {
    Impl& a = *impl_;
    a.effectsVolume = clamp01(v);
    a.settle(false);
    if (a.silent) return;
    // Sounds already playing follow the new volume too.
    for (int i = 0; i < static_cast<int>(a.channels.size()); ++i)
        a.device->setVolume(i, mixVolume(a.channels[static_cast<size_t>(i)].gain, a.effectsVolume));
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
        a.silentMusicPlaying = a.files.isFileExist(name);
        return;
    }
    if (!a.loadMusic(name)) return;
    a.device->setMusicVolume(mixVolume(1, a.musicVolume));
    if (!a.device->playMusic(a.music, loop))
        log("audio: can't play %s: %s", name.c_str(), a.device->error().c_str());
}

void Audio::stopMusic(bool releaseData) {
    Impl& a = *impl_;
    a.silentMusicPlaying = false;
    a.settle(false);
    if (a.silent) return;
    a.device->haltMusic();
    if (releaseData) a.unloadMusic();
}

bool Audio::isMusicPlaying() const {
    const Impl& a = *impl_;
    impl_->settle(false);
    return a.silent ? a.silentMusicPlaying : a.device->isMusicPlaying();
}

void Audio::setMusicVolume(float v) {
    Impl& a = *impl_;
    a.musicVolume = clamp01(v);
    a.settle(false);
    if (!a.silent) a.device->setMusicVolume(mixVolume(1, a.musicVolume));
}

float Audio::getMusicVolume() const {
    return impl_->musicVolume;
}

void Audio::setSystem(std::unique_ptr<AudioSystem> system) {
    impl_->settle(true);
    impl_->system = std::move(system);
}

bool Audio::hasSystem() const {
    return impl_->system != nullptr;
}

void Audio::setPlayObserver(std::function<void(const Played&)> observer) {
    impl_->observer = std::move(observer);
}

} // namespace eng

namespace eng {

// The game's entry: the one place that names the app's file service and director.
Audio* Audio::getInstance() {
    static Audio* instance =
        new Audio(*FileUtils::getInstance(), [] { return Director::getInstance()->getScheduler(); });
    return instance;
}

} // namespace eng
