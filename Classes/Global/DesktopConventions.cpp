// The desktop's switch and the keys of its words.
#include "DesktopConventions.h"

namespace {
bool g_enabled = false;
} // namespace

void DesktopConventions::setEnabled(bool on) {
    g_enabled = on;
}

bool DesktopConventions::enabled() {
    return g_enabled;
}

std::map<std::string, std::string> DesktopConventions::wordVariants() {
    return {
        {"Sys_Exit", "Sys_ExitDesktop"},
        {"Common_TapToContinue", "Common_ClickToContinue"},
        {"Common_ExitAgain", "Common_ExitAgainDesktop"},
    };
}
