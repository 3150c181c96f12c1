// What the library exports to the JVM: JNI_OnLoad (caches, device services, the JNI bridge made current)
// and the host class's native ad-unit method.
#include "AdUnit.h"
#include "HostSettings.h"
#include "JniDevice.h"
#include "JniHostBridge.h"
#include "JniSupport.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    jniCacheHost(vm);
    jniCacheDeviceHelper();
    jniUseDeviceHelper();
    // Before the engine's launch callback: every ad request and clock read goes to the host activity.
    HostBridge::setCurrent(&JniHostBridge::instance());
    return JNI_VERSION_1_6;
}

// Any host thread may call this: it reads only its argument and the compiled-in unit ids.
JNIEXPORT jstring JNICALL FREECELL_NATIVE_GET_ADS_ADMOB(JNIEnv* env, jobject /*cls*/, jstring placement) {
    return jniNewString(env, adUnitForPlacement(jniToString(env, placement)));
}
}
