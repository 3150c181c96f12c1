// Log capture and the device services: language from the platform or the locale environment, links handed
// to the platform opener.
#include "Device.h"
#include "Log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks where log lines go and how Device picks a language and hands on links. Capture installs
// itself as the log sink for its lifetime, so a test can compare the exact lines; LocaleEnv does
// the same kind of bracketing for the locale variables and the language override. The sink, the
// language source and the URL opener are process-wide hooks whose lambdas refer to local objects,
// so each is cleared before those objects go away.
class Capture {
  public:
    Capture() {
        // The sink keeps a pointer to this object, so a Capture must stay where it was built and
        // must not be copied.
        eng::Log::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    // This removes the sink altogether instead of restoring an earlier one, so captures do not
    // nest.
    ~Capture() { eng::Log::setSink({}); }
    std::vector<std::string> lines;
};

TEST(Log, FormatsIntoTheSinkWhateverTheLength) {
    Capture capture;
    eng::log("SaveFilePath %s", "/x/save.adv");
    // Long enough to show up a fixed-size formatting buffer: the line must arrive complete, not
    // cut.
    std::string big(100000, 'z');
    eng::log("savefile save %d, %s", 3, big.c_str());
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(capture.lines[0], "SaveFilePath /x/save.adv");
    EXPECT_EQ(capture.lines[1], "savefile save 3, " + big);
}

TEST(Log, StderrHearsOnlyWhileEchoIsOnAndASinkTakesEverything) {
    ASSERT_FALSE(eng::Log::isEcho()) << "quiet unless asked";
    // Starts before the first log call, so that a line printed while echo is off would be seen
    // too.
    testing::internal::CaptureStderr();
    eng::log("unheard %d", 1);
    eng::Log::setEcho(true);
    eng::log("heard %d", 2);
    {
        Capture capture; // a sink wins over the echo
        eng::log("captured");
        EXPECT_EQ(capture.lines, std::vector<std::string>{"captured"});
    }
    eng::Log::setEcho(false);
    eng::log("unheard %d", 3);
    // Stderr gets a newline after the text, while the sink receives the bare line.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "heard 2\n");
}

class LocaleEnv : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* n : kNames) {
            const char* v = std::getenv(n);
            // The flag records whether the variable was set at all, since an empty value and an
            // unset variable are restored differently.
            saved.emplace_back(v != nullptr, v != nullptr ? v : "");
        }
    }
    void TearDown() override {
        // Entries were added in the order of kNames, so the index pairs each name with its saved
        // value.
        for (size_t i = 0; i < std::size(kNames); ++i) {
            if (saved[i].first)
                ::setenv(kNames[i], saved[i].second.c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
        eng::Device::setLanguageOverride("");
    }
    // A null value unsets the variable and "" sets it to empty, two cases the tests need to tell
    // apart.
    static void set(const char* name, const char* value) {
        if (value == nullptr)
            ::unsetenv(name);
        else
            ::setenv(name, value, 1);
    }
    // Listed in order of precedence, the first set and non-empty one deciding.
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::pair<bool, std::string>> saved;
};

TEST_F(LocaleEnv, LanguageComesFromTheFirstLocaleVariableSet) {
    struct Case {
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
    // The code is the leading letters in lower case, cut at "_", "." or "@": "ZH_cn" gives "zh"
    // and "sr@latin" gives "sr". "C", "POSIX" and names that do not start with letters, such as
    // "12_34", give "en".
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
    // An override is reduced to its language code just like a locale name.
    eng::Device::setLanguageOverride("zh_CN");
    EXPECT_EQ(eng::Device::getLanguageCode(), "zh");
    eng::Device::setLanguageOverride("en");
    EXPECT_EQ(eng::Device::getLanguageCode(), "en");
    eng::Device::setLanguageOverride("");
    EXPECT_EQ(eng::Device::getLanguageCode(), "fr");
}

TEST_F(LocaleEnv, PlatformSourceComesAfterTheOverrideAndBeforeTheEnvironment) {
    set("LC_ALL", nullptr);
    set("LC_MESSAGES", nullptr);
    set("LANG", "fr_FR.UTF-8");
    std::string answer = "zh";
    // The source reads the variable by reference, so changing the answer below is enough; it also
    // shows that the source is asked again for each call.
    eng::Device::setLanguageSource([&] { return answer; });
    struct Case {
        const char* source;
        const char* code;
    };
    // An empty answer or one that is no language, such as "1x", falls through to LANG, which gives
    // "fr".
    for (const Case& c :
         {Case{"zh", "zh"}, Case{"de_DE", "de"}, Case{"PT", "pt"}, Case{"", "fr"}, Case{"1x", "fr"}}) {
        answer = c.source;
        EXPECT_EQ(eng::Device::getLanguageCode(), c.code) << c.source;
    }
    answer = "de";
    // The source still answers "de" here, so "ja" can only come from the override.
    eng::Device::setLanguageOverride("ja");
    EXPECT_EQ(eng::Device::getLanguageCode(), "ja");
    eng::Device::setLanguageOverride("");
    eng::Device::setLanguageSource({});
    EXPECT_EQ(eng::Device::getLanguageCode(), "fr");
}

TEST(Device, OpenURLHandsTheExactLinkToTheOpener) {
    Capture capture;
    eng::Device::clearLastOpenedURL();
    // Without an opener the link is only logged.
    EXPECT_TRUE(eng::Device::openURL("market://details?id=a.b"));
    EXPECT_EQ(eng::Device::lastOpenedURL(), "market://details?id=a.b");

    std::vector<std::string> opened;
    bool answer = true;
    // What the opener returns becomes the result of openURL(), as the two calls below show.
    eng::Device::setURLOpener([&](const std::string& url) {
        opened.push_back(url);
        return answer;
    });
    // Shell metacharacters are text like any other: the opener takes the link as one argument.
    const std::string url = "market://details?id=x;touch$(x)`y`";
    EXPECT_TRUE(eng::Device::openURL(url));
    answer = false;
    EXPECT_FALSE(eng::Device::openURL("https://example.org/p?q=1&r=2"));
    eng::Device::setURLOpener({});
    EXPECT_EQ(opened, (std::vector<std::string>{url, "https://example.org/p?q=1&r=2"}));
    // The link is remembered even though the opener turned it down.
    EXPECT_EQ(eng::Device::lastOpenedURL(), "https://example.org/p?q=1&r=2");
    // One line for each openURL() call, with or without an opener; index 1 is the link with the
    // metacharacters.
    ASSERT_EQ(capture.lines.size(), 3u);
    EXPECT_NE(capture.lines[1].find(url), std::string::npos);
}

TEST(Device, TextsThatAreNotLinksReachNoOpener) {
    Capture capture;
    int calls = 0;
    // Counts the call and returns true, so a text that slipped through would fail both the loop's
    // check and the count.
    eng::Device::setURLOpener([&](const std::string&) { return ++calls > 0; });
    eng::Device::clearLastOpenedURL();
    // What comes before the colon must start with a letter and may not hold "_" or a space; the
    // colon needs text on both sides, and spaces, tabs and newlines are refused in the rest too.
    const char* refused[] = {"",
                             "--help",
                             "-x:y",
                             ":x",
                             "x:",
                             "1ab:x",
                             "mar ket://x",
                             "market://a b",
                             "market://a\nb",
                             "market://a\tb",
                             "ma_rket://x",
                             "no colon"};
    for (const char* text : refused)
        EXPECT_FALSE(eng::Device::openURL(text)) << text;
    eng::Device::setURLOpener({});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(eng::Device::lastOpenedURL(), "");
    // Each refusal logs the same fixed line, without the text that was refused.
    EXPECT_EQ(capture.lines, std::vector<std::string>(std::size(refused), "openURL refused"));
    // The last link shows that "-", "." and "+" are allowed before the colon after the first
    // letter. Only the check is called here, so nothing is opened.
    for (const char* link : {"market://details?id=com.x", "https://a.b/c", "mailto:a@b.c", "x-y.z+w:1"})
        EXPECT_TRUE(eng::Device::isOpenableURL(link)) << link;
}

} // namespace
