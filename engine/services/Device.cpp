// Device language from the platform or the locale environment, and link opening through the platform.
#include "Device.h"

#include "Log.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace eng {

namespace {

// Chooses a language code and passes links to a platform opener; the override, both callbacks and
// the last link live in function-local statics. Each static is built on first use, so a setter
// works even while other files' globals are being initialised. Override, source and environment
// texts all go through the same normaliser.
std::string& languageOverride() {
    static std::string code;
    return code;
}

Device::LanguageSource& languageSource() {
    static Device::LanguageSource source;
    return source;
}

Device::URLOpener& urlOpener() {
    static Device::URLOpener opener;
    return opener;
}

std::string& lastURL() {
    static std::string url;
    return url;
}

// "zh_CN.UTF-8" -> "zh", "pt-BR" -> "pt", "C" -> "" (no language).
std::string normalise(const std::string& locale) {
    std::string code;
    for (char c : locale) {
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return "";
        code += c;
    }
    // "C" is too short and "POSIX" too long, so both count as no language.
    if (code.size() < 2 || code.size() > 3) return "";
    return code;
}

} // namespace

std::string Device::getLanguageCode() {
    if (!languageOverride().empty()) return languageOverride();
    if (languageSource()) {
        std::string code = normalise(languageSource()());
        if (!code.empty()) return code;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0') continue;
        std::string code = normalise(value);
        // The first variable set decides even when unusable: LC_ALL=C with LANG=fr_FR gives "en",
        // not "fr".
        return code.empty() ? "en" : code;
    }
    return "en";
}

void Device::setLanguageOverride(const std::string& code) {
    languageOverride() = code.empty() ? "" : normalise(code);
    // An unusable override becomes "en", because an empty one would mean no override and let the
    // source or environment decide.
    if (!code.empty() && languageOverride().empty()) languageOverride() = "en";
}

bool Device::isOpenableURL(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == url.size()) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass, so a link may hold unescaped UTF-8.
        if (c <= ' ' || c == 0x7F) return false;
    }
    return true;
}

bool Device::openURL(const std::string& url) {
    if (!isOpenableURL(url)) {
        log("openURL refused");
        return false;
    }
    // Recorded before the opener runs, so a link whose opener fails is still remembered, while a
    // refused text leaves the earlier one.
    lastURL() = url;
    log("openURL %s", url.c_str());
    if (!urlOpener()) return true;
    // A copy: the opener may replace itself.
    const URLOpener opener = urlOpener();
    return opener(url);
}

void Device::setLanguageSource(LanguageSource source) {
    languageSource() = std::move(source);
}

void Device::setURLOpener(URLOpener opener) {
    urlOpener() = std::move(opener);
}

const std::string& Device::lastOpenedURL() {
    return lastURL();
}

void Device::clearLastOpenedURL() {
    lastURL().clear();
}

} // namespace eng
