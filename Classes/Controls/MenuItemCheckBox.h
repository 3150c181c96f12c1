// A two-image toggle item: a box and a check mark drawn over it or in its place.
#pragma once

#include "MenuItem.h"

#include <cstdint>

// Declares a menu item holding two nodes, a box and a check mark, plus a checked flag, and
// overrides the press, colour and opacity calls of the base item. The constructor is protected, so
// callers get instances from create(). Both node pointers start null.
class MenuItemCheckBox : public eng::MenuItem {
  public:
    // The literal is beyond the range of a 32-bit int, so it needs the explicit cast and comes out
    // negative, as -1061138430.
    static constexpr int kGrowActionTag = static_cast<int>(0xC0C05002u);
    static constexpr eng::Color3B kPressedColor{150, 150, 150};
    static constexpr float kGrowFactor = 1.25f;
    static constexpr float kGrowSeconds = 0.1f;

    static MenuItemCheckBox* create(eng::Node* box, eng::Node* checkMark);
    static MenuItemCheckBox* create(eng::Node* box, eng::Node* checkMark, const Callback& callback);
    ~MenuItemCheckBox() override;

    bool initFromNormalSprite(eng::Node* box, eng::Node* checkMark, const Callback& callback);

    void setOpacity(uint8_t opacity) override;
    void setColor(const eng::Color3B& color) override;
    uint8_t getOpacity() const override;
    const eng::Color3B& getColor() const override;

    // Toggles, then calls the callback.
    void activate() override;
    void selected() override;
    void unselected() override;

    void setIsChecked(bool flag);
    // Reads the public field, so a direct write to checked shows here too.
    bool isChecked() const { return checked; }

    bool swapImages = false;
    bool checked = false;
    eng::Node* checkMark = nullptr;
    eng::Node* box = nullptr;
    float baseScale = 1.0f;
    bool darkenOnPress = true;

  protected:
    MenuItemCheckBox() = default;
    friend class eng::Node; // for createInitialised
};
