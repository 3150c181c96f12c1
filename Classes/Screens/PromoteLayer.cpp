// The cross-promotion screen.
#include "PromoteLayer.h"

#include "Global.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "ModalListeners.h"
#include "ScreenLayer.h"
#include "Utility.h"

#include "HostSettings.h"

#include "Actions.h"
#include "Device.h"
#include "Director.h"
#include "Easing.h"
#include "Label.h"
#include "LayerColor.h"
#include "Scene.h"
#include "Settings.h"
#include "Sprite.h"

#include <cstdio>
#include <vector>

namespace {

// Puts an advertising modal over the running scene and records the player's answer in Settings
// under one key. show creates the layer, and the constructor builds a dimmer that fades in and a
// content node that bounces in with the title, a single picture page and two buttons. The picture
// and the download button share downloadCB, which stores kDownloaded and opens the store link
// while the screen stays up. Declining goes through noThankCB, which raises the stored count and
// closes; the Back key closes through backCB and leaves the count alone.
constexpr const char* kFont = "Arial";

eng::Label* shadowedLabel(const std::string& text, float size, const eng::Size& shadow) {
    eng::Label* label = eng::Label::createWithSystemFont(text, kFont, size);
    label->enableShadow(eng::Color4B::black(), shadow, 0);
    return label;
}

// A missing frame gives an empty sprite, so the menu items built on it still get a valid node.
eng::Sprite* frameOrEmpty(const std::string& name) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    return sprite ? sprite : eng::Sprite::create();
}

} // namespace

void PromoteLayer::show() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || !scene->isRunning()) return; // not while the scene itself is going
    auto* layer = new PromoteLayer();
    layer->init();
    scene->addChild(layer, kZOrder);
    // Gives up the reference that came from new. The scene took its own in addChild, so removing
    // the layer in backCB can free it.
    layer->release();
}

// The node tree is built here and not in init, so the layer is complete as soon as new returns.
PromoteLayer::PromoteLayer() {
    Layer::init();
    Global* global = Global::GetInstance();
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();

    // Claims every touch that gets past the menus in front; the back key closes.
    listenAsModal(
        this, [this](eng::Touch* touch) { return onTouchBegan(touch); },
        [this](eng::KeyCode key) { onKeyReleased(key); });

    // Starts fully transparent, so that the FadeTo below has a range to cover: opacity goes from 0
    // to 220 out of 255 in 0.4 s.
    eng::LayerColor* dimmer = sceneVeil(eng::Color4B{0, 0, 0, 0});
    dimmer->setName("dimmer");
    addChild(dimmer, -1);
    dimmer->runAction(eng::FadeTo::create(0.4f, 220));

    // Sits at the centre of the visible area, so the positions of its children are offsets from
    // there, and the scaling from 0.9 to 1.0 moves them all as one piece. The dimmer is no child
    // of it and keeps its size.
    contentNode = eng::Node::create();
    contentNode->setPosition(win.width * 50 / 100, win.height * 50 / 100);
    addChild(contentNode);
    contentNode->setScale(0.9f);
    contentNode->runAction(eng::EaseAction::bounceOut(eng::ScaleTo::create(0.4f, 1.0f)));

    eng::Label* title = shadowedLabel(global->getString("Promote_Tressel_Title"), 40, eng::Size(1, -1));
    title->setAlignment(eng::TextHAlignment::Center, eng::TextVAlignment::Center);
    title->setPosition(0, 420);
    title->setName("title");
    contentNode->addChild(title, 2);

    eng::Node* page = eng::Node::create();
    char name[32];
    // Gives "promote1.png". The caption key further down is formed with the same number, as
    // "Promote_Tressel_1", so picture and text belong together.
    std::snprintf(name, sizeof name, "promote%d.png", 1);
    eng::Sprite* art = frameOrEmpty(name);
    art->setScale(1.1f);
    MenuItemSpritePro* picture = MenuItemSpritePro::create(art, [this](eng::Ref*) { downloadCB(); });
    picture->setName("picture");
    MenuAdvance* pictureMenu = MenuAdvance::createWithItem(picture);
    pictureMenu->touchMode = MenuAdvance::kModeTap;
    pictureMenu->setPosition(0, 38);
    page->addChild(pictureMenu);
    std::snprintf(name, sizeof name, "Promote_Tressel_%d", 1);
    eng::Label* caption = shadowedLabel(global->getString(name), 30, eng::Size(1, -1));
    caption->setAlignment(eng::TextHAlignment::Left, eng::TextVAlignment::Top);
    caption->setPosition(0, -260);
    caption->setName("caption");
    page->addChild(caption);

    const std::vector<eng::Node*> pages{page};
    ScreenLayer* pager =
        ScreenLayer::create(&pages, eng::Size(win.width * 100 / 100, win.height * 100 / 100));
    pager->pageWidth = 460;
    pager->setName("pages");
    contentNode->addChild(pager);
    pager->touchLocked = true;

    const float captionSize = Utility::isChinese() ? 30 : 24;
    MenuItemSpritePro* decline =
        MenuItemSpritePro::create(frameOrEmpty("btnleft.png"), [this](eng::Ref*) { noThankCB(); });
    decline->setName("decline");
    decline->setLabel(shadowedLabel(global->getString("Promote_NoThanks"), captionSize, eng::Size(2, -2)));
    MenuItemSpritePro* download =
        MenuItemSpritePro::create(frameOrEmpty("btnright.png"), [this](eng::Ref*) { downloadCB(); });
    download->setName("download");
    download->setLabel(shadowedLabel(global->getString("Promote_Download"), captionSize, eng::Size(2, -2)));
    download->runAction(Global::genHeartbeatAction(0.4f));
    // The order in the list is the order on screen: decline on the left, download on the right,
    // matching their button pictures.
    MenuAdvance* buttons = MenuAdvance::createWithArray({decline, download});
    buttons->alignItemsHorizontallyWithPadding(170);
    buttons->setPosition(0, -360);
    buttons->setName("buttons");
    contentNode->addChild(buttons);
}

PromoteLayer::~PromoteLayer() = default;

bool PromoteLayer::init() {
    return Layer::init();
}

// Claiming the touch whatever its position is what makes the screen modal.
bool PromoteLayer::onTouchBegan(eng::Touch*) {
    return true;
}

void PromoteLayer::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) backCB();
}

void PromoteLayer::downloadCB() {
    eng::Settings* settings = eng::Settings::getInstance();
    settings->setIntegerForKey(kShowedTimesKey, kDownloaded);
    // Flushed before the link is opened, because the store then takes the foreground and the
    // system may end an app in the background.
    settings->flush();
    char url[256];
    // The package name replaces %s in kLinkFormat. snprintf cuts a longer result to the buffer
    // instead of writing past it.
    std::snprintf(url, sizeof url, kLinkFormat, HostSettings::siblingPackage);
    eng::Device::openURL(url);
}

void PromoteLayer::noThankCB() {
    eng::Settings* settings = eng::Settings::getInstance();
    // A missing key counts as 0, so the first refusal stores 1 and the next one 2.
    settings->setIntegerForKey(kShowedTimesKey, settings->getIntegerForKey(kShowedTimesKey, 0) + 1);
    // Comes last, since removal may destroy the layer and no member may be touched after it.
    backCB();
}

void PromoteLayer::backCB() {
    removeFromParentAndCleanup(true);
}
