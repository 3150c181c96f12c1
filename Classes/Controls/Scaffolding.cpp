// The layout grid overlay.
#include "Scaffolding.h"

#include "Actions.h"
#include "Director.h"
#include "DrawNode.h"
#include "EventDispatcher.h"
#include "EventListener.h"
#include "Label.h"
#include "Scene.h"
#include "Scheduler.h"
#include "Touch.h"

#include <cstdio>
#include <string>

namespace {

// Draws a labelled grid measured from the centre of the window and writes the coordinates of a
// touch where it lands. addToCurrentScene() builds the overlay at once but parks it in g_pending;
// a timer later calls addSelfSch(), which puts it in the scene running at that moment. Until then
// the constructor's reference is the one that keeps it alive, so whoever clears g_pending must
// also see to the release.
const eng::Color4B kLineColor(166, 166, 166, 102);
constexpr float kLineWidth = 2;
constexpr const char* kFont = "Arial";
constexpr const char* kAddKey = "addSelfSch";

// The overlay constructed but not yet in a scene (it holds its constructor's reference).
Scaffolding* g_pending = nullptr;

std::string coordinates(const char* format, int a, int b) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

void addGridLabel(eng::Node* parent, int offset, float at, const eng::Color3B& color, const eng::Vec2& anchor,
                  const eng::Vec2& position) {
    eng::Label* label =
        eng::Label::createWithSystemFont(coordinates("%d (%d)", offset, static_cast<int>(at)), kFont, 18);
    label->setHorizontalAlignment(eng::TextHAlignment::Center);
    label->setColor(color);
    label->setAnchorPoint(anchor);
    label->setPosition(position);
    parent->addChild(label);
}

} // namespace

void Scaffolding::addToCurrentScene() {
    eng::Director* director = eng::Director::getInstance();
    if (!director->getRunningScene()) return;
    // The overlay on show goes now, not when its replacement appears.
    removeFromCurrentScene();
    if (g_pending) {
        // A request still waiting gives way to this one.
        director->getScheduler()->unschedule(kAddKey, g_pending);
        // Released only after the timer is unscheduled, because the timer's function holds a bare
        // pointer to the overlay.
        g_pending->release();
        g_pending = nullptr;
    }
    auto* overlay = new Scaffolding();
    g_pending = overlay;
    // Through the director's scheduler: a node's own timers wait until it is on the stage.
    director->getScheduler()->schedule([overlay](float dt) { overlay->addSelfSch(dt); }, overlay, kShowDelay,
                                       false, kAddKey);
}

void Scaffolding::addSelfSch(float) {
    eng::Director* director = eng::Director::getInstance();
    // Makes the timer fire once; it would otherwise repeat after each delay.
    director->getScheduler()->unschedule(kAddKey, this);
    // Cleared before the release below, or a later request would release the same overlay again.
    if (g_pending == this) g_pending = nullptr;
    // Looks the scene up afresh, since it may have changed during the delay.
    if (eng::Scene* scene = director->getRunningScene()) scene->addChild(this, kTag, kTag);
    // Gives up the constructor's reference. With a scene, the parent now owns the overlay; without
    // one this destroys it, so nothing may follow.
    release();
}

// Finds the overlay by its tag in the running scene; one still waiting is not affected.
void Scaffolding::removeFromCurrentScene() {
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene())
        if (scene->getChildByTag(kTag)) scene->removeChildByTag(kTag, true);
}

Scaffolding::Scaffolding() {
    init();
    eng::TouchListener* touches = eng::TouchListener::create();
    touches->setSwallowTouches(false); // the screen below keeps its touches
    touches->onTouchBegan = [this](eng::Touch* t) { return onTouchBegan(t); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);

    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const float w = win.width, h = win.height;
    eng::DrawNode* grid = eng::DrawNode::create();
    addChild(grid, 10);

    const eng::Color3B orange(255, 165, 0), blue(0, 0, 255);
    grid->drawLine({0, h / 2}, {w, h / 2}, kLineColor, kLineWidth);
    // Goes down only to 400 but up to 1000. Lines beyond the window are simply drawn outside it:
    // at 720 high, the lowest is at 360 - 400 = -40.
    for (int d = 100; d <= 400; d += 100) {
        const float y = h / 2 - static_cast<float>(d);
        grid->drawLine({0, y}, {w, y}, kLineColor, kLineWidth);
        addGridLabel(this, -d, y, orange, {0, 0.5f}, {12, y});
    }
    for (int d = 100; d <= 1000; d += 100) {
        const float y = h / 2 + static_cast<float>(d);
        grid->drawLine({0, y}, {w, y}, kLineColor, kLineWidth);
        addGridLabel(this, d, y, orange, {0, 0.5f}, {12, y});
    }
    grid->drawLine({w / 2, 0}, {w / 2, h}, kLineColor, kLineWidth);
    for (int d = 100; d <= 1000; d += 100) {
        // One line to each side: in a window 1280 wide, d = 100 gives x = 540 and x = 740.
        for (int sign : {-1, 1}) {
            const float x = w / 2 + static_cast<float>(sign * d);
            grid->drawLine({x, 0}, {x, h}, kLineColor, kLineWidth);
            addGridLabel(this, sign * d, x, blue, {0.5f, 0}, {x, 12});
        }
    }
}

Scaffolding::~Scaffolding() = default;

bool Scaffolding::onTouchBegan(eng::Touch* touch) {
    const eng::Size win = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 p = touch->getLocation();
    char text[96];
    // The first pair is the touch location, the second its offset from the window's centre. At
    // 1280 by 720, a touch at 700, 300 reads "(700,300), (60,-60)".
    std::snprintf(text, sizeof text, "(%d,%d), (%d,%d)", static_cast<int>(p.x), static_cast<int>(p.y),
                  static_cast<int>(p.x - win.width / 2), static_cast<int>(p.y - win.height / 2));
    eng::Label* label = eng::Label::createWithSystemFont(text, kFont, 28);
    label->setHorizontalAlignment(eng::TextHAlignment::Center);
    label->setColor(eng::Color3B(255, 0, 0));
    // The label is a child of this layer, so the touch must be converted to the layer's space.
    label->setPosition(convertToNodeSpace(p));
    addChild(label, 20);
    // The label waits 5 seconds, fades for 5 and removes itself, so repeated touches don't pile up
    // labels for good.
    label->runAction(
        eng::Sequence::create({eng::DelayTime::create(kTouchLabelSeconds),
                               eng::FadeOut::create(kTouchLabelSeconds), eng::RemoveSelf::create()}));
    return true;
}
