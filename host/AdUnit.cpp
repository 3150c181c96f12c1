// The placement rule of the native ad-unit method.
#include "AdUnit.h"

#include "HostSettings.h"

std::string adUnitForPlacement(const std::string& placement) {
    if (placement.find("ban") != std::string::npos) return HostSettings::bannerAdUnit;
    return HostSettings::interstitialAdUnit;
}
