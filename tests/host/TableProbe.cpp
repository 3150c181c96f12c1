// A probe library for the phone's JVM test: it links the game's shared library and answers, from inside
// it, where the cards lie and which touch plays the next move of a winning line.
#include "BottomMenu.h"
#include "Global.h"
#include "HelloWorld.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "NativeApp.h"
#include "Solver.h"

#include "Director.h"
#include "Node.h"
#include "Scene.h"
#include "Sprite.h"

#include <jni.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The winning line of the table in play, found at its first move.
std::optional<std::vector<SolverMove>> g_line;
size_t g_next = 0;
int g_lineCode = 0;

eng::Node* findNode(eng::Node* node, const std::function<bool(eng::Node*)>& pred) {
    if (!node) return nullptr;
    if (pred(node)) return node;
    for (eng::Node* child : node->getChildren())
        if (eng::Node* found = findNode(child, pred)) return found;
    return nullptr;
}

eng::Node* findInScene(const std::function<bool(eng::Node*)>& pred) {
    return findNode(eng::Director::getInstance()->getRunningScene(), pred);
}

bool anyActions(eng::Node* node) {
    if (node->getNumberOfRunningActions() > 0) return true;
    for (eng::Node* child : node->getChildren())
        if (anyActions(child)) return true;
    return false;
}

eng::Vec2 centre(const eng::Node* node) {
    const eng::Size& s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width * 0.5f, s.height * 0.5f));
}

// A point on the strip of the card that shows even when covered.
eng::Vec2 grip(const eng::Sprite* s) {
    return s->getPosition() + eng::Vec2(s->getContentSize().width * 0.5f, -12);
}

// Where a card dragged onto the pile is let go: its top-left corner on the pile's place.
eng::Vec2 dropCorner(HelloWorld* t, const PileRef& to) {
    switch (to.kind) {
    case PileRef::Foundation:
        return t->foundationSlotPosition(to.index);
    case PileRef::Cell:
        return t->cellSlotPosition(to.index);
    default: {
        const auto& column = t->state.columns[static_cast<size_t>(to.index)];
        if (column.empty()) return t->laidPosition(to.index, 0);
        return t->findCardSp(column.back())->getPosition();
    }
    }
}

jfloatArray touchArray(JNIEnv* env, const eng::Vec2& from, const eng::Vec2& to) {
    const eng::Vec2 a = NativeApp::toPixels(from), b = NativeApp::toPixels(to);
    const jfloat values[4] = {a.x, a.y, b.x, b.y};
    jfloatArray out = env->NewFloatArray(4);
    if (out) env->SetFloatArrayRegion(out, 0, 4, values);
    return out;
}

jint gameState(JNIEnv* /*env*/, jclass /*cls*/) {
    HelloWorld* t = HelloWorld::getClassInstance();
    return t ? t->gameState : -1;
}

jint gameCode(JNIEnv* /*env*/, jclass /*cls*/) {
    return Global::GetInstance()->curGameCode;
}

jboolean busy(JNIEnv* /*env*/, jclass /*cls*/) {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    HelloWorld* t = HelloWorld::getClassInstance();
    // The deal lays its 52 cards one by one from a timer.
    const bool dealing =
        t && t->gameState == HelloWorld::kStatePlaying && t->cardLayer->getChildrenCount() < 52;
    const bool moving =
        director->isTransitioning() || !scene || !t || !t->isRunning() || dealing || anyActions(scene);
    return moving ? JNI_TRUE : JNI_FALSE;
}

jfloatArray nextTouch(JNIEnv* env, jclass /*cls*/) {
    HelloWorld* t = HelloWorld::getClassInstance();
    if (!t) return nullptr;
    // The offer to finish by itself: take it.
    if (auto* sheet = dynamic_cast<BottomMenu*>(
            findInScene([](eng::Node* n) { return dynamic_cast<BottomMenu*>(n) != nullptr; }))) {
        const std::string finish = Global::GetInstance()->getString("Common_AutoCom");
        for (eng::Node* child : sheet->getMenu()->getChildren())
            if (auto* item = dynamic_cast<MenuItemSpritePro*>(child); item && item->getName() == finish)
                return touchArray(env, centre(item), centre(item));
        return nullptr;
    }
    if (t->gameState != HelloWorld::kStatePlaying) return nullptr;
    const int code = Global::GetInstance()->curGameCode;
    if (!g_line || g_lineCode != code) {
        g_line = solve(t->state);
        g_next = 0;
        g_lineCode = code;
    }
    if (!g_line || g_next >= g_line->size()) return nullptr;
    const SolverMove& move = (*g_line)[g_next++];
    const eng::Sprite* card = t->findCardSp(move.code);
    if (!card) return nullptr;
    const eng::Vec2 from = grip(card);
    // A tap where the table would choose the line's destination, else a drag onto it.
    if (t->state.chooseTapDestination(move.code, move.count) == move.to) return touchArray(env, from, from);
    return touchArray(env, from, from + (dropCorner(t, move.to) - card->getPosition()));
}

jfloatArray pixelsOf(JNIEnv* env, jclass /*cls*/, jfloat x, jfloat y) {
    const eng::Vec2 p = NativeApp::toPixels(eng::Vec2(x, y));
    const jfloat values[2] = {p.x, p.y};
    jfloatArray out = env->NewFloatArray(2);
    if (out) env->SetFloatArrayRegion(out, 0, 2, values);
    return out;
}

jstring text(JNIEnv* env, jclass /*cls*/, jstring key) {
    const char* chars = env->GetStringUTFChars(key, nullptr);
    if (!chars) return nullptr;
    const std::string value = Global::GetInstance()->getString(chars);
    env->ReleaseStringUTFChars(key, chars);
    return env->NewStringUTF(value.c_str());
}

} // namespace

// Binds the probe class's methods here; defined so that the loader does not run the game library's
// JNI_OnLoad a second time through this library's dependency on it.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    jclass cls = env->FindClass(FREECELL_PROBE_CLASS);
    if (!cls) return JNI_ERR;
    const JNINativeMethod methods[] = {
        {const_cast<char*>("gameState"), const_cast<char*>("()I"), reinterpret_cast<void*>(&gameState)},
        {const_cast<char*>("gameCode"), const_cast<char*>("()I"), reinterpret_cast<void*>(&gameCode)},
        {const_cast<char*>("busy"), const_cast<char*>("()Z"), reinterpret_cast<void*>(&busy)},
        {const_cast<char*>("nextTouch"), const_cast<char*>("()[F"), reinterpret_cast<void*>(&nextTouch)},
        {const_cast<char*>("pixelsOf"), const_cast<char*>("(FF)[F"), reinterpret_cast<void*>(&pixelsOf)},
        {const_cast<char*>("text"), const_cast<char*>("(Ljava/lang/String;)Ljava/lang/String;"),
         reinterpret_cast<void*>(&text)},
    };
    const jint registered = env->RegisterNatives(cls, methods, sizeof methods / sizeof methods[0]);
    env->DeleteLocalRef(cls);
    return registered == JNI_OK ? JNI_VERSION_1_6 : JNI_ERR;
}
