// The Java host's clock text drives the daily check through the JNI bridge.
#include "JvmHost.h"

#include "DailyChallenge.h"
#include "FileUtils.h"
#include "JniHostBridge.h"
#include "JniSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Feeds the Java host's clock text through JniHostBridge into the daily check and compares the day
// stamp and codes that come out. The check writes daily.adv under the writable path, so each test
// gets its own temporary directory, removed again afterwards.
class JvmDailyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        jclass host = jvmtest::findClass("");
        jniInitForTest(jvmtest::vm(), host);
        jvmtest::env()->DeleteLocalRef(host);
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/freecell-host-daily-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        eng::FileUtils::getInstance()->setWritablePath(dir);
    }
    void TearDown() override {
        eng::FileUtils::getInstance()->setWritablePath("");
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(JvmDailyTest, HostClockTextGivesThatDaysCodes) {
    jvmtest::setFixedTime("2024-06-15 10:00:00");
    int stamp = 0;
    std::vector<int> codes, done;
    DailyChallenge::checkDaily(JniHostBridge::instance().getCurTime(), stamp, codes, done);
    EXPECT_EQ(stamp, 740985);
    EXPECT_EQ(codes, (std::vector<int>{31316, 638865}));
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(std::filesystem::exists(dir + "/daily.adv"));

    // The next day per the host starts a new day with new codes.
    jvmtest::setFixedTime("2024-06-16 00:00:01");
    // Only the codes are emptied; the stamp still holds 740985, so the second check starts from
    // the previous day and must move on to 740986.
    codes.clear();
    DailyChallenge::checkDaily(JniHostBridge::instance().getCurTime(), stamp, codes, done);
    EXPECT_EQ(stamp, 740986);
    EXPECT_EQ(codes, DailyChallenge::dailyCodesFor(2024, 6, 16));
}

} // namespace
