// The engine's menu layer: one tracked touch, the item under it highlighted, activated on release.
#include "Menu.h"

#include "Director.h"
#include "EventDispatcher.h"
#include "EventListener.h"
#include "MenuItem.h"
#include "Touch.h"

namespace eng {

Menu* Menu::create() {
    return createWithArray({});
}

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
    return createInitialised<Menu>(&Menu::initWithArray, items);
}

Menu::~Menu() {
    // Gives back the menu's own reference, taken in onEnter(); the dispatcher holds a separate one
    // while the listener is registered.
    if (listener_) listener_->release();
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    enabled_ = true; // Layer::init has sized it to the window, anchored at the bottom-left
    setPosition(Vec2(0, 0));
    int z = 0;
    // Null entries are skipped without using up a z: {a, null, b} gives a z of 0 and b a z of 1.
    for (MenuItem* item : items)
        if (item) addChild(item, z++);
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Menu::onEnter() {
    Layer::onEnter();
    // Entering the stage again keeps the first listener. While the menu is not running, the
    // dispatcher passes it over.
    if (listener_) return;
    listener_ = TouchListener::create();
    listener_->retain();
    // Copied once, so a later setSwallowTouches() does not reach the listener.
    listener_->setSwallowTouches(swallowTouches_);
    // Each handler holds the menu, so an item callback that removes the menu does not free it mid-call.
    listener_->onTouchBegan = [this](Touch* t) {
        retain();
        // The result is kept in a local because release() may destroy the menu.
        bool claimed = onTouchBegan(t);
        release();
        return claimed;
    };
    listener_->onTouchMoved = [this](Touch* t) {
        retain();
        onTouchMoved(t);
        release();
    };
    listener_->onTouchEnded = [this](Touch* t) {
        retain();
        onTouchEnded(t);
        release();
    };
    listener_->onTouchCancelled = [this](Touch* t) {
        retain();
        onTouchCancelled(t);
        release();
    };
    getDirector()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Cleared before the base class removes the child, which may free it. Back in Waiting, the
    // menu ignores the rest of the current touch.
    if (child && child == selectedItem_) {
        selectedItem_ = nullptr;
        state_ = State::Waiting;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    std::vector<Node*> items;
    for (Node* child : getChildren())
        if (dynamic_cast<MenuItem*>(child)) items.push_back(child);
    // The empty case is separate because size() - 1 would wrap around to a huge unsigned number.
    float total = items.empty() ? 0 : padding * static_cast<float>(items.size() - 1);
    for (Node* item : items)
        total += item->getContentSize().width * item->getScaleX();
    // Widths 100 and 50 with padding 10 make a total of 160, so the row runs from -80 to 80 and
    // the items are placed at -30 and 55. These are centres, which relies on the middle anchor set
    // by MenuItem's constructor.
    float x = -total / 2;
    for (Node* item : items) {
        const float w = item->getContentSize().width * item->getScaleX();
        item->setPosition(x + w / 2, 0);
        x += w + padding;
    }
}

bool Menu::onTouchBegan(Touch* touch) {
    // A second finger is refused while the first is being tracked.
    if (state_ != State::Waiting || !isVisible() || !enabled_) return false;
    // The dispatcher does not look at visibility, so a menu under a hidden ancestor has to refuse
    // the touch itself.
    for (Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible()) return false;
    MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    state_ = State::TrackingTouch;
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    MenuItem* item = getItemForTouch(touch);
    // The item may be null: sliding off clears the highlight but tracking goes on, so sliding back
    // or onto another item selects that one.
    if (item == selectedItem_) return;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = item;
    if (selectedItem_) selectedItem_->selected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    // State and selection are reset before activate(), whose callback may remove the item or start
    // another touch. The item activated is the one from the last press or move; the release point
    // is not tested again.
    state_ = State::Waiting;
    MenuItem* item = selectedItem_;
    selectedItem_ = nullptr;
    if (item) {
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    if (state_ != State::TrackingTouch) return;
    state_ = State::Waiting;
    if (selectedItem_) selectedItem_->unselected();
    selectedItem_ = nullptr;
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    if (!touch) return nullptr;
    const Vec2 location = touch->getLocation();
    const std::vector<Node*>& children = getChildren();
    // Goes from the last child to the first, so the later of two overlapping items wins. Hidden
    // and disabled items are passed over and do not block one beneath them.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        // Testing in the item's own space lets the plain rectangle from (0, 0) to its content size
        // serve as the touch area, whatever the item's position or scale.
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local)) return item;
    }
    return nullptr;
}

} // namespace eng
