// The button menu of every screen: hit margin, click sound and three touch modes over the engine menu.
#pragma once

#include "Menu.h"

#include <cstdarg>
#include <string>
#include <vector>

// The items of a null-ended argument list (first included, the null left out).
std::vector<eng::MenuItem*> collectMenuItems(eng::MenuItem* first, va_list rest);

class MenuAdvance : public eng::Menu {
  public:
    // touchMode values.
    static constexpr int kModeTracking = 0; // fires the button the finger is lifted from
    static constexpr int kModeTap = 1;      // passes touches on; a step over 8 points abandons the press
    static constexpr int kModePress = 2;    // fires on touch down
    static constexpr float kAbandonStepSquared = 64.0f;
    static constexpr eng::Color3B kDisabledColor{130, 130, 130};

    static MenuAdvance* create();
    // Items up to a null item.
    static MenuAdvance* create(eng::MenuItem* item, ...);
    static MenuAdvance* createWithItem(eng::MenuItem* item);
    static MenuAdvance* createWithItems(eng::MenuItem* first, va_list rest);
    static MenuAdvance* createWithArray(const std::vector<eng::MenuItem*>& items);
    ~MenuAdvance() override;

    bool initWithArray(const std::vector<eng::MenuItem*>& items) override;
    void onEnter() override;
    bool onTouchBegan(eng::Touch* touch) override;
    void onTouchMoved(eng::Touch* touch) override;
    void onTouchEnded(eng::Touch* touch) override;
    void onTouchCancelled(eng::Touch* touch) override;
    eng::MenuItem* getItemForTouch(eng::Touch* touch) override;

    using eng::Menu::setEnabled;
    // Enables or disables every visible button; with recolour, disabled ones are greyed.
    void setEnabled(bool enabled, bool recolour);
    // Fires the button as a completed tap does, click included (for keyboard choices).
    void activateAsTap(eng::MenuItem* item);

    std::string clickSound = "btn.mp3";
    bool useHitPadding = true;
    eng::Rect hitPadding{-2, -2, 2, 2};
    eng::Rect activeArea;
    int touchMode = kModeTracking;

  protected:
    MenuAdvance();
    friend class eng::Node; // for createInitialised

  private:
    void playClick() const;
    void activateItem(eng::MenuItem* item);
    void finishTouch();
    bool isTracked(const eng::Touch* touch) const;

    // The touch this menu follows (id, -1 for none); other claimed touches (outside activeArea) are ignored.
    int trackedId_ = -1;
};
