// Facts about the device and calls out of the app: the language, opening a link.
#pragma once

#include <functional>
#include <string>

namespace eng {

class Device {
  public:
    // Two-or-three-letter lowercase language code ("zh", "en", "fr"...) from the override, else from
    // LC_ALL, LC_MESSAGES or LANG (the first one set); "en" for C/POSIX or when nothing usable is set.
    static std::string getLanguageCode();
    // Forces the language (same normalisation, so "zh_CN" gives "zh"); an empty text removes it.
    static void setLanguageOverride(const std::string& code);

    // Logs the link and hands it to the platform's opener (none: logged only). False for a text that is
    // not a link ("scheme:..." without spaces or control characters, so it can never pass for a command
    // option) or when the opener fails.
    static bool openURL(const std::string& url);
    static bool isOpenableURL(const std::string& url);

    // The platform's own services, set once at start-up (Android: the engine's Java helper; the
    // desktop: SDL's URL handler). An empty function removes one. A source's text is normalised as the
    // override is; an empty answer falls back to the locale environment.
    using LanguageSource = std::function<std::string()>;
    using URLOpener = std::function<bool(const std::string& url)>;
    static void setLanguageSource(LanguageSource source);
    static void setURLOpener(URLOpener opener);
    // The last link passed to openURL, "" when none (for tests).
    static const std::string& lastOpenedURL();
    static void clearLastOpenedURL();
};

} // namespace eng
