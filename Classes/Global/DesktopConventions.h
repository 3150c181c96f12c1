// What a desktop player expects beside the phone's ways, switched on by the desktop program only: the
// desktop's words (Esc, click), a help page of the keys, Escape closing just the sheet, panel or screen
// it is pressed over, and Ctrl+Q to save and quit. Off (the default) everything is as on the phone.
#pragma once

#include <map>
#include <string>

class DesktopConventions {
  public:
    DesktopConventions() = delete;

    static void setEnabled(bool on);
    static bool enabled();

    // The keys whose texts speak of a phone's back key or taps, each with the key of the desktop's
    // words for the same thing.
    static std::map<std::string, std::string> wordVariants();
    // The help page of the desktop's keys, added after the help texts.
    static constexpr const char* kKeysHelp = "Help_Keys";
};
