// The card table's offer to finish an ordered game and the timer that plays the cards home one by one.
#include "HelloWorld.h"

#include "BottomMenu.h"
#include "Global.h"

namespace {
constexpr const char* kAutoComKey = "autoComSch";
constexpr float kAutoComInterval = 0.2f;
} // namespace

void HelloWorld::checkAutoCom() {
    if (session.offerAutoComplete(state)) openAutoComOffer();
}

void HelloWorld::openAutoComOffer() {
    Global* global = Global::GetInstance();
    auto* sheet = new BottomMenu({global->getString("Common_AutoCom")}, global->getString("Common_Cancel"),
                                 global->getString("Common_AutoComTitle"),
                                 [this](const std::string& text) { autoComBottomMenuCB(text); });
    addChild(sheet, BottomMenu::kZOrder);
    sheet->release();
}

void HelloWorld::autoComBottomMenuCB(const std::string& text) {
    if (text == Global::GetInstance()->getString("Common_AutoCom")) autoCom();
}

void HelloWorld::autoCom() {
    if (gameState != kStatePlaying) return;
    // A second finger may still carry cards; they go back first, so the timer owns the selection.
    if (!selection.empty()) releaseTrackedTouch();
    session.startAutoComplete();
    refreshStatusMenu();
    schedule([this](float dt) { autoComSch(dt); }, controller.options.paced(kAutoComInterval), kAutoComKey);
}

void HelloWorld::autoComSch(float) {
    // A new deal (or the win) ends the run even if this timer is still pending.
    if (gameState != kStateAutoCompleting) {
        unschedule(kAutoComKey);
        return;
    }
    const TableOutcome outcome = controller.execute(controller.interpret(PlayInput::autoStep()));
    // Nothing left to play: with cards left the player carries on by hand; with all 52 home the frame
    // step declares the win.
    if (!outcome.moved) unschedule(kAutoComKey);
    show(outcome);
}
