// The text panel: background, title, Cancel button and the clipped scrolling text; banner while open.
#include "TextLayer.h"
#include "ModalListeners.h"

#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "ScrollContentLayer.h"

#include "Director.h"
#include "EventDispatcher.h"
#include "Label.h"
#include "LayerColor.h"
#include "Sprite.h"

namespace {
const eng::Color4B kSideVeil(0, 0, 0, 170);
constexpr const char* kFont = "Arial";
constexpr eng::Color4B kBackground(215, 245, 220, 255);
constexpr eng::Color4B kTitleColor(0, 120, 255, 255);
} // namespace

TextLayer::TextLayer(const std::string& content, const std::string& title, const std::string& cancelText,
                     BannerSwitch banner)
    : banner_(std::move(banner)) {
    Layer::init();
    eng::Director* director = eng::Director::getInstance();
    const eng::Size win = director->getVisibleSize();

    // Modal: whatever the buttons and the text do not take stops here; the wheel scrolls the text
    // wherever the pointer is on the panel.
    listenAsModal(
        this, [this](eng::Touch* touch) { return onTouchBegan(touch); },
        [this](eng::KeyCode key) { onKeyReleased(key); },
        [this](const eng::Vec2&, float steps) {
            if (scroll_) scroll_->turn(steps);
            return true;
        });

    addChild(eng::LayerColor::create(kBackground, win.width, win.height), -1);
    // Over the wide table the panel keeps the design's width, the table beside it veiled.
    if (eng::LayerColor* veil = sceneVeil(kSideVeil, 1, true)) addChild(veil, -2);

    if (!title.empty()) {
        eng::Label* head = eng::Label::createWithSystemFont(title, kFont, 36);
        head->setTextColor(kTitleColor);
        head->enableShadow(eng::Color4B::black(), eng::Size(1, -1), 0);
        head->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        head->setPosition(win.width * 50 / 100, win.height - 70);
        head->setName("title");
        addChild(head);
    }

    eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName("btn2.png");
    if (!picture) picture = eng::Sprite::create(); // a missing picture still leaves a working button
    MenuItemSpritePro* cancel =
        MenuItemSpritePro::create(picture, [this](eng::Ref* sender) { backCB(sender); });
    cancel->setScale(1.6f);
    cancel->baseScale = 1.6f;
    cancel->setName("cancel");
    cancel->setLabel(eng::Label::createWithSystemFont(cancelText, kFont, 26));
    MenuAdvance* menu = MenuAdvance::createWithItem(cancel);
    menu->setPosition(win.width * 50 / 100, 140);
    addChild(menu);

    scroll_ =
        ScrollContentLayer::create(eng::Rect(0, kBottomBand, win.width, win.height - kBottomBand - kTopBand));
    eng::Label* text = eng::Label::createWithSystemFont(content, kFont, 30);
    text->setDimensions(win.width - 2 * kMargin, 0); // fixed width, so the margins hold for short lines too
    text->setAlignment(eng::TextHAlignment::Left, eng::TextVAlignment::Top);
    text->setTextColor(eng::Color4B::black());
    text->setName("content");
    const float height = text->getContentSize().height;
    text->setPosition(0, -height / 2);
    scroll_->addChild(text);
    scroll_->contentHeight = height + 32;
    addChild(scroll_);

    if (banner_) banner_(true);
}

TextLayer::~TextLayer() {
    if (banner_) banner_(false);
}

bool TextLayer::init() {
    return Layer::init();
}

void TextLayer::backCB(eng::Ref*) {
    // Once the opener has released its reference, this can destroy the panel, so nothing may use
    // its members afterwards.
    removeFromParentAndCleanup(true);
}

bool TextLayer::onTouchBegan(eng::Touch*) {
    // Claiming each touch is what keeps it from reaching whatever lies under the panel.
    return true;
}

void TextLayer::onKeyReleased(eng::KeyCode key) {
    // backCB ignores its sender, so null is fine here.
    if (key == eng::KeyCode::Back) backCB(nullptr);
}
