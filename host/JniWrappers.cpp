// The host wrappers: static method lookup on the cached class, call, release, exception cleanup.
#include "JniWrappers.h"

#include "JniSupport.h"

namespace {

void callVoid(const char* name) {
    const JniStaticMethod m = jniFindStaticMethod(name, "()V");
    if (!m) return;
    m.env->CallStaticVoidMethod(m.cls, m.id);
    jniClearException(m.env);
}

void callWithTwoTexts(const char* name, const char* first, const char* second) {
    if (!first) return;
    const JniStaticMethod m = jniFindStaticMethod(name, "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!m) return;
    jstring a = jniNewString(m.env, first);
    // A failed first string leaves an OutOfMemoryError pending, and creating another string in
    // that state is not allowed, so b stays null and the call below is skipped.
    jstring b = a ? jniNewString(m.env, second ? second : "") : nullptr;
    if (a && b) m.env->CallStaticVoidMethod(m.cls, m.id, a, b);
    // Clears either what the host threw or the OutOfMemoryError from a failed string, so both
    // paths leave the thread with nothing pending.
    jniClearException(m.env);
    // Deleted by hand because a thread started on the native side has no Java frame whose return
    // would free them.
    if (b) m.env->DeleteLocalRef(b);
    if (a) m.env->DeleteLocalRef(a);
}

} // namespace

extern "C" {

void thridSDKInit_Java() {
    callVoid("adsManagerInit");
}

void showBanner_Java(const char* first, const char* second) {
    callWithTwoTexts("showBanner", first, second);
}

void hideBanner_Java() {
    callVoid("hideBanner");
}

void showInter_Java(const char* first, const char* second) {
    callWithTwoTexts("showInter", first, second);
}
}

std::string getCurTimeJNI() {
    const JniStaticMethod m = jniFindStaticMethod("getCurTime", "()Ljava/lang/String;");
    if (!m) return "";
    auto text = static_cast<jstring>(m.env->CallStaticObjectMethod(m.cls, m.id));
    // Checked before the text is used, because jniToString must not run with an exception pending.
    if (jniClearException(m.env)) {
        if (text) m.env->DeleteLocalRef(text);
        return "";
    }
    std::string result = jniToString(m.env, text);
    if (text) m.env->DeleteLocalRef(text);
    return result;
}
