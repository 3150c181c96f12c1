// The table's status bar: game number, score, clock and moves, and the buttons that show as play allows.
#include "TableStatusBar.h"

#include "CardCodes.h"
#include "Global.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"

#include "Actions.h"
#include "Easing.h"
#include "Label.h"
#include "LayerGradient.h"
#include "Sprite.h"

#include <cstdio>
#include <functional>
#include <utility>

namespace {
// Puts a row of live numbers above a sliding strip of buttons and keeps both in step with the
// table's session. build makes the nodes, refresh then fills the menu, and show passes on what an
// outcome flags as changed. Everything hangs on statusBar, so moving that one node carries labels,
// band and menu together. Its tag holds the direction last asked for, 0 for down and 1 for up, and
// both move and toggle rely on it.
constexpr const char* kFont = "Arial";
constexpr float kNumberSize = 32;
constexpr float kCaptionSize = 28;
constexpr float kButtonCaptionSize = 22;
// 90 + 32 = 122: with the origin here the band covers y 0 to 90 of the parent. At kHiddenY it
// covers -90 to 0.
constexpr float kShownY = TableStatusBar::kBandHeight + TableStatusBar::kHiddenY;

eng::Label* makeLabel(const std::string& text, float size, const eng::Vec2& anchor) {
    eng::Label* label = eng::Label::createWithSystemFont(text, kFont, size);
    label->setAnchorPoint(anchor);
    return label;
}
} // namespace

// Makes no buttons, so refresh has to follow. Button handlers capture this object and call through
// actions_: it must outlive the nodes, and all four functions must be set.
void TableStatusBar::build(eng::Node* parent, const eng::Size& winSize, Actions actions) {
    winSize_ = winSize;
    actions_ = std::move(actions);
    statusBar = eng::Node::create();
    statusBar->setTag(0);
    // Only the band and the buttons start below y 0, the button centres at 32 - 77 + 10 = -35. The
    // numbers, 48 above the origin, stand at 80 and stay in view.
    statusBar->setPosition(winSize_.width * 0.5f, kHiddenY);
    parent->addChild(statusBar);

    // A window-sized gradient squeezed to the band's height; anchored at its bottom-left so the scale
    // keeps its lower edge in place, 122 below the bar's origin.
    eng::LayerGradient* band = eng::LayerGradient::create(
        eng::Color4B(0, 0, 0, 255), eng::Color4B(200, 200, 200, 220), eng::Vec2(0, 0.6f));
    band->setAnchorPoint({0, 0});
    // For a window 960 high the factor is 90 / 960 = 0.09375. spanBand keeps the content as high
    // as the window, so the scale stays right when the width changes.
    band->setScaleY(kBandHeight / winSize_.height);
    band->setPosition(-winSize_.width * 0.5f, -kShownY);
    statusBar->addChild(band);
    band_ = band;

    statusMenu = MenuAdvance::create();
    statusMenu->setPosition(0, -77);
    statusBar->addChild(statusMenu, kMenuTag, kMenuTag);

    Global* global = Global::GetInstance();
    char text[16];
    std::snprintf(text, sizeof text, "%d", global->curGameCode);

    gameNumberLabel = makeLabel(text, kNumberSize, {1, 0.5f});
    gameNumberLabel->setPosition(-190, 48);
    statusBar->addChild(gameNumberLabel);
    eng::Label* codeCaption = makeLabel(global->getString("Common_Code"), kCaptionSize, {0.5f, 0.5f});
    // Puts the caption's right edge at -190 + 2 = -188 whatever its width, in line with the
    // number, which is pinned by its right edge and grows leftwards.
    codeCaption->setPosition(gameNumberLabel->getPositionX() - codeCaption->getContentSize().width * 0.5f + 2,
                             gameNumberLabel->getPositionY() - 48);
    statusBar->addChild(codeCaption);

    scoreLabel =
        makeLabel(table_.session.scoreText.empty() ? "0" : table_.session.scoreText, kNumberSize, {0, 0.5f});
    scoreLabel->setPosition(-96, 48);
    statusBar->addChild(scoreLabel);
    eng::Label* scoreCaption = makeLabel(global->getString("Common_Score"), kCaptionSize, {0.5f, 0.5f});
    scoreCaption->setPosition(scoreLabel->getPositionX() + scoreCaption->getContentSize().width * 0.5f - 4,
                              scoreLabel->getPositionY() - 48);
    statusBar->addChild(scoreCaption);

    timeLabel = makeLabel("0:00", kNumberSize, {0.5f, 0.5f});
    timeLabel->setPosition(80, 48);
    statusBar->addChild(timeLabel);
    eng::Label* timeCaption = makeLabel(global->getString("Common_Time"), kCaptionSize, {0.5f, 0.5f});
    timeCaption->setPosition(timeLabel->getPositionX(), timeLabel->getPositionY() - 48);
    statusBar->addChild(timeCaption);

    movesLabel = makeLabel(table_.session.movesText.empty() ? "0" : table_.session.movesText, kNumberSize,
                           {0.5f, 0.5f});
    movesLabel->setPosition(226, 48);
    statusBar->addChild(movesLabel);
    eng::Label* movesCaption = makeLabel(global->getString("Common_Moves"), kCaptionSize, {0.5f, 0.5f});
    movesCaption->setPosition(movesLabel->getPositionX(), movesLabel->getPositionY() - 48);
    statusBar->addChild(movesCaption);
}

void TableStatusBar::spanBand(float minX, float width) {
    if (!band_) return;
    band_->setContentSize(eng::Size(width, winSize_.height));
    // minX is in the parent's units, but the band hangs on the bar, whose origin is at half the
    // window's width. In a window 640 wide, minX -100 becomes -420, and 320 - 420 is -100 again.
    band_->setPositionX(minX - winSize_.width * 0.5f);
}

void TableStatusBar::refresh() {
    if (!statusMenu) return;
    struct ButtonDef {
        int tag;
        const char* picture;
        const char* caption;
        eng::Vec2 position;
        std::function<void(eng::Ref*)> handler;
    };
    // Game and complete share the place (0, 10), so their visibility, set below, decides which one
    // is seen there.
    const ButtonDef buttons[] = {
        {kButtonSettings,
         "settings.png",
         "Common_Settings",
         {-230, 10},
         [this](eng::Ref* s) { actions_.settings(s); }},
        {kButtonGame, "game.png", "Common_Game", {0, 10}, [this](eng::Ref* s) { actions_.game(s); }},
        {kButtonUndo, "undo.png", "Common_Rollback", {230, 10}, [this](eng::Ref*) { actions_.undo(); }},
        {kButtonComplete,
         "complete.png",
         "Common_Complete",
         {0, 10},
         [this](eng::Ref*) { actions_.complete(); }},
    };
    for (const ButtonDef& def : buttons) {
        if (statusMenu->getChildByTag(def.tag)) continue;
        eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(def.picture);
        if (!picture) picture = eng::Sprite::create();
        MenuItemSpritePro* button = MenuItemSpritePro::create(picture, def.handler);
        // Nothing with this tag was added, so the next refresh tries again.
        if (!button) continue;
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(def.position);
        statusMenu->addChild(button, def.tag, def.tag);
        eng::Label* caption =
            makeLabel(Global::GetInstance()->getString(def.caption), kButtonCaptionSize, {0.5f, 0.5f});
        // Counted from the button's bottom-left corner: the caption's top edge ends up 4 above the
        // button's lower edge for any text height.
        caption->setPosition(button->getContentSize().width * 0.5f,
                             4 - caption->getContentSize().height * 0.5f);
        button->addChild(caption);
    }
    // Undo depends on there being a move in the history. The settings button has no flag here and
    // stays visible.
    const GameSession::Buttons shown = table_.session.statusButtons(!table_.state.history.empty());
    if (eng::Node* b = statusMenu->getChildByTag(kButtonGame)) b->setVisible(shown.game);
    if (eng::Node* b = statusMenu->getChildByTag(kButtonUndo)) b->setVisible(shown.undo);
    if (eng::Node* b = statusMenu->getChildByTag(kButtonComplete)) b->setVisible(shown.complete);
}

// The tag flips as the slide starts, so a repeated call in the same direction does nothing, even
// halfway.
void TableStatusBar::move(bool show) {
    if (!statusBar) return;
    if (show && statusBar->getTag() == 0) {
        statusBar->setTag(1);
        statusBar->runAction(
            eng::EaseAction::sineOut(eng::MoveTo::create(0.4f, eng::Vec2(winSize_.width * 0.5f, kShownY))));
    } else if (!show && statusBar->getTag() == 1) {
        statusBar->setTag(0);
        statusBar->runAction(
            eng::EaseAction::sineIn(eng::MoveTo::create(0.4f, eng::Vec2(winSize_.width * 0.5f, kHiddenY))));
    }
}

void TableStatusBar::show(const TableOutcome& outcome) {
    if (outcome.scoreChanged) showScore(table_.session.scoreText);
    if (outcome.movesChanged) showMoves(table_.session.movesText);
    if (outcome.buttonsChanged) refresh();
}

void TableStatusBar::showScore(const std::string& text) {
    if (scoreLabel) scoreLabel->setString(text);
}

void TableStatusBar::showMoves(const std::string& text) {
    if (movesLabel) movesLabel->setString(text);
}

void TableStatusBar::showClock(int seconds) {
    // shownSeconds_ starts at -1, so a first call with 0 still writes. Without a label it is left
    // alone, and the time does not count as shown.
    if (seconds == shownSeconds_ || !timeLabel) return;
    shownSeconds_ = seconds;
    timeLabel->setString(GameSession::clockText(seconds));
}

void TableStatusBar::showGameNumber(int code) {
    if (!gameNumberLabel) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", code);
    gameNumberLabel->setString(text);
}

// Ignoring taps during a slide keeps a second MoveTo from running against the first. Needs build
// to have run.
void TableStatusBar::toggle() {
    if (statusBar->getNumberOfRunningActions() == 0) move(statusBar->getTag() == 0);
}
