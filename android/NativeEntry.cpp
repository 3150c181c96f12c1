// The native methods of the host activity that drive the game: start, frames, touches, the back key,
// pause and resume, the picture, and the end. The host calls them all from its rendering thread.
#include "NativeApp.h"

#include "HostSettings.h"
#include "JniSupport.h"

#include <jni.h>

#include <memory>
#include <vector>

namespace {

// The one run, from nativeInit to nativeOnDestroy.
std::unique_ptr<NativeApp> g_app;

void touch(NativeApp::TouchPhase phase, jint id, jfloat x, jfloat y) {
    if (g_app) g_app->touch(phase, id, x, y);
}

} // namespace

extern "C" {

// The surface is width x height pixels; the assets lie under assetRoot/freecell, the game's files in
// dataDir. A second call starts the game again. False when it cannot start.
JNIEXPORT jboolean JNICALL FREECELL_HOST_NATIVE(nativeInit)(JNIEnv* env, jclass /*cls*/, jint width,
                                                            jint height, jstring assetRoot, jstring dataDir) {
    g_app.reset();
    const std::string assets = jniToString(env, assetRoot);
    const std::string data = jniToString(env, dataDir);
    if (assets.empty() || data.empty()) return JNI_FALSE;
    g_app.reset(NativeApp::start(width, height, assets, data));
    return g_app ? JNI_TRUE : JNI_FALSE;
}

// One frame of `seconds`. False once the game has ended (or never started): finish the activity.
JNIEXPORT jboolean JNICALL FREECELL_HOST_NATIVE(nativeStep)(JNIEnv* /*env*/, jclass /*cls*/, jfloat seconds) {
    return g_app && g_app->step(seconds) ? JNI_TRUE : JNI_FALSE;
}

// Touches in surface pixels from the top-left corner, one id per finger.
JNIEXPORT void JNICALL FREECELL_HOST_NATIVE(nativeTouchBegan)(JNIEnv* /*env*/, jclass /*cls*/, jint id,
                                                              jfloat x, jfloat y) {
    touch(NativeApp::TouchPhase::Began, id, x, y);
}

JNIEXPORT void JNICALL FREECELL_HOST_NATIVE(nativeTouchMoved)(JNIEnv* /*env*/, jclass /*cls*/, jint id,
                                                              jfloat x, jfloat y) {
    touch(NativeApp::TouchPhase::Moved, id, x, y);
}

JNIEXPORT void JNICALL FREECELL_HOST_NATIVE(nativeTouchEnded)(JNIEnv* /*env*/, jclass /*cls*/, jint id,
                                                              jfloat x, jfloat y) {
    touch(NativeApp::TouchPhase::Ended, id, x, y);
}

JNIEXPORT void JNICALL FREECELL_HOST_NATIVE(nativeTouchCancelled)(JNIEnv* /*env*/, jclass /*cls*/, jint id,
                                                                  jfloat x, jfloat y) {
    touch(NativeApp::TouchPhase::Cancelled, id, x, y);
}

JNIEXPORT void JNICALL FREECELL_HOST_NATIVE(nativeBackKey)(JNIEnv* /*env*/, jclass /*cls*/) {
    if (g_app) g_app->backKey();
}

JNIEXPORT void JNICALL FREECELL_HOST_NATIVE(nativeOnPause)(JNIEnv* /*env*/, jclass /*cls*/) {
    if (g_app) g_app->pause();
}

JNIEXPORT void JNICALL FREECELL_HOST_NATIVE(nativeOnResume)(JNIEnv* /*env*/, jclass /*cls*/) {
    if (g_app) g_app->resume();
}

// Copies the last frame into `pixels` as ARGB ints, rows top to bottom (Bitmap.setPixels' form). False,
// copying nothing, when the array's length is not width x height of the surface.
JNIEXPORT jboolean JNICALL FREECELL_HOST_NATIVE(nativeReadPixels)(JNIEnv* env, jclass /*cls*/,
                                                                  jintArray pixels) {
    std::vector<uint32_t> argb;
    int width = 0, height = 0;
    if (!g_app || !pixels || !g_app->readPixels(argb, width, height)) return JNI_FALSE;
    if (static_cast<size_t>(env->GetArrayLength(pixels)) != argb.size()) return JNI_FALSE;
    static_assert(sizeof(jint) == sizeof(uint32_t));
    env->SetIntArrayRegion(pixels, 0, static_cast<jsize>(argb.size()),
                           reinterpret_cast<const jint*>(argb.data()));
    return jniClearException(env) ? JNI_FALSE : JNI_TRUE;
}

JNIEXPORT void JNICALL FREECELL_HOST_NATIVE(nativeOnDestroy)(JNIEnv* /*env*/, jclass /*cls*/) {
    g_app.reset();
}
}
