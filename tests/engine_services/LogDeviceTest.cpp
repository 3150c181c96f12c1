// Log capture and the device services: language from the locale environment, links only logged.
#include "Device.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Collects log lines for as long as it lives. The sink holds a pointer to this object, so it must
// not be copied or moved while in use. The destructor clears the sink and does not bring back an
// earlier one, so two captures can't be nested.
class Capture {
  public:
    Capture() {
        eng::Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~Capture() { eng::Log::setSink({}); }
    std::vector<std::string> lines;
};

TEST(Log, FormatsIntoTheSinkWhateverTheLength) {
    Capture capture;
    eng::log("SaveFilePath %s", "/x/save.adv");
    // At 100000 characters the line outgrows any small fixed buffer, so formatting has to measure
    // the text first or grow to fit it.
    std::string big(100000, 'z');
    eng::log("savefile save %d, %s", 3, big.c_str());
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0], "SaveFilePath /x/save.adv");
    EXPECT_EQ(capture.lines[1], "savefile save 3, " + big);
}

TEST(Log, StderrHearsOnlyWhileEchoIsOnAndASinkTakesEverything) {
    ASSERT_FALSE(eng::Log::isEcho()) << "quiet unless asked";
    // The capture starts before the first line is logged, so that a line printed while the echo is
    // off would be seen too.
    testing::internal::CaptureStderr();
    eng::log("unheard %d", 1);
    eng::Log::setEcho(true);
    eng::log("heard %d", 2);
    {
        Capture capture; // a sink wins over the echo
        eng::log("captured");
        EXPECT_EQ(capture.lines, std::vector<std::string>{"captured"});
    }
    // The echo is a setting of the whole process and has to be off again for later tests.
    eng::Log::setEcho(false);
    eng::log("unheard %d", 3);
    // One exact comparison covers all four lines: both unheard ones and the captured one are
    // absent, and the heard one ends with a line feed that the log added.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "heard 2\n");
}

// Saves the locale variables before each test and puts them back afterwards, so that the tests
// neither depend on the machine's language nor change it for others.
class LocaleEnv : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* n : kNames) {
            const char* v = std::getenv(n);
            // The flag tells an unset variable from an empty one, which the text alone could not.
            // The text is copied because a later setenv() may invalidate the pointer from
            // getenv().
            saved.emplace_back(v != nullptr, v != nullptr ? v : "");
        }
    }
    void TearDown() override {
        // Entries in saved stand in the same order as kNames, so one index serves both.
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved[i].first)
                ::setenv(kNames[i], saved[i].second.c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
        // The override lives outside the environment, so restoring the variables would not remove
        // it.
        eng::Device::setLanguageOverride("");
    }
    // A null value unsets the variable, while "" sets it to empty; the language cases need both.
    static void set(const char* name, const char* value) {
        if (value == nullptr)
            ::unsetenv(name);
        else
            ::setenv(name, value, 1);
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<bool, std::string>> saved;
};

TEST_F(LocaleEnv, LanguageComesFromTheFirstLocaleVariableSet) {
    struct Case {
        // The first three fields follow the order of precedence, and null leaves that variable
        // unset. The code expected is the part before '_', '.' or '@' in lower case, so "ZH_cn"
        // gives "zh". "C", "POSIX" and a name without letters such as "12_34" give "en".
        const char *all, *messages, *lang, *expected;
    } cases[] = {
        {nullptr, nullptr, "zh_CN.UTF-8", "zh"},
        {nullptr, nullptr, "fr_FR", "fr"},
        {nullptr, "de_DE.UTF-8", "zh_CN.UTF-8", "de"},
        {"en_GB.UTF-8", "de_DE", "zh_CN", "en"},
        {"", "", "zh_TW", "zh"}, // empty variables are skipped
        {nullptr, nullptr, "C", "en"},
        {nullptr, nullptr, "POSIX", "en"},
        {nullptr, nullptr, "C.UTF-8", "en"},
        {nullptr, nullptr, "ZH_cn", "zh"},
        {nullptr, nullptr, "sr@latin", "sr"},
        {nullptr, nullptr, "12_34", "en"},
        {nullptr, nullptr, nullptr, "en"},
    };
    // Each round sets or unsets all three variables, so nothing carries over from the row before
    // or from the machine.
    for (const Case& c : cases) {
        set("LC_ALL", c.all);
        set("LC_MESSAGES", c.messages);
        set("LANG", c.lang);
        EXPECT_EQ(eng::Device::getLanguageCode(), c.expected) << (c.lang ? c.lang : "(unset)");
    }
}

TEST_F(LocaleEnv, OverrideWinsUntilCleared) {
    set("LC_ALL", nullptr);
    set("LC_MESSAGES", nullptr);
    set("LANG", "fr_FR.UTF-8");
    eng::Device::setLanguageOverride("zh_CN");
    // The override is shortened in the same way as a locale, from "zh_CN" to "zh".
    EXPECT_EQ(eng::Device::getLanguageCode(), "zh");
    eng::Device::setLanguageOverride("en");
    EXPECT_EQ(eng::Device::getLanguageCode(), "en");
    eng::Device::setLanguageOverride("");
    // With the override gone the answer comes from LANG again, which was left untouched all the
    // while.
    EXPECT_EQ(eng::Device::getLanguageCode(), "fr");
}

TEST(Device, OpenURLOnlyLogsTheLink) {
    Capture capture;
    // Without this, a link remembered from an earlier call could satisfy the check below.
    eng::Device::clearLastOpenedURL();
    // Shell metacharacters must reach nothing but the log.
    const std::string url = "market://details?id=x; touch /tmp/fc-should-not-exist";
    EXPECT_TRUE(eng::Device::openURL(url));
    EXPECT_EQ(eng::Device::lastOpenedURL(), url);
    ASSERT_EQ(capture.lines.size(), 1u);
    // Only the link itself is looked for, so the wording around it may change.
    EXPECT_NE(capture.lines[0].find(url), std::string::npos);
    // An empty link is refused before anything is logged, so the line count stays at 1.
    EXPECT_FALSE(eng::Device::openURL(""));
    EXPECT_EQ(capture.lines.size(), 1u);
}

} // namespace
