// The ad pacing alone: the interstitial gap on a clock the test moves, and the network rotation with a
// random source the test controls.
#include "AdPacing.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records each draw and answers the low bound.
struct Draws {
    std::vector<std::pair<int, int>> asked;
    AdPacing::RandomSource source() {
        return [this](int low, int high) {
            asked.emplace_back(low, high);
            return low;
        };
    }
};

} // namespace

TEST(AdPacing, AnInterstitialIsDueOnlyAfterMoreThanTheGap) {
    struct Case {
        std::vector<float> ticks;
        bool due;
    };
    const Case cases[] = {
        {{}, false},
        {std::vector<float>(200, 1.0f), false}, // exactly 200 s is not more than the gap
        {std::vector<float>(201, 1.0f), true},
        {{199.5f, 0.25f, 0.25f}, false},
        {{199.5f, 0.25f, 0.5f}, true},
        {{1000.0f}, true},
    };
    for (const Case& c : cases) {
        AdPacing ads;
        for (float dt : c.ticks)
            ads.tick(dt);
        EXPECT_EQ(ads.interstitialDue(), c.due) << c.ticks.size() << " ticks, " << ads.interTimer << " s";
    }
}

TEST(AdPacing, AnInterstitialRequestRestartsTheClockAndCountsABannerNeither) {
    Draws draws;
    AdPacing ads;
    ads.tick(250.0f);
    ads.banner(false, draws.source());
    EXPECT_TRUE(ads.interstitialDue()) << "a banner leaves the clock alone";
    EXPECT_EQ(ads.interCount, 0);

    ads.interstitial(false, draws.source());
    EXPECT_EQ(ads.interCount, 1);
    EXPECT_FLOAT_EQ(ads.interTimer, 0.0f);
    EXPECT_FALSE(ads.interstitialDue());

    // Even a request one second later restarts the clock.
    ads.tick(1.0f);
    ads.interstitial(false, draws.source());
    EXPECT_EQ(ads.interCount, 2);
    EXPECT_FLOAT_EQ(ads.interTimer, 0.0f);
    for (int i = 0; i < 201; ++i)
        ads.tick(1.0f);
    EXPECT_TRUE(ads.interstitialDue());
}

TEST(AdPacing, EachKindChoosesItsNetworkOnceAndNamesTheNextAsSecond) {
    Draws draws;
    AdPacing ads;
    ASSERT_EQ(AdPacing::networks(), std::vector<std::string>{"admob"});

    EXPECT_EQ(ads.interstitial(false, draws.source()), (AdPacing::Request{"admob", ""}));
    EXPECT_EQ(draws.asked, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(ads.interNetIndex, 0);
    EXPECT_EQ(ads.bannerNetIndex, -1) << "the banner's rotation is its own";

    EXPECT_EQ(ads.interstitial(true, draws.source()), (AdPacing::Request{"admob", "admob"}));
    EXPECT_EQ(draws.asked.size(), 1u) << "chosen once, then rotated";

    EXPECT_EQ(ads.banner(true, draws.source()), (AdPacing::Request{"admob", "admob"}));
    EXPECT_EQ(ads.banner(false, draws.source()), (AdPacing::Request{"admob", ""}));
    EXPECT_EQ(draws.asked.size(), 2u);
    EXPECT_EQ(ads.bannerNetIndex, 0);
}
