// The slider menu: hit test on thumb and track, dragging, and release at the end of the touch.
#include "MenuSlider.h"

#include "MenuAdvance.h"
#include "MenuItemSlider.h"

#include "Touch.h"

// Turns touches into slider drags. onTouchBegan() picks a slider, remembers it with the touch's id
// and applies the first drag at once; onTouchMoved() repeats the drag for that id, and the end or
// cancel of the touch resets the state and releases the thumb. Only one touch is followed at a
// time.
MenuSlider::~MenuSlider() = default;

MenuSlider* MenuSlider::create() {
    return createWithArray({});
}

MenuSlider* MenuSlider::create(eng::MenuItem* item, ...) {
    va_list rest;
    // The list must end with a null item, as the header says; variadic arguments carry no count of
    // their own.
    va_start(rest, item);
    MenuSlider* menu = createWithItems(item, rest);
    va_end(rest);
    return menu;
}

MenuSlider* MenuSlider::createWithItem(eng::MenuItem* item) {
    std::vector<eng::MenuItem*> items;
    // A null item yields an empty menu rather than a list with a null in it.
    if (item) items.push_back(item);
    return createWithArray(items);
}

MenuSlider* MenuSlider::createWithItems(eng::MenuItem* first, va_list rest) {
    return createWithArray(collectMenuItems(first, rest));
}

MenuSlider* MenuSlider::createWithArray(const std::vector<eng::MenuItem*>& items) {
    return createInitialised<MenuSlider>(&MenuSlider::initWithArray, items);
}

bool MenuSlider::initWithArray(const std::vector<eng::MenuItem*>& items) {
    if (!eng::Menu::initWithArray(items)) return false;
    trackedId_ = -1;
    return true;
}

eng::MenuItem* MenuSlider::getItemForTouch(eng::Touch* touch) {
    if (!touch) return nullptr;
    const auto& children = getChildren();
    // Walks the children backwards so that, where sliders overlap, the later child wins.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* slider = dynamic_cast<MenuItemSlider*>(*it);
        if (!slider || !slider->isVisible() || !slider->isEnabled()) continue;
        // Both rectangles are in the slider's own space, so the touch is converted for each
        // candidate.
        const eng::Vec2 local = slider->convertToNodeSpace(touch->getLocation());
        if (slider->thumbRect().containsPoint(local) || slider->trackRect().containsPoint(local))
            return slider;
    }
    return nullptr;
}

MenuItemSlider* MenuSlider::getSelectedSlider() const {
    return dynamic_cast<MenuItemSlider*>(selectedItem_);
}

bool MenuSlider::onTouchBegan(eng::Touch* touch) {
    if (!touch || state_ != State::Waiting || !enabled_) return false;
    // A hidden ancestor hides the menu too, though its own flag may still say visible.
    for (const eng::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    auto* slider = dynamic_cast<MenuItemSlider*>(getItemForTouch(touch));
    if (!slider) return false;
    selectedItem_ = slider;
    state_ = State::TrackingTouch;
    trackedId_ = touch->getId();
    slider->selected();
    eng::RefPtr<MenuSlider> self(this); // the callback may remove this menu
    // The slider is held as well, since dragToPoint() runs the callback while still inside the
    // slider.
    eng::RefPtr<MenuItemSlider> keep(slider);
    slider->dragToPoint(slider->convertToNodeSpace(touch->getLocation()));
    return true;
}

void MenuSlider::onTouchMoved(eng::Touch* touch) {
    // A second finger has another id and can't move the thumb.
    if (!touch || touch->getId() != trackedId_ || state_ != State::TrackingTouch) return;
    MenuItemSlider* slider = getSelectedSlider();
    if (!slider) return;
    eng::RefPtr<MenuSlider> self(this);
    eng::RefPtr<MenuItemSlider> keep(slider);
    slider->dragToPoint(slider->convertToNodeSpace(touch->getLocation()));
}

void MenuSlider::onTouchEnded(eng::Touch* touch) {
    if (!touch || touch->getId() != trackedId_) return;
    // Read before finishTouch(), which clears the selection.
    MenuItemSlider* slider = getSelectedSlider();
    finishTouch();
    // Comes after the reset, so the menu is already waiting for a new touch when the thumb gets
    // its colour back.
    if (slider) slider->unselected();
}

void MenuSlider::onTouchCancelled(eng::Touch* touch) {
    onTouchEnded(touch);
}

void MenuSlider::finishTouch() {
    selectedItem_ = nullptr;
    state_ = State::Waiting;
    trackedId_ = -1;
}
