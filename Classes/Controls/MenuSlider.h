// The menu layer that drives slider items: a touch on a thumb or track drags the value.
#pragma once

#include "Menu.h"

#include <cstdarg>
#include <vector>

class MenuItemSlider;

class MenuSlider : public eng::Menu {
  public:
    static MenuSlider* create();
    // Items up to a null item.
    static MenuSlider* create(eng::MenuItem* item, ...);
    static MenuSlider* createWithItem(eng::MenuItem* item);
    static MenuSlider* createWithItems(eng::MenuItem* first, va_list rest);
    static MenuSlider* createWithArray(const std::vector<eng::MenuItem*>& items);
    ~MenuSlider() override;

    bool initWithArray(const std::vector<eng::MenuItem*>& items) override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    // The end of the touch releases the thumb; the value stays where the last drag left it.
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;
    // The visible, enabled slider whose thumb or track is under the touch, front-most first.
    eng::MenuItem* getItemForTouch(eng::Touch* touch) override;

    MenuItemSlider* getSelectedSlider() const;

  protected:
    MenuSlider() = default;
    friend class eng::Node; // for createInitialised

  private:
    void finishTouch();
    int trackedId_ = -1;
};
