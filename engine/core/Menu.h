// A menu layer: holds menu items, tracks one touch and activates the item it ends on.
#pragma once

#include "Layer.h"

#include <vector>

namespace eng {

class MenuItem;
class Touch;
class TouchListener;

class Menu : public Layer {
  public:
    enum class State { Waiting, TrackingTouch };
    static Menu* create();
    static Menu* createWithArray(const std::vector<MenuItem*>& items);
    ~Menu() override;

    // Fills the window, positioned by its bottom-left corner at (0, 0); items added with z = index.
    virtual bool initWithArray(const std::vector<MenuItem*>& items);
    // Lays the items out in one row centred on the menu's origin, `padding` between their edges
    // (scaled sizes count).
    void alignItemsHorizontallyWithPadding(float padding);
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

    // Registers the touch listener on first entering the stage.
    void onEnter() override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // The visible, enabled item under the touch, front-most first; null if none.
    virtual MenuItem* getItemForTouch(Touch* touch);

  protected:
    Menu() = default;
    friend class Node; // for createInitialised
    // Whether claimed touches are kept from listeners below (set before entering the stage).
    void setSwallowTouches(bool s) { swallowTouches_ = s; }
    State state_ = State::Waiting;
    MenuItem* selectedItem_ = nullptr; // a child; cleared when that child is removed
    bool enabled_ = true;
    bool swallowTouches_ = true;
    TouchListener* listener_ = nullptr; // retained
};

} // namespace eng
