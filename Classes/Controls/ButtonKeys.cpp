// Keys over a screen's buttons: framing the nearest button in the arrow's direction, taking it.
#include "ButtonKeys.h"

#include "BottomMenu.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"

#include "Director.h"
#include "DrawNode.h"
#include "EventDispatcher.h"

#include <cmath>
#include <limits>

namespace {
// Moves a frame over a screen's buttons with the arrow keys and taps the framed one when Enter or
// Space is let go. attach has to come first, since it supplies the screen and the node the frame
// is drawn on. The buttons are collected anew from the node tree for each key that is acted on,
// and framed() gives back the remembered button only while it is among them. A button that has
// been hidden, disabled or taken out therefore drops out without any notice to this class.
constexpr int kFrameZOrder = 1 << 20;
constexpr float kFrameMargin = 4.0f;
constexpr float kFrameWidth = 4.0f;
const eng::Color4B kFrameColor(255, 204, 51, 255);

// Shown and in the screen: every node from the button up to the screen is visible.
bool shownIn(const eng::Node* node, const eng::Node* screen) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (node == screen) return true;
    }
    // The parents ran out before the screen was met, so the node is not part of it.
    return false;
}

// Walks the whole tree, under hidden nodes too, and leaves it to shownIn to drop what is not
// visible. A button counts only directly under an enabled MenuAdvance, because onKeyReleased taps
// it through that menu.
void collect(eng::Node* node, const eng::Node* screen, std::vector<MenuItemSpritePro*>& out) {
    for (eng::Node* child : node->getChildren()) {
        auto* button = dynamic_cast<MenuItemSpritePro*>(child);
        auto* menu = button ? dynamic_cast<MenuAdvance*>(button->getParent()) : nullptr;
        if (button && menu && menu->isEnabled() && button->isEnabled() && shownIn(button, screen))
            out.push_back(button);
        collect(child, screen, out);
    }
}
} // namespace

void ButtonKeys::attach(eng::Node* screen) {
    screen_ = screen;
    frame_ = eng::DrawNode::create();
    // This order lies far past BottomMenu::kZOrder, which is why buttons() must skip the frame
    // when it looks for an open sheet.
    screen_->addChild(frame_, kFrameZOrder);
    eng::KeyListener* keys = eng::KeyListener::create();
    keys->onKeyPressed = [this](eng::KeyCode key) { onKeyPressed(key); };
    keys->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, screen_);
}

std::vector<MenuItemSpritePro*> ButtonKeys::buttons() const {
    std::vector<MenuItemSpritePro*> out;
    if (!screen_) return out;
    // A sheet opened over the screen takes the keys itself.
    for (eng::Node* child : screen_->getChildren())
        if (child != frame_ && child->getLocalZOrder() >= BottomMenu::kZOrder) return out;
    collect(screen_, screen_, out);
    return out;
}

// Also null while a sheet covers the screen, as buttons() is empty then.
MenuItemSpritePro* ButtonKeys::framed() const {
    if (!framed_) return nullptr;
    for (MenuItemSpritePro* button : buttons())
        if (button == framed_.get()) return button;
    return nullptr;
}

// Buttons may sit in different menus, so their boxes are brought into the screen's space before
// they are compared. Converting two opposite corners is enough as long as nothing on the way is
// rotated.
eng::Rect ButtonKeys::box(const MenuItemSpritePro* button) const {
    const eng::Rect local = button->getBoundingBox();
    const eng::Node* parent = button->getParent();
    const eng::Vec2 low = screen_->convertToNodeSpace(parent->convertToWorldSpace(local.origin));
    const eng::Vec2 high =
        screen_->convertToNodeSpace(parent->convertToWorldSpace({local.getMaxX(), local.getMaxY()}));
    return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool ButtonKeys::onKeyPressed(eng::KeyCode key) {
    float dx = 0, dy = 0;
    switch (key) {
    case eng::KeyCode::Left:
        dx = -1;
        break;
    case eng::KeyCode::Right:
        dx = 1;
        break;
    case eng::KeyCode::Up:
        dy = 1;
        break;
    case eng::KeyCode::Down:
        dy = -1;
        break;
    default:
        return false;
    }
    const std::vector<MenuItemSpritePro*> all = buttons();
    if (all.empty()) return false;
    MenuItemSpritePro* from = framed();
    MenuItemSpritePro* best = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    if (!from) {
        // The first key frames the button nearest the top left.
        for (MenuItemSpritePro* button : all) {
            const eng::Rect b = box(button);
            // Y grows upwards, so a small x and a large y give the lowest cost: (100, 900) costs
            // -800 and beats (500, 1000) at -500.
            const float cost = b.getMidX() - b.getMidY();
            if (cost < bestCost) {
                bestCost = cost;
                best = button;
            }
        }
    } else {
        const eng::Rect a = box(from);
        for (MenuItemSpritePro* button : all) {
            if (button == from) continue;
            const eng::Rect b = box(button);
            const float along = (b.getMidX() - a.getMidX()) * dx + (b.getMidY() - a.getMidY()) * dy;
            // Leaves out buttons behind the framed one or level with it; the 1 point of slack
            // covers small offsets within a row.
            if (along <= 1.0f) continue;
            // For Right from (100, 500), a button at (300, 500) costs 200 and one at (200, 580)
            // costs 100 + 2 * 80 = 260, so the one straight ahead wins though it is farther along.
            const float across =
                dx != 0 ? std::fabs(b.getMidY() - a.getMidY()) : std::fabs(b.getMidX() - a.getMidX());
            // Straight ahead first: a button off to the side counts as twice as far.
            const float cost = along + 2 * across;
            if (cost < bestCost) {
                bestCost = cost;
                best = button;
            }
        }
        if (!best) return true; // nothing that way: the frame stays
    }
    framed_ = best;
    drawFrame();
    return true;
}

bool ButtonKeys::onKeyReleased(eng::KeyCode key) {
    if (key != eng::KeyCode::Enter && key != eng::KeyCode::Space) return false;
    MenuItemSpritePro* button = framed();
    if (!button) return false;
    auto* menu = dynamic_cast<MenuAdvance*>(button->getParent());
    if (!menu) return false;
    // The tap may close the screen: the frame is gone with it.
    eng::RefPtr<MenuItemSpritePro> keep(button);
    menu->activateAsTap(button);
    return true;
}

void ButtonKeys::drawFrame() {
    frame_->clear();
    MenuItemSpritePro* button = framed();
    if (!button) return;
    const eng::Rect b = box(button);
    // The margin equals the strip width, so the frame lies just outside the button: a 200 by 80
    // box gets an outer edge of 208 by 88. It is drawn where the button is now and does not follow
    // a later move.
    const float x0 = b.getMinX() - kFrameMargin, x1 = b.getMaxX() + kFrameMargin;
    const float y0 = b.getMinY() - kFrameMargin, y1 = b.getMaxY() + kFrameMargin;
    const float w = kFrameWidth;
    frame_->drawSolidRect({x0, y0}, {x1, y0 + w}, kFrameColor);
    frame_->drawSolidRect({x0, y1 - w}, {x1, y1}, kFrameColor);
    frame_->drawSolidRect({x0, y0 + w}, {x0 + w, y1 - w}, kFrameColor);
    frame_->drawSolidRect({x1 - w, y0 + w}, {x1, y1 - w}, kFrameColor);
}
