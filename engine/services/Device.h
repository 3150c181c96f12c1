// Facts about the device and calls out of the app: the language, opening a link.
#pragma once

#include <string>

namespace eng {

class Device {
  public:
    // Two-or-three-letter lowercase language code ("zh", "en", "fr"...) from the override, else from
    // LC_ALL, LC_MESSAGES or LANG (the first one set); "en" for C/POSIX or when nothing usable is set.
    static std::string getLanguageCode();
    // Forces the language (same normalisation, so "zh_CN" gives "zh"); an empty text removes it.
    static void setLanguageOverride(const std::string& code);

    // On the desktop a link is only logged, never handed to a shell or a browser. False for an empty
    // link.
    static bool openURL(const std::string& url);
    // The last link passed to openURL, "" when none (for tests).
    static const std::string& lastOpenedURL();
    static void clearLastOpenedURL();
};

} // namespace eng
