// The toast: bar, text, and the fade-in / hold / fade-out / remove timeline.
#include "Toast.h"

#include "Actions.h"
#include "Director.h"
#include "Label.h"
#include "LayerColor.h"
#include "Scene.h"

#include <algorithm>

// Shows one message at a time over the running scene. showToast finds an earlier toast by its tag,
// removes it and adds a new one, whose constructor has already queued all the animation. The bar
// and the label fade on their own timelines, while the node itself waits out the duration and then
// removes itself, so no caller has to keep track of it.
void Toast::showToast(const std::string& text, float duration, float yOffset) {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (eng::Node* earlier = scene->getChildByTag(kTag)) scene->removeChild(earlier, true);
    auto* toast = new Toast(text, duration, yOffset);
    scene->addChild(toast, kTag, kTag);
    // The scene's reference is now the only one, so the toast's own removal frees it.
    toast->release();
}

Toast::Toast(const std::string& text, float duration, float yOffset) {
    init();
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();

    eng::LayerColor* bar = eng::LayerColor::create(eng::Color4B(0, 0, 0, kBarAlpha), win.width, kBarHeight);
    // Shifted by half its size, the bar is centred on the node's origin, where the label sits too.
    bar->setPosition(-win.width / 2, -kBarHeight / 2);
    bar->setOpacity(0);
    addChild(bar, 1);

    eng::Label* label = eng::Label::createWithSystemFont(text, "", kFontSize);
    label->enableShadow(eng::Color4B::black(), eng::Size(1, -1), 0);
    label->setOpacity(0);
    label->setPosition(0, 0);
    addChild(label, 2);
    const int widest = static_cast<int>(win.width - 16);
    const float width = label->getContentSize().width;
    // Long text is shrunk to leave 8 on each side: in a window 640 wide, a label of 1248 is scaled
    // by 0.5 to 624.
    if (widest > 0 && width > static_cast<float>(widest)) label->setScale(static_cast<float>(widest) / width);

    // Too short a duration would make the hold negative; the toast is still removed on time.
    const float hold = std::max(0.0f, duration - kFadeIn - kFadeOut);
    // A duration of 2 seconds gives 0.2 of fade-in, 1.3 of hold and 0.5 of fade-out.
    label->runAction(eng::Sequence::create(
        {eng::FadeIn::create(kFadeIn), eng::DelayTime::create(hold), eng::FadeOut::create(kFadeOut)}));
    // The bar fades to kBarAlpha instead of using FadeIn, so it stays slightly transparent.
    bar->runAction(eng::Sequence::create({eng::FadeTo::create(kFadeIn, kBarAlpha),
                                          eng::DelayTime::create(hold), eng::FadeOut::create(kFadeOut)}));
    runAction(eng::Sequence::create({eng::DelayTime::create(duration), eng::RemoveSelf::create()}));

    // 40 is half of kBarHeight, which puts the bar's lower edge at yOffset.
    setPosition(win.width * 50 / 100, 40 + yOffset);
}

Toast::~Toast() = default;
