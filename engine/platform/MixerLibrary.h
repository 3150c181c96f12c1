// SDL_mixer's functions, found in its shared library at run time: a start maps none of SDL_mixer and
// its codecs until sound is wanted, and a machine without it still runs the game, silent.
#pragma once

#include "SharedLibrary.h"

#include <SDL_mixer.h>

#include <string>

namespace eng {

class MixerLibrary {
  public:
    // The library's name where the platform gives none other.
    static constexpr const char* kDefaultFile = "libSDL2_mixer-2.0.so.0";

    // Opens `file` and binds every function below; logs one line when it can't.
    explicit MixerLibrary(const char* file);

    // The library opened and has every function below.
    bool usable() const { return usable_; }

    // Named as in SDL_mixer without the Mix_ prefix; to be called only when usable().
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_LoadMUS_RW) LoadMUS_RW = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    // Mix_PlayChannel is only a macro over this one in older versions of the library.
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_GetChunk) GetChunk = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_GroupOldest) GroupOldest = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_SetPanning) SetPanning = nullptr;
    decltype(&Mix_Pause) Pause = nullptr;
    decltype(&Mix_Resume) Resume = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;

  private:
    SharedLibrary lib_;
    bool usable_ = false;
};

} // namespace eng
