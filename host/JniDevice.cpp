// The Java helper's language and link calls, and their place in eng::Device.
#include "JniDevice.h"

#include "JniSupport.h"

#include "Device.h"

#include <atomic>

namespace {

// Holds a global reference, since a local one would not outlast the native call or work on other
// threads.
std::atomic<jclass> g_helper{nullptr};

// Takes over the reference passed in, unlike setClass in JniSupport.cpp, which makes its own. The
// new value is swapped in before the old reference is deleted.
void setHelper(JNIEnv* env, jclass global) {
    jclass old = g_helper.exchange(global);
    if (old && env) env->DeleteGlobalRef(old);
}

} // namespace

bool jniCacheDeviceHelper() {
    JNIEnv* env = jniEnv();
    setHelper(env, jniFindGlobalClass(env, kDeviceHelperClass));
    return g_helper.load() != nullptr;
}

void jniInitDeviceHelperForTest(jclass cls) {
    JNIEnv* env = jniEnv();
    setHelper(env, cls && env ? static_cast<jclass>(env->NewGlobalRef(cls)) : nullptr);
}

jclass jniDeviceHelperClass() {
    return g_helper.load();
}

std::string jniDeviceLanguage() {
    const JniStaticMethod m = jniFindStaticMethodIn(g_helper.load(), "getLanguage", "()Ljava/lang/String;");
    if (!m) return "";
    auto text = static_cast<jstring>(m.env->CallStaticObjectMethod(m.cls, m.id));
    // Must come before the string is read: JNI forbids most calls while an exception is pending.
    const bool threw = jniClearException(m.env);
    std::string result = threw ? "" : jniToString(m.env, text);
    if (text) m.env->DeleteLocalRef(text);
    return result;
}

bool jniOpenURL(const std::string& url) {
    const JniStaticMethod m = jniFindStaticMethodIn(g_helper.load(), "openURL", "(Ljava/lang/String;)Z");
    if (!m) return false;
    jstring link = jniNewString(m.env, url);
    // A null link, when the string could not be made, skips the Java call and yields false.
    const bool opened = link && m.env->CallStaticBooleanMethod(m.cls, m.id, link) == JNI_TRUE;
    // Clears an exception from either the string creation or the call; a throw counts as not
    // opened.
    const bool threw = jniClearException(m.env);
    if (link) m.env->DeleteLocalRef(link);
    return opened && !threw;
}

void jniUseDeviceHelper() {
    eng::Device::setLanguageSource(jniDeviceLanguage);
    eng::Device::setURLOpener(jniOpenURL);
}
