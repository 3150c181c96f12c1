// Menu items and the sprite item whose images are ordinary nodes.
#include "MenuItem.h"

namespace eng {

namespace {
// None is negative, so the images are drawn after the item itself. Which one shows is decided by
// updateImagesVisibility(), not by these values.
enum ImageZ { kNormalZ = 0, kSelectedZ = 1, kDisabledZ = 2 };
}

MenuItem::MenuItem() {
    // Menu's row layout places items by their centres and depends on this.
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // The callback may remove this item or replace its callback; both stay alive for the call.
    retain();
    // Called through a copy, because setCallback() during the call would otherwise destroy the
    // function that is running.
    Callback cb = callback_;
    cb(this);
    release();
}

Rect MenuItem::rect() const {
    // Position (100, 50), size 40 by 20 and a middle anchor give a rectangle at (80, 40). Scale is
    // not counted here, unlike in Menu's row layout.
    const Vec2& p = getPosition();
    const Vec2& a = getAnchorPoint();
    const Size& s = getContentSize();
    return Rect(p.x - s.width * a.x, p.y - s.height * a.y, s.width, s.height);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selectedImage, Node* disabled, Callback cb) {
    return createInitialised<MenuItemSprite>(&MenuItemSprite::initWithNormalImage, normal, selectedImage,
                                             disabled, std::move(cb));
}

bool MenuItemSprite::initWithNormalImage(Node* normal, Node* selectedImage, Node* disabled, Callback cb) {
    if (!init()) return false;
    setNormalImage(normal);
    setSelectedImage(selectedImage);
    setDisabledImage(disabled);
    callback_ = std::move(cb);
    return true;
}

namespace {
// Swaps one image child for another; images sit with their bottom-left corner at the item's origin.
void replaceImage(Node* item, Node*& slot, Node* image, int z) {
    // Setting the same image again must not go on to the removal below, which could free the node
    // about to be added.
    if (image == slot) return;
    if (slot) item->removeChild(slot, true);
    slot = nullptr;
    // An image that already has a parent is not taken, and the slot stays empty. Passing one node
    // as both normal and selected image therefore leaves the selected slot null, and the normal
    // image shows in both states.
    if (!image || image->getParent()) return;
    image->setAnchorPoint(Vec2(0, 0));
    image->setPosition(Vec2(0, 0));
    item->addChild(image, z);
    slot = image;
}
} // namespace

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(this, normal_, image, kNormalZ);
    // The item takes its size, and so its touch area, from the normal image; without one the
    // earlier size stays.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceImage(this, selectedImage_, image, kSelectedZ);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceImage(this, disabled_, image, kDisabledZ);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The normal image is the fallback. A disabled item without a disabled image shows it even
    // while selected, and so does a selected item without a selected image.
    Node* shown = normal_;
    if (!enabled_ && disabled_)
        shown = disabled_;
    else if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::setColor(const Color3B& color) {
    // Goes to the hidden images as well, so the colour does not jump when the state changes. An
    // image set afterwards keeps its own colour.
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setColor(color);
}

const Color3B& MenuItemSprite::getColor() const {
    return normal_ ? normal_->getColor() : Node::getColor();
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setOpacity(opacity);
}

uint8_t MenuItemSprite::getOpacity() const {
    return normal_ ? normal_->getOpacity() : Node::getOpacity();
}

} // namespace eng
