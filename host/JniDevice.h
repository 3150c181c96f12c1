// The device services of the Android build: the language and link opening come from the engine's own
// Java helper class, eng.platform.DeviceServices (host/java/android), which the activity starts with
// DeviceServices.init(this).
#pragma once

#include <jni.h>

#include <string>

inline constexpr const char* kDeviceHelperClass = "eng/platform/DeviceServices";

// Caches the helper class (from JNI_OnLoad, where the app's class loader is current). False when it
// is missing; the services then answer "" and false.
bool jniCacheDeviceHelper();
// Replaces the cached class (tests); a global reference of its own is taken. Null clears it.
void jniInitDeviceHelperForTest(jclass cls);
jclass jniDeviceHelperClass();

// "getLanguage" "()Ljava/lang/String;": the system language ("" when the helper cannot answer).
std::string jniDeviceLanguage();
// "openURL" "(Ljava/lang/String;)Z": a view intent for the link; false when it cannot be sent.
bool jniOpenURL(const std::string& url);

// Makes the two the language source and the link opener of eng::Device.
void jniUseDeviceHelper();
