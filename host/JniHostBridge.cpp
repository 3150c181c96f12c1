// JniHostBridge: forwards to the C-linkage host wrappers.
#include "JniHostBridge.h"

#include "JniWrappers.h"

// Passes each host call straight to its C-linkage wrapper, adding no checks or state of its own,
// so null texts reach the wrappers unchanged; one function-local static serves the process.
JniHostBridge& JniHostBridge::instance() {
    static JniHostBridge bridge;
    return bridge;
}

void JniHostBridge::adsManagerInit() {
    thridSDKInit_Java();
}

void JniHostBridge::showBanner(const char* first, const char* second) {
    showBanner_Java(first, second);
}

void JniHostBridge::hideBanner() {
    hideBanner_Java();
}

void JniHostBridge::showInter(const char* first, const char* second) {
    showInter_Java(first, second);
}

std::string JniHostBridge::getCurTime() {
    return getCurTimeJNI();
}
