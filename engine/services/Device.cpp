// Device language from the locale environment, and link opening on the desktop (log only).
#include "Device.h"

#include "Log.h"

#include <cstdlib>

namespace eng {

namespace {

std::string& languageOverride() {
    static std::string code;
    return code;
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
    if (code.size() < 2 || code.size() > 3) return "";
    return code;
}

} // namespace

std::string Device::getLanguageCode() {
    if (!languageOverride().empty()) return languageOverride();
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] == '\0') continue;
        std::string code = normalise(value);
        return code.empty() ? "en" : code;
    }
    return "en";
}

void Device::setLanguageOverride(const std::string& code) {
    languageOverride() = code.empty() ? "" : normalise(code);
    if (!code.empty() && languageOverride().empty()) languageOverride() = "en";
}

bool Device::openURL(const std::string& url) {
    if (url.empty()) return false;
    lastURL() = url;
    log("openURL %s", url.c_str());
    return true;
}

const std::string& Device::lastOpenedURL() {
    return lastURL();
}

void Device::clearLastOpenedURL() {
    lastURL().clear();
}

} // namespace eng
