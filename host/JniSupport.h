// JNI support: the cached JavaVM and host activity class, and the calling thread's JNIEnv.
//
// JNI_OnLoad caches both. The class is kept as a global reference because FindClass on a thread that
// the native side started sees only system classes on Android.
#pragma once

#include <jni.h>

#include <string>
#include <string_view>

// Caches `vm` and the host activity class (HostSettings::hostActivityClass, found through the class
// loader of the library's loader). Returns false when the class is missing; the VM is kept anyway and
// every wrapper then does nothing.
bool jniCacheHost(JavaVM* vm);

// Replaces the cached VM and class (tests). `cls` may be a local or global reference or null; a
// global reference of its own is taken. Not to be called while a wrapper runs on another thread.
void jniInitForTest(JavaVM* vm, jclass cls);

JavaVM* jniVm();
jclass jniHostClass();

// The calling thread's environment, attaching the thread to the VM on first use (it is detached again
// when the thread ends). Null when no VM is cached or attaching fails.
JNIEnv* jniEnv();

// Clears a pending Java exception; returns whether there was one.
bool jniClearException(JNIEnv* env);

// A static method of the cached host class, with the environment to call it on. `id` is null when the
// lookup failed (no VM, no class, no such method or signature); the lookup's exception is cleared.
struct JniStaticMethod {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    explicit operator bool() const { return id != nullptr; }
};
JniStaticMethod jniFindStaticMethod(const char* name, const char* signature);
// The same on another class (a null class finds nothing).
JniStaticMethod jniFindStaticMethodIn(jclass cls, const char* name, const char* signature);

// A global reference to a class by JNI name, or null (with the lookup's exception cleared).
jclass jniFindGlobalClass(JNIEnv* env, const char* name);

// A new local Java string of UTF-8 text; null (with OutOfMemoryError pending) if the VM is out of memory.
jstring jniNewString(JNIEnv* env, std::string_view utf8);
// The UTF-8 text of a Java string; "" for null.
std::string jniToString(JNIEnv* env, jstring text);
