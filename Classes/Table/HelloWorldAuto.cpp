// The card table's offer to finish an ordered game and the timer that plays the cards home one by one.
#include "HelloWorld.h"

#include "BottomMenu.h"
#include "Global.h"

#include "Sprite.h"

namespace {
constexpr const char* kAutoComKey = "autoComSch";
constexpr float kAutoComInterval = 0.2f;
} // namespace

void HelloWorld::checkAutoCom() {
    if (!session.offerAutoComplete(state)) return;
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
    schedule([this](float dt) { autoComSch(dt); }, kAutoComInterval, kAutoComKey);
}

void HelloWorld::autoComSch(float) {
    // A new deal (or the win) ends the run even if this timer is still pending.
    if (gameState != kStateAutoCompleting) {
        unschedule(kAutoComKey);
        return;
    }
    const std::optional<AutoMove> pick = state.autoCompletePick();
    eng::Sprite* card = pick ? findCardSp(pick->code) : nullptr;
    bool played = false;
    if (card) {
        card->setLocalZOrder(1);
        selection.assign(1, card);
        played = moveSelCardToFoundation(pick->foundation, false);
        if (played) {
            moveAndFreeSelCards();
            session.countAutoMove();
            setMovesText(movesText);
        } else {
            card->setLocalZOrder(0);
            selection.clear();
        }
    }
    if (played) return;

    unschedule(kAutoComKey);
    // Cards left that cannot go up (an undo broke a run): the player carries on by hand. With all 52
    // home the frame step declares the win.
    const bool cardsLeft = state.foundationCardCount() < kCardCount;
    session.stopAutoComplete(cardsLeft);
    if (cardsLeft) refreshStatusMenu();
}
