// Binding SDL_mixer's functions by name in the library opened at run time.
#include "MixerLibrary.h"

#include "Log.h"

namespace eng {

// Looks up by name the SDL_mixer functions that MixerAudio.cpp calls through this object. A failed
// lookup is counted and the search goes on, so one log line can sum up the gaps.
MixerLibrary::MixerLibrary(const char* file) : lib_(file) {
    if (!lib_.loaded()) return; // the library already logged why
    const char* missing = nullptr;
    int missingCount = 0;
    // `auto*&` deduces each pointer's own type, so one lambda binds every signature.
    auto need = [&](auto*& fn, const char* name) {
        if (lib_.bind(fn, name)) return;
        // Keeps the first name only: with just Mix_Pause and Mix_Resume absent, the log names
        // Mix_Pause and counts 2.
        if (!missing) missing = name;
        ++missingCount;
    };
    need(Init, "Mix_Init");
    need(Quit, "Mix_Quit");
    need(OpenAudio, "Mix_OpenAudio");
    need(CloseAudio, "Mix_CloseAudio");
    need(AllocateChannels, "Mix_AllocateChannels");
    need(LoadWAV_RW, "Mix_LoadWAV_RW");
    need(FreeChunk, "Mix_FreeChunk");
    need(LoadMUS_RW, "Mix_LoadMUS_RW");
    need(FreeMusic, "Mix_FreeMusic");
    need(PlayChannelTimed, "Mix_PlayChannelTimed");
    need(Playing, "Mix_Playing");
    need(GetChunk, "Mix_GetChunk");
    need(HaltChannel, "Mix_HaltChannel");
    need(GroupOldest, "Mix_GroupOldest");
    need(Volume, "Mix_Volume");
    need(SetPanning, "Mix_SetPanning");
    need(Pause, "Mix_Pause");
    need(Resume, "Mix_Resume");
    need(PlayMusic, "Mix_PlayMusic");
    need(HaltMusic, "Mix_HaltMusic");
    need(PlayingMusic, "Mix_PlayingMusic");
    need(VolumeMusic, "Mix_VolumeMusic");
    // A single gap rules the library out, because MixerDevice calls these pointers without testing
    // them.
    usable_ = missingCount == 0;
    if (!usable_)
        log("audio: %s has no %s (%d of SDL_mixer's functions missing)", file, missing, missingCount);
}

} // namespace eng
