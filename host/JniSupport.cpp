// The cached VM and host class, per-thread environments and Java string conversion.
#include "JniSupport.h"

#include "HostSettings.h"
#include "Utf16.h"

#include <atomic>
#include <cstdint>

namespace {

// Set by jniCacheHost or jniInitForTest; until then jniEnv returns null and the lookups find
// nothing.
std::atomic<JavaVM*> g_vm{nullptr};
std::atomic<jclass> g_class{nullptr};

// Detaches at thread exit a thread that jniEnv attached; a thread still attached when it ends keeps
// the VM from shutting down.
struct AttachedThread {
    // Set only when jniEnv did the attaching. Threads the VM already knew keep null here and are
    // not detached by this code.
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// Makes its own global reference, so the caller still owns cls and must release it if it is local.
// A null cls clears the cache.
void setClass(JNIEnv* env, jclass cls) {
    jclass global = cls && env ? static_cast<jclass>(env->NewGlobalRef(cls)) : nullptr;
    jclass old = g_class.exchange(global);
    if (old && env) env->DeleteGlobalRef(old);
}

} // namespace

bool jniCacheHost(JavaVM* vm) {
    // Stored first because jniEnv reads it.
    g_vm.store(vm);
    JNIEnv* env = jniEnv();
    if (!env) return false;
    jclass cls = env->FindClass(HostSettings::hostActivityClass);
    if (!cls) {
        // A failed FindClass leaves an exception pending, which would upset the JNI calls that
        // JNI_OnLoad makes next.
        jniClearException(env);
        setClass(env, nullptr);
        return false;
    }
    setClass(env, cls);
    env->DeleteLocalRef(cls);
    return true;
}

void jniInitForTest(JavaVM* vm, jclass cls) {
    // Release the old reference through the old VM's environment, then switch.
    if (g_vm.load()) setClass(jniEnv(), nullptr);
    g_vm.store(vm);
    if (vm) setClass(jniEnv(), cls);
}

JavaVM* jniVm() {
    return g_vm.load();
}

jclass jniHostClass() {
    return g_class.load();
}

// Attaches the calling thread if needed, so any native thread can use it. The result is valid only
// on that thread and must not be stored for another.
JNIEnv* jniEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    const jint got = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (got == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; other errors, such as an unsupported
    // version, give null.
    if (got != JNI_EDETACHED) return nullptr;
    JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("freecell-native"), nullptr};
#ifdef __ANDROID__
    // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**, hence the
    // two forms.
    if (vm->AttachCurrentThread(&env, &args) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args) != JNI_OK) return nullptr;
#endif
    // Arms the thread-exit detach; later calls on this thread get JNI_OK from GetEnv and do not
    // attach again.
    t_attached.vm = vm;
    return env;
}

bool jniClearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

JniStaticMethod jniFindStaticMethod(const char* name, const char* signature) {
    return jniFindStaticMethodIn(g_class.load(), name, signature);
}

// On failure id stays null, and the lookup's own exception is cleared so that the caller can go on
// using env.
JniStaticMethod jniFindStaticMethodIn(jclass cls, const char* name, const char* signature) {
    JniStaticMethod m;
    m.env = jniEnv();
    m.cls = cls;
    if (!m.env || !m.cls) return m;
    // A leftover exception would make the lookup itself illegal.
    jniClearException(m.env);
    m.id = m.env->GetStaticMethodID(m.cls, name, signature);
    if (!m.id) jniClearException(m.env);
    return m;
}

// The caller owns the global reference returned; jniCacheDeviceHelper hands it to setHelper.
jclass jniFindGlobalClass(JNIEnv* env, const char* name) {
    if (!env) return nullptr;
    jclass local = env->FindClass(name);
    if (!local) {
        jniClearException(env);
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes code points past
// U+FFFF differently. The length counts units: U+1F600 takes four UTF-8 bytes but two units.
jstring jniNewString(JNIEnv* env, std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    static_assert(sizeof(jchar) == sizeof(char16_t));
    if (units.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    return env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string jniToString(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    const jsize length = env->GetStringLength(text);
    if (length <= 0) return "";
    std::u16string units(static_cast<size_t>(length), u'\0');
    // Copies into our own buffer, so there are no string characters to release afterwards.
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (jniClearException(env)) return "";
    return utf16ToUtf8(units);
}
