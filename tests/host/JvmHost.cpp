// Creates the test JVM once per process and loads the host library through System.load.
#include "JvmHost.h"

#include "HostSettings.h"
#include "JniSupport.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
// Starts one JVM for the whole test process, has Java load the host library so that JNI_OnLoad
// runs, and offers helpers for calling the Java test hosts. A gtest environment starts the VM
// before the first test and destroys it after the last, keeping the VM and its JNIEnv in globals.
// That JNIEnv belongs to the creating thread, so the Java helpers may run only there, and only
// while the VM is up. VM output passes through a hook into a locked buffer, which tests drain to
// look for JNI warnings.
#define FREECELL_HOST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FREECELL_HOST_ASAN 1
#endif
#endif

#ifdef FREECELL_HOST_ASAN
// The JVM takes SIGSEGV for its own null checks and keeps its memory to the end of the process: the
// sanitizer must leave both alone in this program.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
#endif

namespace jvmtest {

namespace {

JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;
// Filled once at start-up, before a test can swap the library's cached class for another.
OnLoadCache g_onLoad;

// Everything the VM prints (its -Xcheck:jni complaints included) passes through here and is kept.
std::mutex g_outputMutex;
// Guarded by g_outputMutex, since the VM may print from its own threads.
std::string g_output;

// Installed through the VM's vfprintf option. It formats each message twice, once for the buffer
// and once for the stream the VM asked for.
jint JNICALL vmPrint(FILE* stream, const char* format, va_list args) {
    // A va_list is used up by the first formatting, so the second one needs its own copy, taken
    // beforehand.
    va_list again;
    va_copy(again, args);
    // The kept copy of a message is cut at 2047 characters; the stream still gets the full text.
    char line[2048];
    const int n = std::vsnprintf(line, sizeof line, format, args);
    {
        std::lock_guard lock(g_outputMutex);
        g_output += line;
    }
    std::vfprintf(stream, format, again);
    va_end(again);
    return n;
}

// Few JNI calls are allowed while an exception is pending, so it is printed and cleared here. The
// test is marked as failed but goes on.
void failOnException(const char* what) {
    if (g_env->ExceptionCheck()) {
        g_env->ExceptionDescribe();
        g_env->ExceptionClear();
        ADD_FAILURE() << "Java exception in " << what;
    }
}

class JvmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // The option below points into this string's buffer, so it must live until
        // JNI_CreateJavaVM returns.
        std::string classPath = std::string("-Djava.class.path=") + FREECELL_TEST_CLASS_DIR;
        // -Xcheck:jni makes the VM stop on misuse such as bad references or calls with an exception pending.
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmPrint)}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        // An option the VM does not know makes creation fail instead of being dropped quietly.
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&g_vm, &env, &args) != JNI_OK) {
            std::fprintf(stderr, "cannot create the JVM\n");
            // Without a VM the helpers would dereference a null environment, so the process stops
            // here.
            std::abort();
        }
        g_env = static_cast<JNIEnv*>(env);

        // As the activity's static initialiser does with loadLibrary: runs JNI_OnLoad, and later binds
        // the native method by its exported name.
        jclass host = findClass("");
        jmethodID load = g_env->GetStaticMethodID(host, "loadNative", "(Ljava/lang/String;)V");
        jstring path = g_env->NewStringUTF(FREECELL_TEST_HOST_LIBRARY);
        g_env->CallStaticVoidMethod(host, load, path);
        if (g_env->ExceptionCheck()) {
            g_env->ExceptionDescribe();
            std::abort();
        }
        g_env->DeleteLocalRef(path);
        g_env->DeleteLocalRef(host);

        g_onLoad.vm = jniVm();
        // The reference type is read from the library's own reference, because the copy made next
        // is global in any case. The copy stays usable after a test makes the library cache
        // another class.
        if (jclass cached = jniHostClass()) {
            g_onLoad.refType = g_env->GetObjectRefType(cached);
            g_onLoad.hostClass = static_cast<jclass>(g_env->NewGlobalRef(cached));
        }
    }
    void TearDown() override {
        // Waits for every non-daemon thread: it would hang if a native thread were left attached.
        g_vm->DestroyJavaVM();
        g_vm = nullptr;
        g_env = nullptr;
    }
};

// The initialiser registers the environment before main starts running tests. gtest takes
// ownership and deletes it.
[[maybe_unused]] auto* const g_environment = ::testing::AddGlobalTestEnvironment(new JvmEnvironment);

// Looked up on first use and kept as a global reference for the life of the VM. It does not depend
// on the library's cache, so the helpers still reach the real host while a test has another class
// installed.
jclass hostClass() {
    static jclass cls = [] {
        jclass local = findClass("");
        auto global = static_cast<jclass>(g_env->NewGlobalRef(local));
        g_env->DeleteLocalRef(local);
        return global;
    }();
    return cls;
}

} // namespace

const OnLoadCache& onLoadCache() {
    return g_onLoad;
}

std::string takeVmOutput() {
    std::lock_guard lock(g_outputMutex);
    return std::exchange(g_output, {});
}

JavaVM* vm() {
    return g_vm;
}
JNIEnv* env() {
    return g_env;
}

jclass findClass(const std::string& simpleName) {
    // With a package set, "PartialHost" becomes the package, a slash and "PartialHost"; with an
    // empty package the simple name is used alone.
    std::string name = simpleName.empty()
                           ? std::string(HostSettings::hostActivityClass)
                           : (std::string(FREECELL_TEST_JAVA_PACKAGE).empty()
                                  ? simpleName
                                  : std::string(FREECELL_TEST_JAVA_PACKAGE) + "/" + simpleName);
    jclass cls = g_env->FindClass(name.c_str());
    // After a failed lookup the test is marked as failed and null is returned with no exception
    // pending.
    failOnException(name.c_str());
    return cls;
}

std::vector<std::string> takeCalls() {
    jmethodID m = g_env->GetStaticMethodID(hostClass(), "takeCalls", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(g_env->CallStaticObjectMethod(hostClass(), m));
    failOnException("takeCalls");
    std::vector<std::string> out;
    if (!array) return out;
    const jsize n = g_env->GetArrayLength(array);
    for (jsize i = 0; i < n; ++i) {
        auto s = static_cast<jstring>(g_env->GetObjectArrayElement(array, i));
        const char* chars = g_env->GetStringUTFChars(s, nullptr);
        out.emplace_back(chars);
        g_env->ReleaseStringUTFChars(s, chars);
        // This thread does not return to Java between calls, so local references would pile up
        // unless each is deleted here.
        g_env->DeleteLocalRef(s);
    }
    g_env->DeleteLocalRef(array);
    return out;
}

void setFixedTime(const std::string& text) {
    jmethodID m = g_env->GetStaticMethodID(hostClass(), "setFixedTime", "(Ljava/lang/String;)V");
    jstring s = g_env->NewStringUTF(text.c_str());
    g_env->CallStaticVoidMethod(hostClass(), m, s);
    failOnException("setFixedTime");
    g_env->DeleteLocalRef(s);
}

std::string callStringMethod(const char* name, const char* signature, jstring arg) {
    jmethodID m = g_env->GetStaticMethodID(hostClass(), name, signature);
    // The lookup has its own check because a missing method leaves an exception pending, and the
    // call below must not run with one.
    failOnException(name);
    if (!m) return "<no method>";
    auto result = static_cast<jstring>(g_env->CallStaticObjectMethod(hostClass(), m, arg));
    failOnException(name);
    // The markers keep a missing method and a null answer apart from an empty string.
    if (!result) return "<null>";
    const char* chars = g_env->GetStringUTFChars(result, nullptr);
    std::string out(chars);
    g_env->ReleaseStringUTFChars(result, chars);
    g_env->DeleteLocalRef(result);
    return out;
}

int callIntMethod(const char* name) {
    jmethodID m = g_env->GetStaticMethodID(hostClass(), name, "()I");
    const jint v = g_env->CallStaticIntMethod(hostClass(), m);
    failOnException(name);
    return v;
}

int staticIntField(jclass cls, const char* name) {
    jfieldID f = g_env->GetStaticFieldID(cls, name, "I");
    failOnException(name);
    // A missing field has already failed the test; -1 only gives the caller a value.
    return f ? g_env->GetStaticIntField(cls, f) : -1;
}

void setStaticIntField(jclass cls, const char* name, int value) {
    jfieldID f = g_env->GetStaticFieldID(cls, name, "I");
    failOnException(name);
    if (f) g_env->SetStaticIntField(cls, f, value);
}

void setStaticBoolField(jclass cls, const char* name, bool value) {
    jfieldID f = g_env->GetStaticFieldID(cls, name, "Z");
    failOnException(name);
    if (f) g_env->SetStaticBooleanField(cls, f, value ? JNI_TRUE : JNI_FALSE);
}

} // namespace jvmtest
