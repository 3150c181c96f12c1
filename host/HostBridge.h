// The game's one interface to its host: ad SDK start, banner and interstitial requests, the local clock.
//
// Use:
//   HostBridge::current().showBanner("admob", "");     // any thread that the host allows; the game
//   std::string now = HostBridge::current().getCurTime();   // calls from the engine's main thread
//
// There is one process-wide current bridge. Until something is set it is the desktop bridge
// (DesktopHostBridge::instance(): local clock, requests logged). The Android glue sets the JNI bridge
// once at start-up, before the app's launch callback:
//   HostBridge::setCurrent(&JniHostBridge::instance());
// setCurrent does not take ownership; the bridge must outlive every call (the provided ones are
// function-local statics). setCurrent(nullptr) goes back to the desktop bridge.
//
// Texts are UTF-8. A null `first` makes showBanner / showInter do nothing; a null `second` counts as "".
// getCurTime() gives the local time as "%04d-%02d-%02d %02d:%02d:%02d", or "" when the host cannot
// answer (which the daily check and the rate prompt read as a date of zeros).
//
// The ad-unit rule that the host asks for through the native method lives in host/AdUnit.h
// (adUnitForPlacement); the build settings (ad units, host class, store packages) in the generated
// "host/HostSettings.h".
#pragma once

#include <string>

class HostBridge {
  public:
    virtual ~HostBridge() = default;

    // Asks the host to initialise its advertising SDK.
    virtual void adsManagerInit() = 0;
    // The two texts are ad-network names.
    virtual void showBanner(const char* first, const char* second) = 0;
    virtual void hideBanner() = 0;
    virtual void showInter(const char* first, const char* second) = 0;
    virtual std::string getCurTime() = 0;

    static HostBridge& current();
    static void setCurrent(HostBridge* bridge);
};
