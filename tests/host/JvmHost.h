// The one JVM of a test process, with the library loaded the way the host loads it, and Java helpers.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace jvmtest {

JavaVM* vm();
// The environment of the thread that created the VM (the test thread).
JNIEnv* env();

// What JNI_OnLoad had cached right after the library was loaded (hostClass is our own global copy).
struct OnLoadCache {
    JavaVM* vm = nullptr;
    jclass hostClass = nullptr;
    jobjectRefType refType = JNIInvalidRefType;
};
const OnLoadCache& onLoadCache();

// What the VM printed since the last call (with -Xcheck:jni on, misuse shows up here as warnings).
std::string takeVmOutput();

// A class of the Java test host's package by simple name ("PartialHost"), or the host activity class
// for "". Returns a local reference.
jclass findClass(const std::string& simpleName);

// Static calls on the test host classes; each fails the test on a Java exception.
std::vector<std::string> takeCalls();
void setFixedTime(const std::string& text);
std::string callStringMethod(const char* name, const char* signature, jstring arg);
int callIntMethod(const char* name);
int staticIntField(jclass cls, const char* name);
void setStaticIntField(jclass cls, const char* name, int value);
void setStaticBoolField(jclass cls, const char* name, bool value);

} // namespace jvmtest
