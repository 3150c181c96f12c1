// The button: press effects, caption fitting and colour forwarding to the normal image.
#include "MenuItemSpritePro.h"

#include "Actions.h"
#include "Easing.h"
#include "Label.h"

// Builds a button around one normal image and plays its press effects. selected() applies
// whichever effects are set in effectFlags and unselected() undoes them from the stored colour,
// scale and height, so the two must be kept as mirror images. Colour and opacity calls go to the
// image when there is one and to the base class otherwise. The caption and the effect node are
// children that can be swapped at any time.
MenuItemSpritePro::~MenuItemSpritePro() = default;

MenuItemSpritePro* MenuItemSpritePro::create(eng::Node* image) {
    return create(image, Callback());
}

MenuItemSpritePro* MenuItemSpritePro::create(eng::Node* image, const Callback& callback) {
    return createInitialised<MenuItemSpritePro>(&MenuItemSpritePro::initFromNormalSprite, image, callback);
}

bool MenuItemSpritePro::initFromNormalSprite(eng::Node* image, const Callback& callback) {
    if (!initWithNormalImage(image, nullptr, nullptr, callback)) return false;
    effectFlags = kEffectDarken;
    baseScale = 1.0f;
    // The colour unselected() restores after a darkened press; it is read here, before a press can
    // tint the image.
    normalColor = image ? image->getColor() : eng::Color3B::white();
    if (image) setContentSize(image->getContentSize());
    // Fades and tints of the menu reach the picture and the caption.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSpritePro::setOpacity(uint8_t opacity) {
    if (normal_)
        normal_->setOpacity(opacity);
    else
        eng::MenuItemSprite::setOpacity(opacity);
}

void MenuItemSpritePro::setColor(const eng::Color3B& color) {
    if (normal_)
        normal_->setColor(color);
    else
        eng::MenuItemSprite::setColor(color);
}

uint8_t MenuItemSpritePro::getOpacity() const {
    return normal_ ? normal_->getOpacity() : eng::MenuItemSprite::getOpacity();
}

const eng::Color3B& MenuItemSpritePro::getColor() const {
    return normal_ ? normal_->getColor() : eng::MenuItemSprite::getColor();
}

void MenuItemSpritePro::selected() {
    eng::MenuItem::selected();
    if (effectFlags & kEffectDarken) {
        if (normal_) normal_->setColor(kPressedColor);
        // The effect node is darkened with the image, but unselected() returns it to white rather
        // than to a stored colour.
        if (particle) particle->setColor(kPressedColor);
    }
    if (effectFlags & kEffectGrow) {
        // A shrink still running means getScale() is not the resting scale: keep the stored one.
        if (getActionByTag(kGrowActionTag))
            stopActionByTag(kGrowActionTag);
        else
            baseScale = getScale();
        // Grows from the stored scale, not the current one. If a press comes while a shrink passes
        // 1.05, the target is still 1.0 * 1.1 = 1.1; taking 1.05 as the base would leave the
        // button larger after each quick tap.
        eng::Action* grow = eng::EaseAction::sineOut(eng::ScaleTo::create(0.1f, baseScale * 1.1f));
        grow->setTag(kGrowActionTag);
        runAction(grow);
    }
    if (effectFlags & kEffectSink) {
        // Stored before the move, since unselected() puts exactly this height back.
        pressedY = getPositionY();
        setPositionY(pressedY - 3.0f);
    }
}

void MenuItemSpritePro::unselected() {
    eng::MenuItem::unselected();
    if (effectFlags & kEffectDarken) {
        if (normal_) normal_->setColor(normalColor);
        if (particle) particle->setColor(eng::Color3B::white());
    }
    if (effectFlags & kEffectGrow) {
        // Ends a grow still running, so that two scale actions don't pull against each other.
        stopActionByTag(kGrowActionTag);
        eng::Action* shrink = eng::EaseAction::sineOut(eng::ScaleTo::create(0.1f, baseScale));
        // Shares the tag of the grow, which is how the next selected() notices an unfinished
        // shrink.
        shrink->setTag(kGrowActionTag);
        runAction(shrink);
    }
    if (effectFlags & kEffectSink) setPositionY(pressedY);
}

void MenuItemSpritePro::setLabel(eng::Label* newLabel) {
    eng::RefPtr<eng::Label> keep(newLabel); // it may be the current caption, about to be removed
    if (label) {
        removeChild(label, true);
        label = nullptr;
    }
    label = newLabel;
    // A null label just removes the caption.
    if (!newLabel) return;
    addChild(newLabel);

    const float imageWidth = normal_ ? normal_->getContentSize().width : getContentSize().width;
    // Leaves 16 points free on each side. An image 200 wide at scale 1 gives 168, so a caption 210
    // wide is scaled to 168 / 210 = 0.8.
    const int widest = static_cast<int>((imageWidth - 32.0f) * getScaleX());
    const float width = newLabel->getContentSize().width;
    // With no room at all the caption keeps its size rather than vanishing or flipping over.
    if (widest > 0 && width > static_cast<float>(widest))
        newLabel->setScale(static_cast<float>(widest) / width);
    const eng::Size size = getContentSize();
    newLabel->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void MenuItemSpritePro::setParticle(eng::Node* node) {
    // Keeps the node alive when it is the current one, because the removal below could drop its
    // last reference.
    eng::RefPtr<eng::Node> keep(node);
    if (particle) {
        removeChild(particle, true);
        particle = nullptr;
    }
    particle = node;
    if (!node) return;
    addChild(node);
    // Centred by the image's size when there is one, whereas the caption is centred by the item's
    // own size.
    const eng::Size size = normal_ ? normal_->getContentSize() : getContentSize();
    node->setPosition(size.width * 0.5f, size.height * 0.5f);
}
