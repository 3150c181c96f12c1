// What JNI_OnLoad sets up beyond the caches, against a real JVM: the JNI bridge made current, and the
// device language and links going to the engine's Java helper (its stand-in records what it receives).
#include "JvmHost.h"

#include "Device.h"
#include "HostBridge.h"
#include "HostSettings.h"
#include "JniDevice.h"
#include "JniHostBridge.h"
#include "JniSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using jvmtest::env;
using Texts = std::vector<std::string>;

// Fails the test on a pending Java exception (checking also keeps -Xcheck:jni quiet).
void checked(const char* what) {
    if (env()->ExceptionCheck()) {
        env()->ExceptionDescribe();
        env()->ExceptionClear();
        ADD_FAILURE() << "Java exception in " << what;
    }
}

jclass helper() {
    static jclass cls = [] {
        jclass local = env()->FindClass(kDeviceHelperClass);
        checked("FindClass");
        EXPECT_NE(local, nullptr);
        auto global = static_cast<jclass>(env()->NewGlobalRef(local));
        env()->DeleteLocalRef(local);
        return global;
    }();
    return cls;
}

void setLanguage(const char* code) {
    jmethodID m = env()->GetStaticMethodID(helper(), "setLanguage", "(Ljava/lang/String;)V");
    jstring s = code ? env()->NewStringUTF(code) : nullptr;
    env()->CallStaticVoidMethod(helper(), m, s);
    checked("setLanguage");
    if (s) env()->DeleteLocalRef(s);
}

void setOpenAnswer(bool answer) {
    jmethodID m = env()->GetStaticMethodID(helper(), "setOpenAnswer", "(Z)V");
    env()->CallStaticVoidMethod(helper(), m, static_cast<jboolean>(answer));
    checked("setOpenAnswer");
}

int takeLanguageCalls() {
    jmethodID m = env()->GetStaticMethodID(helper(), "takeLanguageCalls", "()I");
    const jint n = env()->CallStaticIntMethod(helper(), m);
    checked("takeLanguageCalls");
    return n;
}

Texts takeOpened() {
    jmethodID m = env()->GetStaticMethodID(helper(), "takeOpened", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env()->CallStaticObjectMethod(helper(), m));
    checked("takeOpened");
    Texts out;
    for (jsize i = 0; array && i < env()->GetArrayLength(array); ++i) {
        auto s = static_cast<jstring>(env()->GetObjectArrayElement(array, i));
        out.push_back(jniToString(env(), s));
        env()->DeleteLocalRef(s);
    }
    if (array) env()->DeleteLocalRef(array);
    return out;
}

class JvmDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        jclass host = jvmtest::findClass("");
        jniInitForTest(jvmtest::vm(), host);
        env()->DeleteLocalRef(host);
        // The helper and the services are JNI_OnLoad's: nothing here sets them up.
        eng::Device::setLanguageOverride("");
        setLanguage("fr");
        setOpenAnswer(true);
        takeOpened();
        takeLanguageCalls();
        jvmtest::takeVmOutput();
    }
    void TearDown() override {
        EXPECT_FALSE(env()->ExceptionCheck()) << "a call left an exception pending";
        EXPECT_EQ(jvmtest::takeVmOutput().find("WARNING"), std::string::npos)
            << "the VM's JNI checks complained";
    }
};

TEST_F(JvmDeviceTest, OnLoadMadeTheJniBridgeCurrentAndFoundTheHelper) {
    // Nothing in this test program sets the bridge or the helper: only the library's JNI_OnLoad can have.
    EXPECT_EQ(&HostBridge::current(), &JniHostBridge::instance());
    jvmtest::setFixedTime("2031-02-03 04:05:06");
    EXPECT_EQ(HostBridge::current().getCurTime(), "2031-02-03 04:05:06");
    HostBridge::current().showBanner("admob", "");
    EXPECT_EQ(jvmtest::takeCalls(), (Texts{"getCurTime", "showBanner[admob][]"}));
    ASSERT_NE(jniDeviceHelperClass(), nullptr);
    EXPECT_TRUE(env()->IsSameObject(jniDeviceHelperClass(), helper()));
}

TEST_F(JvmDeviceTest, TheLanguageIsReadFromTheHelper) {
    struct Case {
        const char* system;
        const char* code;
    };
    // What the strings file is chosen by; an unusable answer falls back to the environment.
    for (const Case& c : {Case{"zh", "zh"}, Case{"fr", "fr"}, Case{"en", "en"}}) {
        setLanguage(c.system);
        EXPECT_EQ(eng::Device::getLanguageCode(), c.code) << c.system;
    }
    EXPECT_EQ(takeLanguageCalls(), 3);
    setLanguage(nullptr);
    EXPECT_EQ(jniDeviceLanguage(), "");
    std::string fromThread;
    setLanguage("zh");
    std::thread([&] { fromThread = jniDeviceLanguage(); }).join();
    EXPECT_EQ(fromThread, "zh");
}

TEST_F(JvmDeviceTest, StoreLinksReachTheHelperWordForWord) {
    const std::string store = std::string("market://details?id=") + HostSettings::storePackage;
    const std::string sibling = std::string("market://details?id=") + HostSettings::siblingPackage;
    EXPECT_TRUE(eng::Device::openURL(store));
    EXPECT_TRUE(eng::Device::openURL(sibling));
    setOpenAnswer(false);
    EXPECT_FALSE(eng::Device::openURL("market://details?id=caf\u00e9")) << "the helper's answer counts";
    EXPECT_FALSE(eng::Device::openURL("--not-a-link")) << "never reaches Java";
    EXPECT_EQ(takeOpened(), (Texts{store, sibling, "market://details?id=caf\u00e9"}));
}

TEST_F(JvmDeviceTest, WithoutTheHelperTheServicesAnswerNothing) {
    jniInitDeviceHelperForTest(nullptr);
    EXPECT_EQ(jniDeviceLanguage(), "");
    EXPECT_FALSE(jniOpenURL("market://details?id=x"));
    EXPECT_FALSE(eng::Device::openURL("market://details?id=x"));
    // A class without the methods: looked up, nothing called, nothing left pending.
    jclass host = jvmtest::findClass("");
    jniInitDeviceHelperForTest(host);
    env()->DeleteLocalRef(host);
    EXPECT_EQ(jniDeviceLanguage(), "");
    EXPECT_FALSE(jniOpenURL("market://details?id=x"));
    EXPECT_EQ(takeOpened(), Texts{});
    // Found again by name, as JNI_OnLoad finds it.
    EXPECT_TRUE(jniCacheDeviceHelper());
    EXPECT_TRUE(eng::Device::openURL("market://details?id=x"));
    EXPECT_EQ(takeOpened(), Texts{"market://details?id=x"});
}

} // namespace
