// The calls into the host: ad SDK, banners, interstitials, the local clock and the ad-unit rule.
#include "HostUtility.h"

#include "AdUnit.h"
#include "HostBridge.h"

// Passes advertising and clock requests straight to the current host bridge, which is fetched anew
// on each call, so no state is kept here. The ad-unit lookup does not use the bridge, and the
// video, leaderboard, score and alert calls have empty bodies.
void HostUtility::thirdSDKInit() {
    HostBridge::current().adsManagerInit();
}

void HostUtility::showBanner(const std::string& first, const std::string& second) {
    // The bridge gets pointers into the caller's strings, which are only sure to last for the
    // duration of the call.
    HostBridge::current().showBanner(first.c_str(), second.c_str());
}

void HostUtility::hideBanner() {
    HostBridge::current().hideBanner();
}

void HostUtility::showInterstitial(const std::string& first, const std::string& second) {
    HostBridge::current().showInter(first.c_str(), second.c_str());
}

std::string HostUtility::getCurTime() {
    return HostBridge::current().getCurTime();
}

std::string HostUtility::ads_admob(const std::string& placement) {
    return adUnitForPlacement(placement);
}

int HostUtility::getAppVersion() {
    return 10;
}

void HostUtility::showVideo() {}

// Matches the empty showVideo: a caller that asks first never waits for a video.
bool HostUtility::hasVideo() {
    return false;
}

void HostUtility::showLeaderboard(const char*) {}

void HostUtility::submitScore(int, const char*) {}

void HostUtility::alertViewHandler(const std::string&, const std::string&) {}

void HostUtility::onVideoFinish() {}
