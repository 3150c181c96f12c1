// Opening libraries through SDL, which knows each platform's loader.
#include "SharedLibrary.h"

#include "Log.h"

#include <SDL.h>

namespace eng {

SharedLibrary::SharedLibrary(const char* file) : handle_(file ? SDL_LoadObject(file) : nullptr) {
    if (!handle_) log("library: can't open %s: %s", file ? file : "(none)", SDL_GetError());
}

SharedLibrary::~SharedLibrary() {
    if (handle_) SDL_UnloadObject(handle_);
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ && name ? SDL_LoadFunction(handle_, name) : nullptr;
}

} // namespace eng
