// The game-number entry: building the dialog, reading and checking the number, dealing it.
#include "InputLayer.h"
#include "ModalListeners.h"

#include "Global.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "Toast.h"
#include "Utility.h"

#include "Director.h"
#include "EventDispatcher.h"
#include "Label.h"
#include "Sprite.h"

#include <cstdio>
#include <vector>

namespace {
// Runs a modal dialog that asks for a game number and deals that game. The constructor does the
// whole setup and prefills the box with a random number. OK and Enter both lead to confirmCB,
// which parses the text with readNumber, checks the range, stores the number in
// Global::curGameCode and only then runs deal, since deal takes the number from there. Cancel and
// the Back key lead to backCB, which removes the dialog and deals nothing.
constexpr const char* kFont = "Arial";
constexpr float kButtonScale = 1.6f;
constexpr float kButtonSpacing = 100.0f;

eng::Sprite* picture(const char* frame) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    return sprite ? sprite : eng::Sprite::create(); // a missing picture still leaves a working control
}
} // namespace

// The opener uses plain new and does not call init, so the base layer is initialised here before
// any child or listener is attached.
InputLayer::InputLayer() {
    Layer::init();
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getVisibleSize();
    const float cx = win.width / 2, cy = win.height / 2;
    Global* global = Global::GetInstance();

    listenAsModal(
        this, [this](eng::Touch* touch) { return onTouchBegan(touch); },
        [this](eng::KeyCode key) { onKeyReleased(key); });

    eng::Sprite* back = picture("other_bg.png");
    back->setPosition(cx, cy);
    addChild(back, -1);

    eng::Label* title = eng::Label::createWithSystemFont(global->getString("Common_InputTitle"), kFont, 30);
    title->setDimensions(0, 0);
    title->setHorizontalAlignment(eng::TextHAlignment::Center);
    title->setTextColor(eng::Color4B(254, 240, 50, 255));
    title->enableOutline(eng::Color4B::black(), -1);
    title->enableShadow(eng::Color4B::black(), eng::Size(1, -1), 0);
    title->setPosition(cx, cy + 100);
    title->setName("title");
    addChild(title);

    editBox = eng::EditBox::create(eng::Size(225, 60), picture("inputbox.png"));
    editBox->setPosition(cx, cy);
    editBox->setFont(kFont, 30);
    editBox->setFontColor(eng::Color4B::white());
    editBox->setPlaceHolder("");
    editBox->setMaxLength(kMaxChars);
    editBox->setInputMode(eng::EditBox::InputMode::Numeric);
    editBox->setReturnType(eng::EditBox::ReturnType::Done);
    editBox->setDelegate(this);
    char number[16];
    // Seven digits, a possible sign and the terminator fit easily in the 16 bytes.
    std::snprintf(number, sizeof number, "%d", Utility::randomInt(kLowestCode, kHighestCode));
    editBox->setText(number);
    addChild(editBox);

    struct ButtonDef {
        const char* caption;
        const char* name;
        MenuItemSpritePro::Callback handler;
    };
    const ButtonDef defs[] = {
        {"Common_OK", "ok", [this](eng::Ref* sender) { confirmCB(sender); }},
        {"Common_Cancel", "cancel", [this](eng::Ref* sender) { backCB(sender); }},
    };
    const float captionSize = Utility::isChinese() ? 26 : 16;
    std::vector<eng::MenuItem*> buttons;
    for (const ButtonDef& def : defs) {
        MenuItemSpritePro* button = MenuItemSpritePro::create(picture("btn2.png"), def.handler);
        button->setName(def.name);
        button->setScale(kButtonScale);
        button->baseScale = kButtonScale;
        button->setLabel(
            eng::Label::createWithSystemFont(global->getString(def.caption), kFont, captionSize));
        buttons.push_back(button);
    }
    MenuAdvance* menu = MenuAdvance::createWithArray(buttons);
    menu->alignItemsHorizontallyWithPadding(kButtonSpacing);
    menu->setPosition(cx, cy - 100);
    addChild(menu);

    // The name given here is the key by which onKeyReleased cancels this one-shot when Enter comes
    // before the 0.2 s are over.
    scheduleOnce([this](float dt) { openKeyboardSch(dt); }, kOpenKeyboardDelay, "openKeyboardSch");
}

InputLayer::~InputLayer() {
    // The box holds this layer as its delegate. Clearing that keeps a box still referenced
    // elsewhere from calling into a destroyed layer.
    if (editBox) editBox->setDelegate(nullptr);
}

bool InputLayer::init() {
    return Layer::init();
}

long long InputLayer::readNumber(const std::string& text) {
    size_t i = 0;
    // The range '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage return,
    // whatever the locale.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    // Either sign is consumed, but only '-' negates. A second sign is no digit, so "+-5" reads as
    // 0.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long n = 0;
    // Digits are still consumed once n has passed kHighestCode, but no longer added, so n cannot
    // exceed 10000009. "99999999" grows to 9999999 at its seventh digit and stays there, which is
    // still out of range.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (n <= kHighestCode) n = n * 10 + (text[i] - '0');
    return negative ? -n : n;
}

void InputLayer::confirmCB(eng::Ref*) {
    const long long n = readNumber(editBox->getText());
    Global* global = Global::GetInstance();
    // Empty or non-numeric text arrives as 0 and is refused here too. The dialog stays open and
    // curGameCode keeps its old value.
    if (n < kLowestCode || n > kHighestCode) {
        Toast::showToast(global->getString("Common_InputWrong"), 4.0f, 116.0f);
        return;
    }
    eng::RefPtr<InputLayer> keep(this); // the deal may rearrange the table we hang on
    global->curGameCode = static_cast<int>(n);
    if (deal) {
        // A copy is run, so the function object stays alive even if deal is replaced during the
        // call.
        const std::function<void()> dealNow = deal;
        dealNow();
    }
    removeFromParentAndCleanup(true);
}

void InputLayer::backCB(eng::Ref*) {
    removeFromParentAndCleanup(true);
}

void InputLayer::openKeyboardSch(float) {
    editBox->openKeyboard(); // what a completed tap on the box does
    editBox->selectAll();    // the offered number goes as soon as the player types their own
}

bool InputLayer::onTouchBegan(eng::Touch*) {
    return true;
}

void InputLayer::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) {
        backCB(nullptr);
    } else if (key == eng::KeyCode::Enter) {
        // A confirmed entry removes the dialog, and confirmCB's own reference ends when it
        // returns, so this one keeps the object valid for the getParent test.
        eng::RefPtr<InputLayer> keep(this);
        confirmCB(nullptr);
        if (getParent()) { // refused: the entry stays, ready for another number
            // Cancels a delayed opening that may still be pending, so the keyboard is not opened a
            // second time after the immediate call.
            unschedule("openKeyboardSch");
            openKeyboardSch(0);
        }
    }
}
