// The JNI wrappers, JNI_OnLoad and the native ad-unit method, against a real JVM and Java test hosts.
#include "JvmHost.h"

#include "HostSettings.h"
#include "JniHostBridge.h"
#include "JniSupport.h"
#include "JniWrappers.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using jvmtest::env;
using Calls = std::vector<std::string>;

// Checks the C++ wrappers around the Java host's static methods, the caching done by JNI_OnLoad
// and the exported native method, all against a running JVM. The library keeps the VM and host
// class in a cache, which tests replace through jniInitForTest to stand for an incomplete,
// throwing or absent host; SetUp puts the real one back. The Java host records the calls it gets,
// and comparing that list shows what crossed over. TearDown fails a test that leaves an exception
// pending or draws a VM warning.
class JvmHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        jclass host = jvmtest::findClass("");
        jniInitForTest(jvmtest::vm(), host);
        env()->DeleteLocalRef(host);
        jvmtest::setFixedTime("2024-06-15 10:00:00");
        // Calls and VM output left by earlier tests are dropped, so each test sees only its own.
        jvmtest::takeCalls();
        jvmtest::takeVmOutput();
    }
    void TearDown() override {
        EXPECT_FALSE(env()->ExceptionCheck()) << "a wrapper left an exception pending";
        EXPECT_EQ(jvmtest::takeVmOutput().find("WARNING"), std::string::npos)
            << "the VM's JNI checks complained";
    }
};

TEST_F(JvmHostTest, OnLoadCachedTheVmAndTheHostClass) {
    // As seen right after System.load, before any test replaced the cache.
    const jvmtest::OnLoadCache& cached = jvmtest::onLoadCache();
    EXPECT_EQ(cached.vm, jvmtest::vm());
    ASSERT_NE(cached.hostClass, nullptr);
    jclass host = jvmtest::findClass("");
    // Two references to one class may differ as pointers, so only IsSameObject can compare them.
    EXPECT_TRUE(env()->IsSameObject(cached.hostClass, host));
    // A local reference would become invalid once JNI_OnLoad returned and could not be used on
    // other threads.
    EXPECT_EQ(cached.refType, JNIGlobalRefType);
    env()->DeleteLocalRef(host);
}

TEST_F(JvmHostTest, EachWrapperReachesItsMethodWithItsTexts) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* recorded;
    };
    const Case cases[] = {
        {"init", [] { thridSDKInit_Java(); }, "adsManagerInit"},
        {"banner", [] { showBanner_Java("admob", ""); }, "showBanner[admob][]"},
        {"banner, two", [] { showBanner_Java("admob", "admob"); }, "showBanner[admob][admob]"},
        {"hide", [] { hideBanner_Java(); }, "hideBanner"},
        {"inter", [] { showInter_Java("admob", ""); }, "showInter[admob][]"},
        {"inter, two", [] { showInter_Java("admob", "other"); }, "showInter[admob][other]"},
        {"null second is empty", [] { showInter_Java("admob", nullptr); }, "showInter[admob][]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_FALSE(env()->ExceptionCheck());
        // The whole list is compared, so an extra call fails as well as a missing one.
        EXPECT_EQ(jvmtest::takeCalls(), Calls{c.recorded});
    }
}

TEST_F(JvmHostTest, NullFirstTextCallsNothing) {
    // A null first text stops the request even when the second is given, whereas a null second
    // text is sent as empty.
    showBanner_Java(nullptr, "admob");
    showInter_Java(nullptr, "admob");
    showInter_Java(nullptr, nullptr);
    EXPECT_EQ(jvmtest::takeCalls(), Calls{});
}

TEST_F(JvmHostTest, GetCurTimeReturnsTheHostsText) {
    EXPECT_EQ(getCurTimeJNI(), "2024-06-15 10:00:00");
    jvmtest::setFixedTime("2015-06-01 08:05:09");
    EXPECT_EQ(getCurTimeJNI(), "2015-06-01 08:05:09");
    jvmtest::setFixedTime("");
    EXPECT_EQ(getCurTimeJNI(), "");
    EXPECT_EQ(jvmtest::takeCalls(), (Calls{"getCurTime", "getCurTime", "getCurTime"}));
}

TEST_F(JvmHostTest, TextsCrossAsRealUtf8) {
    // Java sees the UTF-16 of the UTF-8 we send: no modified-UTF-8 mangling of NUL or of non-BMP text.
    const std::string sent = std::string("\xE6\x97\xA5\xF0\x9F\x98\x80", 7) + std::string(1, '\0') + "a";
    jstring s = jniNewString(env(), sent);
    // The nine bytes become five units: 65e5 for the three-byte character, the pair d83d de00 for
    // the four-byte one, then 0 for the NUL and 61 for the letter a.
    EXPECT_EQ(jvmtest::callStringMethod("unitsOf", "(Ljava/lang/String;)Ljava/lang/String;", s),
              "65e5 d83d de00 0 61");
    // And back: a Java text with the same units reads as the same bytes.
    EXPECT_EQ(jniToString(env(), s), sent);
    env()->DeleteLocalRef(s);
    EXPECT_EQ(jniToString(env(), nullptr), "");

    // The way the host clock answers, through the wrapper.
    const jchar units[] = {'2', '0', 0x65E5, 0xD83D, 0xDE00};
    // Built from UTF-16 units because the setFixedTime helper uses NewStringUTF, which expects
    // modified UTF-8 and has no four-byte form.
    jstring time = env()->NewString(units, 5);
    jclass host = jvmtest::findClass("");
    jmethodID set = env()->GetStaticMethodID(host, "setFixedTime", "(Ljava/lang/String;)V");
    env()->CallStaticVoidMethod(host, set, time);
    EXPECT_EQ(getCurTimeJNI(), "20\xE6\x97\xA5\xF0\x9F\x98\x80");
    env()->DeleteLocalRef(time);
    env()->DeleteLocalRef(host);
}

struct PlacementCase {
    const char* placement; // null: a null Java string
    bool banner;
};
// Only the exact lower-case names "banner" and "topbanner" select the banner unit. Other text, the
// empty string and null get the interstitial unit.
const PlacementCase kPlacements[] = {
    {"banner", true}, {"topbanner", true}, {"Banner", false}, {"inter", false}, {"", false}, {nullptr, false},
};

TEST_F(JvmHostTest, NativeAdUnitMethodAnswersByPlacement) {
    // The JVM binds nativeGetAdsAdmob by its exported JNI name: nothing registers it by hand.
    for (const char* helper : {"askAdUnit", "askAdUnitFromThread"}) {
        for (const auto& c : kPlacements) {
            SCOPED_TRACE(std::string(helper) + " " + (c.placement ? c.placement : "<null>"));
            jstring arg = c.placement ? env()->NewStringUTF(c.placement) : nullptr;
            EXPECT_EQ(jvmtest::callStringMethod(helper, "(Ljava/lang/String;)Ljava/lang/String;", arg),
                      c.banner ? HostSettings::bannerAdUnit : HostSettings::interstitialAdUnit);
            if (arg) env()->DeleteLocalRef(arg);
        }
    }
}

TEST_F(JvmHostTest, NativeMethodIsExportedUnderItsJniName) {
    // dlsym finds only exported symbols, so a function hidden by visibility settings would give
    // null here even though it is linked in.
    EXPECT_NE(dlsym(RTLD_DEFAULT, HostSettings::nativeGetAdsAdmobSymbol), nullptr);
    EXPECT_NE(dlsym(RTLD_DEFAULT, "JNI_OnLoad"), nullptr);
}

// Runs every wrapper once; returns what getCurTimeJNI gave.
std::string callAllWrappers() {
    thridSDKInit_Java();
    // Checking after every wrapper shows which one left an exception, before the next one makes
    // JNI calls with it pending.
    EXPECT_FALSE(env()->ExceptionCheck());
    showBanner_Java("admob", "admob");
    EXPECT_FALSE(env()->ExceptionCheck());
    hideBanner_Java();
    EXPECT_FALSE(env()->ExceptionCheck());
    showInter_Java("admob", "");
    EXPECT_FALSE(env()->ExceptionCheck());
    std::string time = getCurTimeJNI();
    EXPECT_FALSE(env()->ExceptionCheck());
    return time;
}

TEST_F(JvmHostTest, MissingMethodsOrSignaturesMakeWrappersDoNothing) {
    jclass partial = jvmtest::findClass("PartialHost");
    ASSERT_NE(partial, nullptr);
    jniInitForTest(jvmtest::vm(), partial);
    EXPECT_EQ(callAllWrappers(), "");
    // The count stays at zero, so no method with a matching name but another signature was called
    // instead.
    EXPECT_EQ(jvmtest::staticIntField(partial, "calls"), 0);
    env()->DeleteLocalRef(partial);

    // Recovers fully once the real host is back.
    SetUp();
    thridSDKInit_Java();
    EXPECT_EQ(jvmtest::takeCalls(), Calls{"adsManagerInit"});
}

TEST_F(JvmHostTest, HostExceptionsAreClearedAndTimeIsEmpty) {
    jclass throwing = jvmtest::findClass("ThrowingHost");
    ASSERT_NE(throwing, nullptr);
    jniInitForTest(jvmtest::vm(), throwing);
    // The counter is a static Java field and outlives a test, so it starts from zero here.
    jvmtest::setStaticIntField(throwing, "calls", 0);
    // The two ways to get no time, an exception and a null answer, must both end as an empty
    // string.
    for (bool nullTime : {false, true}) {
        SCOPED_TRACE(nullTime ? "time answers null" : "time throws");
        jvmtest::setStaticBoolField(throwing, "nullTime", nullTime);
        EXPECT_EQ(callAllWrappers(), "");
    }
    // Two rounds of five wrappers make ten calls, so an exception in one method did not keep the
    // later ones from being called.
    EXPECT_EQ(jvmtest::staticIntField(throwing, "calls"), 10) << "every method was reached";
    env()->DeleteLocalRef(throwing);
}

TEST_F(JvmHostTest, WithoutVmOrClassWrappersDoNothing) {
    // First there is no VM at all, so no environment can be had; then there is a VM but no class
    // to call.
    jniInitForTest(nullptr, nullptr);
    EXPECT_EQ(jniEnv(), nullptr);
    EXPECT_EQ(callAllWrappers(), "");
    jniInitForTest(jvmtest::vm(), nullptr);
    EXPECT_EQ(callAllWrappers(), "");
    SetUp();
    EXPECT_EQ(jvmtest::takeCalls(), Calls{});
}

TEST_F(JvmHostTest, NativeThreadIsAttachedWithTheCachedClassAndDetachedAtItsEnd) {
    EXPECT_EQ(jvmtest::callIntMethod("liveNativeThreads"), 0);
    // Repeating the round shows that a new thread can attach after an earlier one has detached,
    // and that threads do not add up.
    for (int round = 0; round < 3; ++round) {
        std::string time;
        // Only wrappers run in here: env() belongs to the test thread and must not be used on
        // another.
        std::thread t([&] {
            showBanner_Java("admob", "");
            time = getCurTimeJNI();
        });
        // The join comes before the checks because the thread writes time, and its detachment
        // happens as it ends.
        t.join();
        EXPECT_EQ(time, "2024-06-15 10:00:00");
        EXPECT_EQ(jvmtest::takeCalls(), (Calls{"showBanner[admob][]", "getCurTime"}));
        EXPECT_EQ(jvmtest::callStringMethod("lastCallerThread", "()Ljava/lang/String;", nullptr),
                  "freecell-native");
    }
    EXPECT_EQ(jvmtest::callIntMethod("liveNativeThreads"), 0);
}

TEST_F(JvmHostTest, JniHostBridgeForwardsToTheHost) {
    HostBridge& bridge = JniHostBridge::instance();
    bridge.adsManagerInit();
    bridge.showBanner("admob", "");
    // The null request leaves no record, so six bridge calls give five entries below.
    bridge.showBanner(nullptr, "");
    bridge.hideBanner();
    bridge.showInter("admob", "admob");
    EXPECT_EQ(bridge.getCurTime(), "2024-06-15 10:00:00");
    EXPECT_EQ(jvmtest::takeCalls(), (Calls{"adsManagerInit", "showBanner[admob][]", "hideBanner",
                                           "showInter[admob][admob]", "getCurTime"}));
}

} // namespace
