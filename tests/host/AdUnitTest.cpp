// The placement rule that picks the banner or the interstitial ad unit.
#include "AdUnit.h"
#include "HostSettings.h"

#include <gtest/gtest.h>

namespace {

// Pins the choice of ad unit to a case-sensitive search for "ban" anywhere in the placement, with
// the interstitial unit as the answer for everything else, the empty name included. A table covers
// ordinary names, a separate test covers a name with a NUL inside, and the last one compares the
// build's default settings.
struct PlacementCase {
    const char* placement;
    bool banner;
};

TEST(AdUnit, BannerOnlyWhenPlacementContainsLowercaseBan) {
    const PlacementCase cases[] = {
        {"banner", true},  {"topbanner", true}, {"ban", true}, {"xbanx", true}, {"Banner", false},
        {"BANNER", false}, {"inter", false},    {"", false},   {"ba", false},   {"b a n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.placement);
        EXPECT_EQ(adUnitForPlacement(c.placement),
                  c.banner ? HostSettings::bannerAdUnit : HostSettings::interstitialAdUnit);
    }
}

TEST(AdUnit, EmbeddedNulDoesNotHideTheRest) {
    // The length 5 keeps the bytes after the NUL; without it the string would end at "x" and hold
    // no "ban".
    EXPECT_EQ(adUnitForPlacement(std::string("x\0ban", 5)), HostSettings::bannerAdUnit);
}

TEST(AdUnit, DefaultSettingsAreTheNetworksTestUnits) {
    // Only meaningful in a build with the default cache values.
    if (std::string(HostSettings::hostActivityClass) != "com/kelvo/freecell/AppActivity")
        GTEST_SKIP() << "built with other settings";
    EXPECT_STREQ(HostSettings::bannerAdUnit, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_STREQ(HostSettings::interstitialAdUnit, "ca-app-pub-3940256099942544/1033173712");
    EXPECT_STREQ(HostSettings::hostActivityDotted, "com.kelvo.freecell.AppActivity");
    // JNI finds a native method by this name, so it has to follow the activity class, with
    // underscores for the dots.
    EXPECT_STREQ(HostSettings::nativeGetAdsAdmobSymbol,
                 "Java_com_kelvo_freecell_AppActivity_nativeGetAdsAdmob");
    EXPECT_STREQ(HostSettings::storePackage, "com.kelvo.freecell");
    EXPECT_STREQ(HostSettings::siblingPackage, "com.kelvo.tressel");
}

} // namespace
