// The check box item: toggling, image visibility and the press effects.
#include "MenuItemCheckBox.h"

#include "Actions.h"

// A menu item made of a box image with a check mark over it, toggled by activate.
// initFromNormalSprite has to succeed before the colour, toggle and press methods run, as they use
// box and checkMark without a test. setIsChecked updates what is visible, while selected and
// unselected show the press, either by darkening both images or by scaling the whole item.
MenuItemCheckBox::~MenuItemCheckBox() = default;

MenuItemCheckBox* MenuItemCheckBox::create(eng::Node* box, eng::Node* checkMark) {
    return create(box, checkMark, Callback());
}

MenuItemCheckBox* MenuItemCheckBox::create(eng::Node* box, eng::Node* checkMark, const Callback& callback) {
    return createInitialised<MenuItemCheckBox>(&MenuItemCheckBox::initFromNormalSprite, box, checkMark,
                                               callback);
}

bool MenuItemCheckBox::initFromNormalSprite(eng::Node* boxImage, eng::Node* markImage,
                                            const Callback& callback) {
    if (!boxImage || !markImage || !init()) return false;
    setCallback(callback);
    box = boxImage;
    checkMark = markImage;
    // The item takes the box's size: for a box of 60 by 40 the mark is placed at (30, 20).
    const eng::Size size = box->getContentSize();
    box->setAnchorPoint({0, 0});
    box->setPosition(0, 0);
    checkMark->setPosition(size.width / 2, size.height / 2);
    setContentSize(size);
    addChild(box, 1);
    addChild(checkMark, 2);
    checkMark->setVisible(false);
    return true;
}

void MenuItemCheckBox::setOpacity(uint8_t opacity) {
    box->setOpacity(opacity);
    checkMark->setOpacity(opacity);
}

void MenuItemCheckBox::setColor(const eng::Color3B& color) {
    box->setColor(color);
    checkMark->setColor(color);
}

uint8_t MenuItemCheckBox::getOpacity() const {
    return box->getOpacity();
}

const eng::Color3B& MenuItemCheckBox::getColor() const {
    return box->getColor();
}

void MenuItemCheckBox::activate() {
    if (!isEnabled()) return;
    // Toggled before the base call, so a callback run from there reads the new state.
    setIsChecked(!checked);
    eng::MenuItem::activate();
}

void MenuItemCheckBox::setIsChecked(bool flag) {
    checked = flag;
    checkMark->setVisible(flag);
    // The box is hidden only when swapImages is on and the item is checked; the mark then stands
    // in its place.
    box->setVisible(!swapImages || !flag);
}

void MenuItemCheckBox::selected() {
    eng::MenuItem::selected();
    if (darkenOnPress) {
        box->setColor(kPressedColor);
        checkMark->setColor(kPressedColor);
        return;
    }
    // A shrink still running means getScale() is not the resting scale: keep the stored one.
    if (getActionByTag(kGrowActionTag))
        stopActionByTag(kGrowActionTag);
    else
        baseScale = getScale();
    eng::Action* grow = eng::ScaleTo::create(kGrowSeconds, baseScale * kGrowFactor);
    // Grow and shrink share one tag, so at most one of them runs, and the next press can tell a
    // resting item from a moving one.
    grow->setTag(kGrowActionTag);
    runAction(grow);
}

void MenuItemCheckBox::unselected() {
    eng::MenuItem::unselected();
    if (darkenOnPress) {
        box->setColor(eng::Color3B::white());
        checkMark->setColor(eng::Color3B::white());
        return;
    }
    stopActionByTag(kGrowActionTag);
    eng::Action* shrink = eng::ScaleTo::create(kGrowSeconds, baseScale);
    shrink->setTag(kGrowActionTag);
    runAction(shrink);
}
