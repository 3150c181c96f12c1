// Utility's calls into the host: ad SDK, banners, interstitials, the local clock and the ad-unit rule.
#include "Utility.h"

#include "AdUnit.h"
#include "HostBridge.h"

// Hands advertising and clock calls to whichever host bridge is current at that moment, holding
// nothing between calls. Only the ad-unit lookup takes another route, and the store features at
// the end do nothing.
void Utility::thirdSDKInit() { HostBridge::current().adsManagerInit(); }

void Utility::showBanner(const std::string& first, const std::string& second) {
    // The pointers come from strings the caller owns, so they must not be relied on after the call
    // returns.
    HostBridge::current().showBanner(first.c_str(), second.c_str());
}

void Utility::hideBanner() { HostBridge::current().hideBanner(); }

void Utility::showInterstitial(const std::string& first, const std::string& second) {
    HostBridge::current().showInter(first.c_str(), second.c_str());
}

std::string Utility::getCurTime() { return HostBridge::current().getCurTime(); }

std::string Utility::ads_admob(const std::string& placement) { return adUnitForPlacement(placement); }

int Utility::getAppVersion() { return 10; }

void Utility::showVideo() {}

// Constantly false, in step with showVideo, which starts nothing.
bool Utility::hasVideo() { return false; }

void Utility::showLeaderboard(const char*) {}

void Utility::submitScore(int, const char*) {}

void Utility::alertViewHandler(const std::string&, const std::string&) {}

void Utility::onVideoFinish() {}
