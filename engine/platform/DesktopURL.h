// Opening links on the desktop with the desktop's own handler, through SDL.
#pragma once

#include <string>

namespace eng {

// SDL_OpenURL: the link goes to the desktop's handler as one argument, never through a shell.
bool openURLWithDesktop(const std::string& url);
// Makes openURLWithDesktop the opener of Device::openURL.
void useDesktopURLOpener();

} // namespace eng
