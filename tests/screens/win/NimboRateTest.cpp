// The rate prompt's counting: thresholds of one run, the week after a decline, the rated version, the
// store link and the credit on the return to the foreground.
#include "WinFixture.h"

#include "NimboRate.h"
#include "Utility.h"

#include "Device.h"
#include "HostSettings.h"
#include "Settings.h"

using namespace wintest;

// Checks the rate prompt's counter through its own fields and the stored settings. A test starts
// with no events and a threshold of 2, so the third event is the first to prompt; the tests then
// change the stored interval, decline date, rated version or clock to see events held back or a
// store visit credited. The counter object outlives a test, so SetUp must put its fields back, or
// results would depend on the tests run before.
class NimboRateTest : public WinTest {
  protected:
    void SetUp() override {
        WinTest::SetUp();
        // One instance for the process: each test starts it afresh, as a new run of the app would.
        rate = NimboRate::getInstance();
        rate->eventCount = 0;
        rate->promptThreshold = 2;
        rate->promptCount = 0;
        rate->ratePending = false;
        eng::Device::clearLastOpenedURL();
    }
    int prompts() { return settings()->getIntegerForKey("UD_RatePromptTolCount", 0); }
    static eng::Settings* settings() { return eng::Settings::getInstance(); }
    NimboRate* rate = nullptr;
};

// The count must pass the threshold, and each prompt then raises the threshold by the number of
// prompts so far: 2 prompts at the 3rd event, 2 + 1 = 3 at the 4th after that, 3 + 2 = 5 at the
// 6th, then 8 and 12 at the 9th and 13th. The event count restarts at zero after a prompt.
TEST_F(NimboRateTest, PromptsComeAfterGrowingRunsOfEvents) {
    std::vector<int> gaps;
    int sinceLast = 0;
    for (int i = 0; i < 3 + 4 + 6 + 9 + 13; ++i) {
        const int before = prompts();
        rate->addEvent();
        ++sinceLast;
        if (prompts() != before) {
            EXPECT_EQ(prompts(), before + 1);
            gaps.push_back(sinceLast);
            sinceLast = 0;
        }
    }
    EXPECT_EQ(gaps, (std::vector<int>{3, 4, 6, 9, 13}));
    EXPECT_EQ(rate->promptCount, 5);
    EXPECT_EQ(rate->promptThreshold, 2 + 1 + 2 + 3 + 4 + 5);
    EXPECT_EQ(rate->eventCount, 0);
}

TEST_F(NimboRateTest, IntervalSettingAddsEventsBeforeEachPrompt) {
    settings()->setIntegerForKey("UD_Rate_Interval", 3);
    for (int i = 0; i < 4; ++i)
        rate->addEvent();
    // Without the setting the third event would have prompted; an interval of 3 moves the first
    // prompt to the fifth.
    EXPECT_EQ(prompts(), 0);
    rate->addEvent();
    EXPECT_EQ(prompts(), 1);
}

TEST_F(NimboRateTest, EventsCountOnlyAWeekAfterADecline) {
    struct Case {
        const char* declined;
        bool counts;
    };
    const Case cases[] = {
        {"2024-06-08 12:01:00", false}, // 6 days 23 hours 59 minutes before
        {"2024-06-08 12:00:00", true},  // exactly 7 days
        {"2024-06-15 11:00:00", false},
        {"2030-01-01 00:00:00", false}, // in the future
    };
    for (const Case& c : cases) {
        // Starting each case from zero makes the count read 1 or 0 for this decline date alone.
        rate->eventCount = 0;
        settings()->setStringForKey("UD_RateDeclineDate", c.declined);
        rate->addEvent();
        EXPECT_EQ(rate->eventCount, c.counts ? 1 : 0) << c.declined;
    }
    settings()->setStringForKey("UD_RateDeclineDate", "");
    rate->eventCount = 0;
    rate->addEvent();
    EXPECT_EQ(rate->eventCount, 1) << "never declined";
}

TEST_F(NimboRateTest, DeclineStoresTheTimeAndFlushes) {
    rate->decline();
    EXPECT_EQ(settings()->getStringForKey("UD_RateDeclineDate"), kFixedTime);
    // Reading the date again after the reset shows it was flushed, not just held in memory.
    settings()->reset();
    EXPECT_EQ(settings()->getStringForKey("UD_RateDeclineDate"), kFixedTime);
    rate->addEvent();
    EXPECT_EQ(rate->eventCount, 0);
}

TEST_F(NimboRateTest, RatedVersionCountsNothing) {
    settings()->setIntegerForKey("UD_RatedVersion", Utility::getAppVersion());
    EXPECT_FALSE(rate->canGoRate());
    for (int i = 0; i < 20; ++i)
        rate->addEvent();
    EXPECT_EQ(rate->eventCount, 0);
    EXPECT_EQ(prompts(), 0);
    // The stored version is compared with the running one, so a rating given to an older version
    // does not hold back the prompt.
    settings()->setIntegerForKey("UD_RatedVersion", Utility::getAppVersion() - 1);
    EXPECT_TRUE(rate->canGoRate());
}

class RateReturnTest : public NimboRateTest,
                       public ::testing::WithParamInterface<std::pair<std::string, bool>> {};

// The app is launched: the return goes through the application delegate, as the platform calls it.
TEST_P(RateReturnTest, ReturnFromTheStoreCreditsAfterFifteenSeconds) {
    const auto [returnTime, credited] = GetParam();
    launch();
    rate->rate();
    EXPECT_TRUE(rate->ratePending);
    EXPECT_EQ(eng::Device::lastOpenedURL(), std::string("market://details?id=") + HostSettings::storePackage);
    EXPECT_EQ(settings()->getStringForKey("UD_RateTime"), kFixedTime);
    driver->enterBackground();
    // The clock moves while the app is in the background, so the delay seen on return is measured
    // from UD_RateTime; exactly 15 seconds is still too short, 16 is enough.
    DesktopHostBridge::instance().setFixedTime(returnTime);
    driver->enterForeground();
    EXPECT_FALSE(rate->ratePending);
    EXPECT_EQ(settings()->getIntegerForKey("UD_RatedVersion", 0), credited ? Utility::getAppVersion() : 0);
    EXPECT_EQ(rate->canGoRate(), !credited);
    if (credited) {
        settings()->reset();
        EXPECT_EQ(settings()->getIntegerForKey("UD_RatedVersion", 0), Utility::getAppVersion()) << "flushed";
    }
    // A second return without a new store visit changes nothing.
    settings()->setIntegerForKey("UD_RatedVersion", 0);
    // The clock still stands at the return time, so in the 16 second case the delay alone would
    // credit again; the cleared ratePending prevents it.
    driver->enterForeground();
    EXPECT_EQ(settings()->getIntegerForKey("UD_RatedVersion", 0), 0);
}

INSTANTIATE_TEST_SUITE_P(ByDelay, RateReturnTest,
                         ::testing::Values(std::pair{std::string("2024-06-15 12:00:10"), false},
                                           std::pair{std::string("2024-06-15 12:00:15"), false},
                                           std::pair{std::string("2024-06-15 12:00:16"), true}),
                         [](const auto& info) {
                             // "…12:00:10" is ten seconds after the visit to the store.
                             const std::string time = info.param.first;
                             // GoogleTest allows no spaces or colons in a case name, so the last
                             // two digits stand for the time, as in BackAfter16sCredited.
                             return "BackAfter" + time.substr(time.size() - 2) + "s" +
                                    (info.param.second ? "Credited" : "NotCredited");
                         });

// With the threshold at 2, the third win brings the first prompt, which shows that a win adds one
// event and not more.
TEST_F(NimboRateTest, EachBookedWinIsOneEvent) {
    launch();
    for (int i = 0; i < 3; ++i) {
        winAndOpen(2000 + i, 500, 120, 90);
        runToButtons();
        EXPECT_EQ(prompts(), i == 2 ? 1 : 0) << "win " << i + 1;
        ASSERT_TRUE(driver->tapNode(panelButton(1)));
        driver->stepSeconds(1.0f);
    }
}
