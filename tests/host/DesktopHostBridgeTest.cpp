// The desktop host: clock text, fixed-time overrides, logged requests, and the current-bridge switch.
#include "DesktopHostBridge.h"
#include "HostBridge.h"

#include "Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>
#include <vector>

namespace {

// Drives the process-wide DesktopHostBridge and checks the clock text it returns, the requests it
// remembers and the lines it logs. The bridge, the environment variable, the log sink and the
// current-bridge setting all outlive a single test, so the fixture resets them around each one.
// Requests are checked on two paths: as records from calls() and as text caught by the sink. The
// formatting test needs none of this state and stands outside the fixture.
class DesktopHost : public ::testing::Test {
  protected:
    void SetUp() override {
        unsetenv("FREECELL_FIXED_TIME");
        bridge.clearFixedTime();
        bridge.clearCalls();
        // The sink captures this fixture, so TearDown has to replace it; a line logged later would
        // be pushed into a destroyed vector.
        eng::Log::setSink([this](const std::string& line) { logged.push_back(line); });
    }
    void TearDown() override {
        eng::Log::setSink({});
        unsetenv("FREECELL_FIXED_TIME");
        // Hiding the banner is itself a recorded request, so the calls are cleared after it and
        // not before.
        bridge.hideBanner();
        bridge.clearCalls();
        // Null makes the desktop bridge current again, so a bridge local to a test body does not
        // stay installed after it is destroyed.
        HostBridge::setCurrent(nullptr);
    }

    DesktopHostBridge& bridge = DesktopHostBridge::instance();
    std::vector<std::string> logged;
};

TEST(DesktopHostTime, FormatPadsEveryField) {
    struct Case {
        std::tm tm;
        const char* text;
    };
    auto make = [](int y, int mo, int d, int h, int mi, int s) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so 2015 and 6 are stored as 115 and 5.
        t.tm_year = y - 1900, t.tm_mon = mo - 1, t.tm_mday = d, t.tm_hour = h, t.tm_min = mi, t.tm_sec = s;
        return t;
    };
    // The edges are a leap second (60), a year padded to four digits (999 gives 0999) and a
    // five-digit year that is not cut.
    const Case cases[] = {
        {make(2015, 6, 1, 8, 5, 9), "2015-06-01 08:05:09"},
        {make(2024, 12, 31, 23, 59, 60), "2024-12-31 23:59:60"},
        {make(999, 1, 1, 0, 0, 0), "0999-01-01 00:00:00"},
        {make(12345, 10, 10, 10, 10, 10), "12345-10-10 10:10:10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopHostBridge::formatTime(c.tm), c.text);
}

TEST_F(DesktopHost, ClockTextIsTheLocalTimeNow) {
    // The clock is read on both sides of the call, so the text may match either reading when the
    // second changes in between.
    const std::time_t before = std::time(nullptr);
    const std::string text = bridge.getCurTime();
    const std::time_t after = std::time(nullptr);
    ASSERT_TRUE(std::regex_match(text, std::regex(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2})"))) << text;
    std::tm a{}, b{};
    localtime_r(&before, &a);
    localtime_r(&after, &b);
    EXPECT_TRUE(text == DesktopHostBridge::formatTime(a) || text == DesktopHostBridge::formatTime(b)) << text;
}

TEST_F(DesktopHost, FixedTimeBeatsEnvironmentWhichBeatsClock) {
    setenv("FREECELL_FIXED_TIME", "2024-06-15 10:00:00", 1);
    EXPECT_EQ(bridge.getCurTime(), "2024-06-15 10:00:00");

    bridge.setFixedTime("2015-06-01 08:05:09");
    EXPECT_EQ(bridge.getCurTime(), "2015-06-01 08:05:09");
    // Texts are passed on as given, even malformed or empty ones: the parser copes with those.
    bridge.setFixedTime("");
    // A fixed empty text still counts as set: it is returned as it is and does not fall through to
    // the variable.
    EXPECT_EQ(bridge.getCurTime(), "");

    bridge.clearFixedTime();
    EXPECT_EQ(bridge.getCurTime(), "2024-06-15 10:00:00");

    // An empty variable means unset.
    setenv("FREECELL_FIXED_TIME", "", 1);
    EXPECT_NE(bridge.getCurTime(), "");
}

TEST_F(DesktopHost, RequestsAreLoggedAndRemembered) {
    using Call = DesktopHostBridge::Call;
    bridge.adsManagerInit();
    bridge.showBanner("admob", "");
    EXPECT_TRUE(bridge.isBannerShown());
    bridge.showInter("admob", "admob");
    bridge.showInter("admob", nullptr);
    bridge.hideBanner();
    EXPECT_FALSE(bridge.isBannerShown());

    // The null second text of the fourth request is remembered as an empty string.
    const std::vector<Call> expected = {{"adsManagerInit", "", ""},
                                        {"showBanner", "admob", ""},
                                        {"showInter", "admob", "admob"},
                                        {"showInter", "admob", ""},
                                        {"hideBanner", "", ""}};
    EXPECT_EQ(bridge.calls(), expected);
    // Both texts are joined with a comma and a space even when the second is empty, hence the
    // trailing separator.
    const std::vector<std::string> lines = {"adsManagerInit", "showBanner admob, ", "showInter admob, admob",
                                            "showInter admob, ", "hideBanner"};
    EXPECT_EQ(logged, lines);
}

TEST_F(DesktopHost, NullFirstTextIsNoRequest) {
    bridge.showBanner(nullptr, "admob");
    bridge.showInter(nullptr, nullptr);
    EXPECT_TRUE(bridge.calls().empty());
    EXPECT_TRUE(logged.empty());
    EXPECT_FALSE(bridge.isBannerShown());
}

TEST_F(DesktopHost, RemembersOnlyTheLatestCalls) {
    // Ten calls too many push out the oldest ten, 0 to 9, so the list starts at 10 and ends at
    // kMaxCalls + 9.
    for (size_t i = 0; i < DesktopHostBridge::kMaxCalls + 10; ++i)
        bridge.showInter(std::to_string(i).c_str(), "");
    const auto calls = bridge.calls();
    ASSERT_EQ(calls.size(), DesktopHostBridge::kMaxCalls);
    EXPECT_EQ(calls.front().first, "10");
    EXPECT_EQ(calls.back().first, std::to_string(DesktopHostBridge::kMaxCalls + 9));
}

// Counts initialisations and answers a constant time, so a call that went through
// HostBridge::current() can be told from one that reached the desktop bridge.
class RecordingBridge : public HostBridge {
  public:
    void adsManagerInit() override { ++inits; }
    void showBanner(const char*, const char*) override {}
    void hideBanner() override {}
    void showInter(const char*, const char*) override {}
    std::string getCurTime() override { return "2000-01-02 03:04:05"; }
    int inits = 0;
};

TEST_F(DesktopHost, CurrentBridgeDefaultsToDesktopAndCanBeSwitched) {
    EXPECT_EQ(&HostBridge::current(), &DesktopHostBridge::instance());

    RecordingBridge other;
    HostBridge::setCurrent(&other);
    HostBridge::current().adsManagerInit();
    EXPECT_EQ(other.inits, 1);
    EXPECT_EQ(HostBridge::current().getCurTime(), "2000-01-02 03:04:05");
    // The switched call must not reach the desktop bridge as well.
    EXPECT_TRUE(bridge.calls().empty());

    HostBridge::setCurrent(nullptr);
    EXPECT_EQ(&HostBridge::current(), &DesktopHostBridge::instance());
}

} // namespace
