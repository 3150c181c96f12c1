// The scroll list: rows placed in a clipping strip that follows the finger and glides into range.
#include "ScrollLayer.h"

#include "ScrollNode.h"

#include "Actions.h"
#include "Director.h"
#include "Easing.h"
#include "Log.h"
#include "Scroller.h"
#include "Touch.h"
#include "TouchHandlers.h"

// Keeps references to the rows until the layer first enters the stage, then builds a ScrollNode
// strip and stacks the rows inside it. Drags move the strip's y between 0 and topPosition(), and
// the last drag step leaves a velocity that the release turns into a glide. Rows are placed once,
// so initWithNodes must have run and itemHeight must be set before onEnter. Until the strip
// exists, savedPos holds the position asked for.
ScrollLayer::ScrollLayer() : winSize(eng::Director::getInstance()->getVisibleSize()) {}

ScrollLayer::~ScrollLayer() = default;

ScrollLayer* ScrollLayer::create(const std::vector<eng::Node*>& items, const eng::Size& viewSize) {
    return createInitialised<ScrollLayer>(&ScrollLayer::initWithNodes, items, viewSize);
}

bool ScrollLayer::initWithNodes(const std::vector<eng::Node*>& rows, const eng::Size& size) {
    if (!Layer::init()) return false;
    // An empty list is a caller's mistake worth a line in the log, not a failure.
    if (rows.empty()) eng::log("%s function:%s line:%d", "ScrollLayer.cpp", "initWithNodes", 53);

    eng::listenToTouches(this);

    viewSize = size;
    items.clear();
    // Null rows are dropped, so an index for moveToIndex counts only the rows kept.
    for (eng::Node* row : rows)
        if (row) items.emplace_back(row);
    return true;
}

void ScrollLayer::onEnter() {
    Layer::onEnter();
    if (container) return; // back on the stage: the strip and its rows are still in place
    container = new ScrollNode(viewSize);
    addChild(container);
    container->release();
    container->setPosition(savedPos);
    // The strip's origin is the middle of the view. With a view of 600 and rows of 100, the first
    // row sits at 250 and the next at 150.
    float y = viewSize.height / 2 - itemHeight / 2;
    for (const auto& row : items) {
        // A row handed to another parent meanwhile moves into the strip.
        if (row->getParent()) row->removeFromParentAndCleanup(false);
        row->setPosition(0, y);
        container->addChild(row.get());
        y -= itemHeight;
    }
}

void ScrollLayer::onExit() {
    Layer::onExit();
}

void ScrollLayer::moveToIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
    // With rows of 100, index 2 raises the strip by 200, which brings row 2 to where row 0 rests.
    moveToPosition(eng::Vec2(0, static_cast<float>(index) * itemHeight));
}

void ScrollLayer::moveToPosition(const eng::Vec2& point) {
    if (container) {
        // A glide still running would carry the strip away from the new point.
        container->stopActionByTag(kGlideActionTag);
        container->setPosition(point);
    }
    savedPos = point;
}

eng::Vec2 ScrollLayer::getCurPosition() const {
    return container ? container->getPosition() : savedPos;
}

void ScrollLayer::moveEnd() {
    if (moveEndCallback) moveEndCallback();
}

float ScrollLayer::topPosition() const {
    // Ten rows of 100 in a view of 600 give 400.
    return static_cast<float>(items.size()) * itemHeight - viewSize.height;
}

bool ScrollLayer::onTouchBegan(eng::Touch* touch) {
    if (!container) return false;
    for (const eng::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    const eng::Vec2 origin = convertToWorldSpace(eng::Vec2());
    const eng::Rect area(origin.x - viewSize.width / 2, origin.y - viewSize.height / 2, viewSize.width,
                         viewSize.height);
    if (!area.containsPoint(touch->getLocation())) return false;
    // This also drops the callback queued behind the glide, so a caught glide does not call
    // moveEnd.
    container->stopAllActions(); // a new touch catches a glide where it is
    velocity = 0;
    return true;
}

void ScrollLayer::onTouchMoved(eng::Touch* touch) {
    const float y = container->getPositionY();
    const float d =
        eng::Scroller(0, topPosition()).step(y, touch->getLocation().y - touch->getPreviousLocation().y);
    container->setPositionY(y + d);
    // Taken from the step the strip really made, not from the finger's: a last step of 5 gives
    // 120.
    velocity = d * kVelocityFactor;
}

void ScrollLayer::onTouchEnded(eng::Touch*) {
    const eng::Scroller::Glide end =
        eng::Scroller(0, topPosition()).release(container->getPositionY(), velocity);
    eng::Vec2 aim = container->getPosition();
    // Going home resets x as well; otherwise only y changes.
    if (end.home)
        aim = eng::Vec2();
    else
        aim.y = end.to;
    eng::Action* glide =
        eng::Sequence::create({eng::EaseAction::exponentialOut(eng::MoveTo::create(kGlideSeconds, aim)),
                               eng::CallFunc::create([this] { moveEnd(); })});
    glide->setTag(kGlideActionTag);
    container->runAction(glide);
}

void ScrollLayer::onTouchCancelled(eng::Touch*) {}
