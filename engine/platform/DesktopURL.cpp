// The desktop link opener.
#include "DesktopURL.h"

#include "Device.h"
#include "Log.h"

#include <SDL.h>

namespace eng {

// Passes links to SDL, turning its zero-on-success result into true, once useDesktopURLOpener has
// registered the function with Device.
bool openURLWithDesktop(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log("openURL failed: %s", SDL_GetError());
    return false;
}

void useDesktopURLOpener() {
    Device::setURLOpener(openURLWithDesktop);
}

} // namespace eng
