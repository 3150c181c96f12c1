// The slider item: layout of track and thumb, value to position and back.
#include "MenuItemSlider.h"

#include <algorithm>

// Lays a thumb over a track and converts between a number and the thumb's place. setValue() is the
// one step that clamps the value and moves the thumb; dragToPoint() does the reverse sum, hands
// the result to setValue() and then activates the item. Both read the same sizes and limits, so
// their formulas must change together.
MenuItemSlider::~MenuItemSlider() = default;

MenuItemSlider* MenuItemSlider::create(eng::Node* track, eng::Node* thumb) {
    return create(track, thumb, Callback());
}

MenuItemSlider* MenuItemSlider::create(eng::Node* track, eng::Node* thumb, const Callback& callback) {
    return createInitialised<MenuItemSlider>(&MenuItemSlider::initFromNormalSprite, track, thumb, callback);
}

bool MenuItemSlider::initFromNormalSprite(eng::Node* trackImage, eng::Node* thumbImage,
                                          const Callback& callback) {
    // init() comes last, so a null image fails before the base item is set up.
    if (!trackImage || !thumbImage || !init()) return false;
    setCallback(callback);
    track = trackImage;
    thumb = thumbImage;
    track->setAnchorPoint({0, 0});
    const eng::Size t = track->getContentSize();
    const eng::Size b = thumb->getContentSize();
    // A square track counts as horizontal.
    vertical = t.height > t.width;
    if (vertical) {
        // Centres the track across the thumb's width: a thumb 40 wide and a track 10 wide give x =
        // 15.
        track->setPosition((b.width - t.width) / 2, 0);
        setContentSize({b.width, t.height});
    } else {
        track->setPosition(0, (b.height - t.height) / 2);
        setContentSize({t.width, b.height});
    }
    addChild(track, 1);
    addChild(thumb, 2);
    minValue = 0;
    maxValue = 100;
    // Must follow the limits and the content size, because setValue() reads them all.
    setValue(50);
    return true;
}

void MenuItemSlider::setOpacity(uint8_t opacity) {
    track->setOpacity(opacity);
    thumb->setOpacity(opacity);
}

void MenuItemSlider::setColor(const eng::Color3B& color) {
    track->setColor(color);
}

uint8_t MenuItemSlider::getOpacity() const {
    return track->getOpacity();
}

const eng::Color3B& MenuItemSlider::getColor() const {
    return track->getColor();
}

void MenuItemSlider::selected() {
    eng::MenuItem::selected();
    thumb->setColor(kPressedColor);
}

void MenuItemSlider::unselected() {
    eng::MenuItem::unselected();
    // The thumb goes back to white, not to an earlier tint; setColor() never reaches the thumb.
    thumb->setColor(eng::Color3B::white());
}

void MenuItemSlider::setValue(float v) {
    // A range given the wrong way round counts as the range between the two.
    const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    value = std::clamp(v, low, high);
    // Keeps its sign, unlike low and high, so a reversed range still maps. With limits 100 to 0
    // and 200 of travel the step is -2, and value 25 lands (25 - 100) * -2 = 150 along.
    const float range = maxValue - minValue;
    const eng::Size size = getContentSize();
    const eng::Size b = thumb->getContentSize();
    if (vertical) {
        const float step = range != 0 ? (track->getContentSize().height - b.height) / range : 0;
        thumb->setPosition(size.width / 2, (maxValue - value) * step + b.height / 2);
    } else {
        const float step = range != 0 ? (size.width - b.width) / range : 0;
        thumb->setPosition((value - minValue) * step + b.width / 2, size.height / 2);
    }
}

void MenuItemSlider::dragToPoint(const eng::Vec2& point) {
    const float range = maxValue - minValue;
    const eng::Size size = getContentSize();
    const eng::Size b = thumb->getContentSize();
    if (vertical) {
        // setValue puts minValue at the top, so the value grows as the finger goes down.
        const float travel = size.height - b.height;
        // With 0..100, height 240 and a thumb of 40, y = 170 gives 100 - 150 * 100 / 200 = 25.
        // Points past the ends are clamped by setValue().
        setValue(travel > 0 ? maxValue - (point.y - b.height / 2) * range / travel : minValue);
    } else {
        const float travel = size.width - b.width;
        setValue(travel > 0 ? minValue + (point.x - b.width / 2) * range / travel : minValue);
    }
    activate();
}

// Treats the position as the thumb's centre, as setValue() places it; the track is anchored at its
// corner instead.
eng::Rect MenuItemSlider::thumbRect() const {
    const eng::Size b = thumb->getContentSize();
    const eng::Vec2 p = thumb->getPosition();
    return {p.x - b.width / 2, p.y - b.height / 2, b.width, b.height};
}

eng::Rect MenuItemSlider::trackRect() const {
    const eng::Size t = track->getContentSize();
    const eng::Vec2 p = track->getPosition();
    return {p.x, p.y, t.width, t.height};
}
