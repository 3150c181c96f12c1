// The phone's library as the host loads it, in a real JVM with the Java stand-in of the host activity:
// started headless through its native entry points, a deal played to the win by touches, and the ad
// requests, the clock and the language reaching the stand-in.
#include <gtest/gtest.h>

#include <jni.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define FREECELL_PHONE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FREECELL_PHONE_ASAN 1
#endif
#endif

#ifdef FREECELL_PHONE_ASAN
// The JVM takes SIGSEGV for its own null checks and keeps its memory to the end of the process: the
// sanitizer must leave both alone in this program.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}
#endif

namespace {

using Calls = std::vector<std::string>;

// The surface of a 720 x 1280 phone: the design's 640 units wide are 720 pixels.
constexpr int kWidth = 720, kHeight = 1280;
constexpr float kFrame = 1.0f / 60;

JavaVM* g_vm = nullptr;
JNIEnv* g_env = nullptr;
std::mutex g_outputMutex;
std::string g_output;

jint JNICALL vmPrint(FILE* stream, const char* format, va_list args) {
    va_list again;
    va_copy(again, args);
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

std::string className(const char* simple) {
    const std::string package = FREECELL_TEST_JAVA_PACKAGE;
    return package.empty() ? simple : package + "/" + simple;
}

void failOnException(const char* what) {
    if (g_env->ExceptionCheck()) {
        g_env->ExceptionDescribe();
        g_env->ExceptionClear();
        ADD_FAILURE() << "Java exception in " << what;
    }
}

jclass globalClass(const std::string& name) {
    jclass local = g_env->FindClass(name.c_str());
    failOnException(name.c_str());
    if (!local) return nullptr;
    auto global = static_cast<jclass>(g_env->NewGlobalRef(local));
    g_env->DeleteLocalRef(local);
    return global;
}

// A static method of one of the stand-in classes.
struct Java {
    jclass cls = nullptr;
    jmethodID method(const char* name, const char* signature) const {
        jmethodID id = g_env->GetStaticMethodID(cls, name, signature);
        failOnException(name);
        return id;
    }
    void callVoid(const char* name, const char* signature, ...) const {
        va_list args;
        va_start(args, signature);
        g_env->CallStaticVoidMethodV(cls, method(name, signature), args);
        va_end(args);
        failOnException(name);
    }
    bool callBool(const char* name, const char* signature, ...) const {
        va_list args;
        va_start(args, signature);
        const jboolean v = g_env->CallStaticBooleanMethodV(cls, method(name, signature), args);
        va_end(args);
        failOnException(name);
        return v == JNI_TRUE;
    }
    int callInt(const char* name, const char* signature, ...) const {
        va_list args;
        va_start(args, signature);
        const jint v = g_env->CallStaticIntMethodV(cls, method(name, signature), args);
        va_end(args);
        failOnException(name);
        return v;
    }
    jobject callObject(const char* name, const char* signature, ...) const {
        va_list args;
        va_start(args, signature);
        jobject v = g_env->CallStaticObjectMethodV(cls, method(name, signature), args);
        va_end(args);
        failOnException(name);
        return v;
    }
};

std::string takeString(jobject object) {
    auto text = static_cast<jstring>(object);
    if (!text) return "<null>";
    const char* chars = g_env->GetStringUTFChars(text, nullptr);
    std::string out(chars);
    g_env->ReleaseStringUTFChars(text, chars);
    g_env->DeleteLocalRef(text);
    return out;
}

std::vector<float> takeFloats(jobject object) {
    auto array = static_cast<jfloatArray>(object);
    if (!array) return {};
    std::vector<float> out(static_cast<size_t>(g_env->GetArrayLength(array)));
    g_env->GetFloatArrayRegion(array, 0, static_cast<jsize>(out.size()), out.data());
    g_env->DeleteLocalRef(array);
    return out;
}

// A Java string for one call.
class JavaText {
  public:
    explicit JavaText(const std::string& text) : text_(g_env->NewStringUTF(text.c_str())) {}
    ~JavaText() { g_env->DeleteLocalRef(text_); }
    JavaText(const JavaText&) = delete;
    JavaText& operator=(const JavaText&) = delete;
    operator jstring() const { return text_; }

  private:
    jstring text_;
};

class JvmPhoneTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // No display and no sound card, set before the VM or the game starts any thread.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string classPath = std::string("-Djava.class.path=") + FREECELL_TEST_CLASS_DIR;
        JavaVMOption options[] = {{classPath.data(), nullptr},
                                  {const_cast<char*>("-Xcheck:jni"), nullptr},
                                  {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&vmPrint)}};
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&g_vm, &env, &args) != JNI_OK) {
            std::fprintf(stderr, "cannot create the JVM\n");
            std::abort();
        }
        g_env = static_cast<JNIEnv*>(env);
        host.cls = globalClass(FREECELL_TEST_HOST_CLASS);
        device.cls = globalClass("eng/platform/DeviceServices");
        probe.cls = globalClass(className("TableProbe"));
        // As the activity's static initialiser does with loadLibrary: JNI_OnLoad runs, and the native
        // methods bind by their exported names.
        host.callVoid("loadNative", "(Ljava/lang/String;)V",
                      static_cast<jstring>(JavaText(FREECELL_TEST_PHONE_LIBRARY)));
        probe.callVoid("loadNative", "(Ljava/lang/String;)V",
                       static_cast<jstring>(JavaText(FREECELL_TEST_PROBE_LIBRARY)));
    }

    static void TearDownTestSuite() {
        // Waits for every non-daemon thread: it would hang if a native thread were left attached.
        g_vm->DestroyJavaVM();
        g_vm = nullptr;
        g_env = nullptr;
    }

    void SetUp() override {
        char pattern[] = "/tmp/freecell-phone-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir = pattern;
        host.callVoid("setFixedTime", "(Ljava/lang/String;)V",
                      static_cast<jstring>(JavaText("2024-06-15 10:00:00")));
        takeCalls();
        device.callInt("takeLanguageCalls", "()I");
        std::lock_guard lock(g_outputMutex);
        g_output.clear();
    }

    void TearDown() override {
        host.callVoid("nativeOnDestroy", "()V");
        EXPECT_FALSE(g_env->ExceptionCheck());
        std::lock_guard lock(g_outputMutex);
        EXPECT_EQ(g_output.find("WARNING"), std::string::npos) << "the VM's JNI checks complained:\n"
                                                               << g_output;
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    bool start() {
        const JavaText assets(FREECELL_TEST_ASSET_ROOT), data(dataDir);
        return host.callBool("nativeInit", "(IILjava/lang/String;Ljava/lang/String;)Z", kWidth, kHeight,
                             static_cast<jstring>(assets), static_cast<jstring>(data));
    }

    bool frames(int count, float seconds = kFrame) {
        return host.callBool("frames", "(IF)Z", count, static_cast<jdouble>(seconds));
    }

    // Frames until nothing moves; false if something still does after `seconds`.
    bool settle(float seconds = 8) {
        for (float t = 0; t < seconds; t += kFrame) {
            if (!probe.callBool("busy", "()Z")) return true;
            frames(1);
        }
        return false;
    }

    void touch(const std::vector<float>& points) {
        ASSERT_EQ(points.size(), 4u);
        const bool tap = points[0] == points[2] && points[1] == points[3];
        host.callVoid("touch", "(FFFFI)V", static_cast<jdouble>(points[0]), static_cast<jdouble>(points[1]),
                      static_cast<jdouble>(points[2]), static_cast<jdouble>(points[3]), tap ? 0 : 6);
    }

    void tapDesign(float x, float y) {
        const std::vector<float> p = takeFloats(
            probe.callObject("pixelsOf", "(FF)[F", static_cast<jdouble>(x), static_cast<jdouble>(y)));
        ASSERT_EQ(p.size(), 2u);
        touch({p[0], p[1], p[0], p[1]});
    }

    int gameState() const { return probe.callInt("gameState", "()I"); }

    static Calls takeCalls() {
        auto array = static_cast<jobjectArray>(host.callObject("takeCalls", "()[Ljava/lang/String;"));
        Calls out;
        if (!array) return out;
        const jsize n = g_env->GetArrayLength(array);
        for (jsize i = 0; i < n; ++i)
            out.push_back(takeString(g_env->GetObjectArrayElement(array, i)));
        g_env->DeleteLocalRef(array);
        return out;
    }

    static Java host, device, probe;
    std::string dataDir;
};

Java JvmPhoneTest::host, JvmPhoneTest::device, JvmPhoneTest::probe;

bool contains(const Calls& calls, const std::string& call) {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST_F(JvmPhoneTest, DealPlayedToTheWinThroughTheEntryPointsReachesTheHost) {
    device.callVoid("setLanguage", "(Ljava/lang/String;)V", static_cast<jstring>(JavaText("zh")));
    ASSERT_TRUE(start());
    // Start-up asked the host to start its ad SDK, read its clock for the daily games and the device
    // language through the engine's helper.
    const Calls atStart = takeCalls();
    EXPECT_TRUE(contains(atStart, "adsManagerInit"));
    EXPECT_TRUE(contains(atStart, "getCurTime"));
    EXPECT_GE(device.callInt("takeLanguageCalls", "()I"), 1);
    EXPECT_EQ(takeString(probe.callObject("text", "(Ljava/lang/String;)Ljava/lang/String;",
                                          static_cast<jstring>(JavaText("Common_Win")))),
              "你赢了！");
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/daily.adv"));

    // The first start deals an easy game.
    for (int i = 0; i < 600 && (gameState() != 1 || probe.callBool("busy", "()Z")); ++i)
        frames(1);
    ASSERT_EQ(gameState(), 1);
    EXPECT_GT(probe.callInt("gameCode", "()I"), 0);
    // The frame reaches the host: opaque pixels of the whole surface, not one colour.
    std::vector<jint> pixels(static_cast<size_t>(kWidth) * kHeight);
    jintArray frame = g_env->NewIntArray(static_cast<jsize>(pixels.size()));
    ASSERT_TRUE(host.callBool("nativeReadPixels", "([I)Z", frame));
    g_env->GetIntArrayRegion(frame, 0, static_cast<jsize>(pixels.size()), pixels.data());
    g_env->DeleteLocalRef(frame);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(),
                            [](jint p) { return (static_cast<uint32_t>(p) >> 24) == 0xffu; }));
    EXPECT_GT(std::set<jint>(pixels.begin(), pixels.end()).size(), 16u) << std::hex << pixels[1000];
    jintArray wrongSize = g_env->NewIntArray(16);
    EXPECT_FALSE(host.callBool("nativeReadPixels", "([I)Z", wrongSize));
    g_env->DeleteLocalRef(wrongSize);

    // More than 200 s pass before the win, so the win screen asks for an interstitial.
    ASSERT_TRUE(frames(410, 0.5f));
    EXPECT_EQ(takeCalls(), Calls{}) << "no ads over the bare table";

    // The player goes to the background and comes back: the game in progress is saved.
    std::filesystem::remove(dataDir + "/save.adv");
    host.callVoid("nativeOnPause", "()V");
    EXPECT_TRUE(frames(10)) << "a paused game still runs its activity";
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/save.adv"));
    host.callVoid("nativeOnResume", "()V");

    // Every move of a winning line as a tap or a drag where the cards lie, and the offer to finish.
    int touches = 0;
    for (; touches < 400 && gameState() == 1; ++touches) {
        const std::vector<float> next = takeFloats(probe.callObject("nextTouch", "()[F"));
        ASSERT_EQ(next.size(), 4u) << "no move left to play after " << touches;
        touch(next);
        ASSERT_TRUE(settle());
    }
    for (int i = 0; i < 60 * 20 && gameState() != 3; ++i)
        frames(1);
    ASSERT_EQ(gameState(), 3) << "after " << touches << " touches";
    EXPECT_GT(touches, 20);

    // The celebration, then a tap opens the win screen: a banner at once, an interstitial when its
    // count-up ends.
    ASSERT_TRUE(frames(60 * 7));
    takeCalls();
    tapDesign(320, 300);
    ASSERT_TRUE(frames(60 * 6));
    const Calls afterWin = takeCalls();
    const auto banner = std::find(afterWin.begin(), afterWin.end(), "showBanner[admob][]");
    const auto inter = std::find(afterWin.begin(), afterWin.end(), "showInter[admob][]");
    EXPECT_NE(banner, afterWin.end());
    EXPECT_NE(inter, afterWin.end());
    EXPECT_LT(banner, inter);
    EXPECT_EQ(std::count(afterWin.begin(), afterWin.end(), "showInter[admob][]"), 1);

    // The back key closes the win screen, which hides the banner.
    host.callVoid("backKey", "()V");
    ASSERT_TRUE(frames(60));
    EXPECT_TRUE(contains(takeCalls(), "hideBanner"));
}

TEST_F(JvmPhoneTest, StartClearsCutSavesAndBackTwiceEndsTheGameAndItsFrames) {
    // A save cut short when the system last killed the app.
    const std::string stale = dataDir + "/save.adv.tmp.4242.1";
    std::FILE* f = std::fopen(stale.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_TRUE(start());
    EXPECT_FALSE(std::filesystem::exists(stale));
    for (int i = 0; i < 600 && (gameState() != 1 || probe.callBool("busy", "()Z")); ++i)
        frames(1);
    ASSERT_EQ(gameState(), 1);
    std::filesystem::remove(dataDir + "/save.adv");
    host.callVoid("backKey", "()V");
    EXPECT_TRUE(frames(30));
    host.callVoid("backKey", "()V");
    EXPECT_FALSE(frames(1)) << "the game ended: the host finishes its activity";
    EXPECT_TRUE(std::filesystem::exists(dataDir + "/save.adv")) << "the exit saves";
}

TEST_F(JvmPhoneTest, EntryPointsBeforeTheStartDoNothing) {
    EXPECT_FALSE(frames(1));
    host.callVoid("nativeTouchBegan", "(IFF)V", 0, 10.0, 10.0);
    host.callVoid("nativeBackKey", "()V");
    host.callVoid("nativeOnPause", "()V");
    jintArray frame = g_env->NewIntArray(16);
    EXPECT_FALSE(host.callBool("nativeReadPixels", "([I)Z", frame));
    g_env->DeleteLocalRef(frame);
    const JavaText empty("");
    EXPECT_FALSE(host.callBool("nativeInit", "(IILjava/lang/String;Ljava/lang/String;)Z", kWidth, kHeight,
                               static_cast<jstring>(empty), static_cast<jstring>(empty)));
}

} // namespace
