// The button menu: hit test with a margin, the three touch modes and the click sound.
#include "MenuAdvance.h"

#include "MenuItemSpritePro.h"

#include "Audio.h"
#include "Director.h"
#include "EventListener.h"
#include "MenuItem.h"
#include "Touch.h"

// Runs a menu of buttons that follows one touch at a time and fires a button when touchMode says
// so. The factories with items gather them into a vector and end in initWithArray, which makes
// them children. onTouchBegan picks the button under the finger and records it in selectedItem_,
// state_ and trackedId_; the later touch methods act just on the touch with that id, and
// finishTouch clears all three. Every firing goes through activateItem, then playClick. activeArea
// starts as the visible size with its origin at 0, 0.
MenuAdvance::MenuAdvance() {
    eng::Size win = eng::Director::getInstance()->getVisibleSize();
    activeArea = eng::Rect(0, 0, win.width, win.height);
}

MenuAdvance::~MenuAdvance() = default;

MenuAdvance* MenuAdvance::create() {
    return createWithArray({});
}

// The arguments must end in a null item pointer, since that is what stops the reading. A null
// first item gives an empty menu, and the rest is never read.
MenuAdvance* MenuAdvance::create(eng::MenuItem* item, ...) {
    va_list rest;
    va_start(rest, item);
    MenuAdvance* menu = createWithItems(item, rest);
    va_end(rest);
    return menu;
}

MenuAdvance* MenuAdvance::createWithItem(eng::MenuItem* item) {
    std::vector<eng::MenuItem*> items;
    if (item) items.push_back(item);
    return createWithArray(items);
}

std::vector<eng::MenuItem*> collectMenuItems(eng::MenuItem* first, va_list rest) {
    std::vector<eng::MenuItem*> items;
    // The caller's va_start set rest up; the analyzer cannot see that through the parameter.
    for (eng::MenuItem* item = first; item != nullptr;
         item = va_arg(rest, eng::MenuItem*)) // NOLINT(clang-analyzer-valist.Uninitialized)
        items.push_back(item);
    return items;
}

MenuAdvance* MenuAdvance::createWithItems(eng::MenuItem* first, va_list rest) {
    return createWithArray(collectMenuItems(first, rest));
}

MenuAdvance* MenuAdvance::createWithArray(const std::vector<eng::MenuItem*>& items) {
    return createInitialised<MenuAdvance>(&MenuAdvance::initWithArray, items);
}

bool MenuAdvance::initWithArray(const std::vector<eng::MenuItem*>& items) {
    if (!eng::Layer::init()) return false;
    enabled_ = true;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(eng::Director::getInstance()->getVisibleSize());
    setPosition(0, 0);
    // z counts null entries too, so a null leaves a gap: {A, null, B} puts A at 0 and B at 2, and
    // later items are drawn in front.
    int z = 0;
    for (eng::MenuItem* item : items) {
        if (item) addChild(item, z);
        ++z;
    }
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    trackedId_ = -1;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// touchMode is read for swallowing on entry, so it has to be set before the menu enters the scene.
// A later change alters when buttons fire but not which touches pass on, until the next entry.
void MenuAdvance::onEnter() {
    // Tap mode lets claimed touches through to content below (e.g. a scrolling view).
    setSwallowTouches(touchMode != kModeTap);
    if (listener_) listener_->setSwallowTouches(touchMode != kModeTap);
    eng::Menu::onEnter();
}

// Compares ids, not pointers. A touch claimed outside activeArea never had its id recorded, so its
// moves and its end do nothing here.
bool MenuAdvance::isTracked(const eng::Touch* touch) const {
    return touch != nullptr && trackedId_ >= 0 && touch->getId() == trackedId_;
}

eng::MenuItem* MenuAdvance::getItemForTouch(eng::Touch* touch) {
    if (!touch) return nullptr;
    const eng::Vec2 location = touch->getLocation();
    const auto& children = getChildren();
    // Walks the children from the last to the first, so where two hit areas overlap the later one
    // wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<eng::MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const eng::Vec2 local = item->convertToNodeSpace(location);
        const eng::Size size = item->getContentSize();
        eng::Rect area(0, 0, size.width, size.height);
        if (useHitPadding) {
            // The padding's origin holds the left and bottom margins and its size the right and
            // top ones, as offsets from the button's edges. With the default -2, -2, 2, 2 a 100 by
            // 40 button is hit in a 104 by 44 area starting at -2, -2.
            area = eng::Rect(hitPadding.origin.x, hitPadding.origin.y,
                             size.width + hitPadding.size.width - hitPadding.origin.x,
                             size.height + hitPadding.size.height - hitPadding.origin.y);
        }
        if (area.containsPoint(local)) return item;
    }
    return nullptr;
}

bool MenuAdvance::onTouchBegan(eng::Touch* touch) {
    if (!touch) return false;
    // Claimed so nothing else gets it, then ignored.
    if (!activeArea.containsPoint(touch->getLocation())) return true;
    // A second finger is refused while the first still holds a button.
    if (state_ != State::Waiting || !isVisible()) return false;
    // A node's own flag says nothing of its parents, so a menu on a hidden page must look up the
    // whole chain.
    for (eng::Node* node = getParent(); node != nullptr; node = node->getParent())
        if (!node->isVisible()) return false;

    eng::MenuItem* item = getItemForTouch(touch);
    if (!item) return false;
    selectedItem_ = item;
    state_ = State::TrackingTouch;
    trackedId_ = touch->getId();
    item->selected();

    if (touchMode == kModePress) {
        // Without this reference playClick could run on a freed menu.
        eng::RefPtr<MenuAdvance> self(this); // the callback may remove this menu
        activateItem(item);
        playClick();
    }
    return true;
}

void MenuAdvance::onTouchMoved(eng::Touch* touch) {
    if (!isTracked(touch)) return;
    if (touchMode == kModeTracking) {
        if (state_ != State::TrackingTouch) return;
        // The item may be null when the finger is between buttons. The state stays TrackingTouch,
        // so sliding back onto a button presses it again.
        eng::MenuItem* item = getItemForTouch(touch);
        if (item == selectedItem_) return;
        if (selectedItem_) selectedItem_->unselected();
        selectedItem_ = item;
        if (item) item->selected();
        return;
    }
    // Tap and press modes: a single long step means the finger is dragging content, not pressing.
    if (selectedItem_ &&
        touch->getPreviousLocation().distanceSquared(touch->getLocation()) > kAbandonStepSquared) {
        // The step is measured between two successive moves, not from touch down: (6, 6) gives 72,
        // over 64, and abandons the press, while (5, 6) gives 61 and keeps it. trackedId_ stays
        // set, so onTouchEnded still clears up but finds no item to fire.
        eng::MenuItem* item = selectedItem_;
        selectedItem_ = nullptr;
        state_ = State::Waiting;
        item->unselected();
    }
}

void MenuAdvance::onTouchEnded(eng::Touch* touch) {
    if (!isTracked(touch)) return;
    eng::RefPtr<MenuAdvance> self(this); // the callback may remove this menu
    // Item and state are copied first because finishTouch wipes both. Clearing before the callback
    // means that whatever it does, it finds the menu waiting for a new touch.
    eng::MenuItem* item = selectedItem_;
    const bool stillTracking = state_ == State::TrackingTouch;
    finishTouch();
    if (!item) return;

    switch (touchMode) {
    case kModeTracking:
        // Released also when disabled meanwhile, so the button does not stay darkened.
        item->unselected();
        if (item->isEnabled()) {
            activateItem(item);
            playClick();
        }
        break;
    case kModeTap:
        if (stillTracking) {
            item->unselected();
            activateItem(item);
            playClick();
        }
        break;
    default: // press mode fired on touch down
        if (stillTracking) item->unselected();
        break;
    }
}

// Lifts the press effect without firing. In press mode the button has already fired on touch down.
void MenuAdvance::onTouchCancelled(eng::Touch* touch) {
    if (!isTracked(touch)) return;
    eng::MenuItem* item = selectedItem_;
    finishTouch();
    if (item) item->unselected();
}

// Hidden buttons are skipped, so one that is shown later keeps the flag and colour it had before.
void MenuAdvance::setEnabled(bool enabled, bool recolour) {
    for (eng::Node* child : getChildren()) {
        auto* item = dynamic_cast<MenuItemSpritePro*>(child);
        if (!item || !item->isVisible()) continue;
        // The flag only: the disabled image is not used.
        item->eng::MenuItem::setEnabled(enabled);
        if (recolour) item->setColor(enabled ? item->normalColor : kDisabledColor);
    }
}

void MenuAdvance::playClick() const {
    if (!clickSound.empty()) eng::Audio::getInstance()->playEffect(clickSound, false, 1.0f, 0.0f, 0.5f);
}

// Leaves selectedItem_, state_ and trackedId_ alone, so a touch in progress is not disturbed, and
// shows no press effect. Both the menu and the item must be enabled.
void MenuAdvance::activateAsTap(eng::MenuItem* item) {
    if (!item || !item->isEnabled() || !isEnabled()) return;
    activateItem(item);
    playClick();
}

void MenuAdvance::activateItem(eng::MenuItem* item) {
    eng::RefPtr<eng::MenuItem> keep(item); // the callback may remove the item
    item->activate();
}

// Reset the three together: a leftover state would make onTouchBegan refuse new touches, and a
// leftover id would keep matching the old one.
void MenuAdvance::finishTouch() {
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    trackedId_ = -1;
}
