// The paged view.
#include "ScreenLayer.h"

#include "ScrollNode.h"

#include "Actions.h"
#include "Director.h"
#include "Easing.h"
#include "Log.h"
#include "Scroller.h"
#include "Touch.h"
#include "TouchHandlers.h"

#include <algorithm>

// Shows a row of pages on one moving strip and settles it on whole pages. initWithNodes keeps the
// pages, onEnter hangs them on a new strip and onExit takes it down again. A drag moves the
// container, onTouchEnded picks the page, and snapTo animates there and ends in moveEnd. At rest
// on curPage the container stands at -curPage * pageWidth, and in loop mode curPage may run below
// 0 or past the last page, with getCurIndex folding it back.
ScreenLayer* ScreenLayer::create(const std::vector<eng::Node*>* pageList, const eng::Size& size) {
    return createInitialised<ScreenLayer>(&ScreenLayer::initWithNodes, pageList, size);
}

ScreenLayer::ScreenLayer() {
    winSize = eng::Director::getInstance()->getWinSize();
    pageWidth = winSize.width;
}

// Gives back the reference taken in initWithNodes; the one from onEnter is given back in onExit.
ScreenLayer::~ScreenLayer() {
    for (eng::Node* page : pages)
        page->release();
}

bool ScreenLayer::initWithNodes(const std::vector<eng::Node*>* pageList, const eng::Size& size) {
    // The whole list is checked before any page is stored or retained, so after a failure the
    // destructor has nothing to release.
    if (!Layer::init() || !pageList || pageList->empty()) return false;
    for (eng::Node* page : *pageList)
        if (!page) return false;
    viewSize = size;
    pages = *pageList;
    for (eng::Node* page : pages)
        page->retain();

    eng::listenToTouches(this);
    eng::WheelListener* wheel = eng::WheelListener::create();
    wheel->onWheel = [this](const eng::Vec2& p, float steps) { return onWheel(p, steps); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, this);
    return true;
}

void ScreenLayer::onEnter() {
    pageCount = static_cast<int16_t>(std::min<size_t>(pages.size(), INT16_MAX));
    // The new strip starts with one reference of ours. Once addChild has taken its own, ours is
    // dropped and the layer alone keeps the strip alive.
    auto* strip = new ScrollNode(viewSize);
    container = strip;
    addChild(strip);
    strip->release();
    for (size_t k = 0; k < pages.size(); ++k) {
        eng::Node* page = pages[k];
        // Paired with the release in onExit, so each entry and exit leaves the count as it was.
        page->retain();
        const float at = static_cast<float>(k) * pageWidth;
        // Page k stands k page widths along the strip: at a width of 960, page 2 is at 1920.
        // vertical and pageWidth must therefore be set before entry.
        page->setPosition(vertical ? eng::Vec2(0, at) : eng::Vec2(at, 0));
        container->addChild(page);
    }
    container->setPosition(0, 0);
    Layer::onEnter();
}

void ScreenLayer::onExit() {
    Layer::onExit();
    trackedTouch = nullptr;
    // The strip is rebuilt on the next entry; its pages must be free to join the new one.
    if (container) {
        container->removeAllChildrenWithCleanup(false); // the pages keep their own animations
        removeChild(container, true);
        container = nullptr;
    }
    for (eng::Node* page : pages)
        page->release();
}

eng::Vec2 ScreenLayer::along(float v) const {
    return vertical ? eng::Vec2(0, v) : eng::Vec2(v, 0);
}

float ScreenLayer::axis() const {
    return vertical ? container->getPositionY() : container->getPositionX();
}

bool ScreenLayer::shownAt(const eng::Vec2& p) const {
    for (const eng::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    // The layer's origin is the middle of the view, not a corner: a 400 by 300 view at (480, 320)
    // takes x from 280 to 680 and y from 170 to 470.
    const eng::Vec2 o = convertToWorldSpace(eng::Vec2());
    return p.x >= o.x - viewSize.width / 2 && p.x <= o.x + viewSize.width / 2 &&
           p.y >= o.y - viewSize.height / 2 && p.y <= o.y + viewSize.height / 2;
}

bool ScreenLayer::onTouchBegan(eng::Touch* touch) {
    if (touchLocked || trackedTouch || !container) return false;
    dragged = false;
    if (!shownAt(touch->getLocation())) return false;
    trackedTouch = touch;
    return true;
}

// At the first or last page the turn is still claimed, though no page moves.
bool ScreenLayer::onWheel(const eng::Vec2& location, float steps) {
    if (touchLocked || trackedTouch || !container || !shownAt(location)) return false;
    if (steps < 0 && (loop || curPage < pageCount - 1))
        gotoNextPage();
    else if (steps > 0 && (loop || curPage > 0))
        gotoPreviousPage();
    return true;
}

void ScreenLayer::onTouchMoved(eng::Touch* touch) {
    if (!container) return;
    // Stops a snap under way, which would otherwise pull the strip against the finger. A stopped
    // snap never reaches moveEnd.
    container->stopAllActions();
    const eng::Vec2 step = touch->getLocation() - touch->getPreviousLocation();
    // Steps of up to 4 points are dropped: (4, 0) gives 16 and is ignored, (5, 0) gives 25 and
    // counts as a drag.
    if (step.x * step.x + step.y * step.y <= kMinStepSquared) return;
    dragged = true;
    if (vertical) {
        container->setPositionY(container->getPositionY() + step.y);
    } else {
        const float x = container->getPositionX();
        // The range runs from the last page to the first: three pages of 960 give -1920 to 0.
        container->setPositionX(x + eng::Scroller((1 - pageCount) * pageWidth, 0).step(x, step.x));
    }
    if (loop) loopRearrange();
}

void ScreenLayer::onTouchEnded(eng::Touch*) {
    trackedTouch = nullptr;
    if (!dragged || !container) return;
    const float c = axis();
    const float w = pageWidth;
    if (!loop) {
        if (c > 0) {
            snapTo(0);
            return;
        }
        const float last = (1 - pageCount) * w;
        if (c < last) {
            snapTo(last);
            return;
        }
    }
    // d is how far the strip has moved from page 0. A tenth of a width past the current page turns
    // one page, 1.6 widths turns two. With w 1000 and p 2, d 2050 stays, 2150 goes to 3 and 3700
    // to 4; backwards, 1850 goes to 1 and 350 to 0.
    const float d = -c;
    int p = curPage;
    if (d > p * w + w / 10)
        p += d > (p + 1.6f) * w ? 2 : 1;
    else if (d < p * w - w / 10)
        p -= d < (p - 1.6f) * w ? 2 : 1;
    curPage = static_cast<int16_t>(p);
    snapTo(-p * w);
}

void ScreenLayer::onTouchCancelled(eng::Touch*) {
    trackedTouch = nullptr;
}

void ScreenLayer::snapTo(float target) {
    const eng::Vec2 aim = along(target);
    container->runAction(
        eng::Sequence::create({eng::EaseAction::easeIn(eng::MoveTo::create(kSnapSeconds, aim), kSnapEaseRate),
                               eng::CallFunc::create([this] { moveEnd(); })}));
}

void ScreenLayer::logPages() const {
    for (const eng::Node* page : pages)
        eng::log("%f, %f\n", page->getPositionX(), page->getPositionY());
}

// Call it after entry, as onEnter counts the pages and puts the strip at 0. No animation runs, so
// moveEndCallback is not called.
void ScreenLayer::setPage(int page) {
    page = std::min(page, pageCount - 1);
    curPage = static_cast<int16_t>(page);
    if (container) container->setPosition(along(-static_cast<float>(page) * pageWidth));
    logPages();
    if (loop) loopRearrange();
    eng::log("Separator");
    logPages();
}

// Does not check for the last page; without loop the caller must, as onWheel does. Stopping the
// old snap lets quick calls add up: two from page 0 at width 960 aim straight at -1920.
void ScreenLayer::gotoNextPage() {
    ++curPage;
    if (!container) return;
    container->stopAllActions();
    snapTo(-static_cast<float>(curPage) * pageWidth);
}

void ScreenLayer::gotoPreviousPage() {
    --curPage;
    if (!container) return;
    container->stopAllActions();
    snapTo(-static_cast<float>(curPage) * pageWidth);
}

int ScreenLayer::getCurIndex() const {
    const int n = static_cast<int>(pages.size());
    // In C++ the remainder keeps the sign, so with 5 pages a curPage of -1 gives -1 and then 4. n
    // is never 0, as initWithNodes refuses an empty list.
    int r = curPage % n;
    if (r < 0) r += n;
    return r;
}

// The callback runs first and sees the new curPage. It must not free the layer, which is still
// used afterwards.
void ScreenLayer::moveEnd() {
    if (moveEndCallback) moveEndCallback();
    if (loop) loopRearrange();
}

// Moves the pages around the current one, never the strip, so curPage can keep counting. With 5
// pages and page 4 at 4 widths, page 0 is put at 5 widths, just where a curPage of 5 will bring
// the strip.
void ScreenLayer::loopRearrange() {
    const int n = static_cast<int>(pages.size());
    const int a = getCurIndex();
    if (n < 5) {
        // Too few pages for three on each side: each other page goes to its nearer side.
        for (int offset = 1; offset < n; ++offset) {
            const int k = (a + offset) % n;
            // With 4 pages and the first current, offsets 1 and 2 stay on the right and 3 becomes
            // -1, on the left.
            const int at = offset <= n / 2 ? offset : offset - n;
            pages[static_cast<size_t>(k)]->setPositionX(pages[static_cast<size_t>(a)]->getPositionX() +
                                                        static_cast<float>(at) * pageWidth);
        }
        return;
    }
    auto place = [&](int offset) {
        // The second remainder keeps the index from going negative: from page 0 of 7, offset -2
        // gives 5.
        const int k = ((a + offset) % n + n) % n;
        pages[static_cast<size_t>(k)]->setPositionX(pages[static_cast<size_t>(a)]->getPositionX() +
                                                    static_cast<float>(offset) * pageWidth);
    };
    for (int offset : {1, 2, 3, -1, -2, -3})
        place(offset);
}
