// The host bridge of the Android build: every call goes to the host activity over JNI.
#pragma once

#include "HostBridge.h"

class JniHostBridge : public HostBridge {
  public:
    static JniHostBridge& instance();

    void adsManagerInit() override;
    void showBanner(const char* first, const char* second) override;
    void hideBanner() override;
    void showInter(const char* first, const char* second) override;
    std::string getCurTime() override;
};
