// A value item made of a track and a thumb; a MenuSlider drags it.
#pragma once

#include "MenuItem.h"

#include <cstdint>

class MenuItemSlider : public eng::MenuItem {
  public:
    static constexpr eng::Color3B kPressedColor{150, 150, 150};

    static MenuItemSlider* create(eng::Node* track, eng::Node* thumb);
    static MenuItemSlider* create(eng::Node* track, eng::Node* thumb, const Callback& callback);
    // The callback as an object and its member function taking the sender.
    template <class T>
    static MenuItemSlider* create(eng::Node* track, eng::Node* thumb, T* target,
                                  void (T::*selector)(eng::Ref*)) {
        return create(track, thumb, [target, selector](eng::Ref* sender) { (target->*selector)(sender); });
    }
    ~MenuItemSlider() override;

    bool initFromNormalSprite(eng::Node* track, eng::Node* thumb, const Callback& callback);

    void setOpacity(uint8_t opacity) override;         // track and thumb
    void setColor(const eng::Color3B& color) override; // track only
    uint8_t getOpacity() const override;
    const eng::Color3B& getColor() const override;
    void selected() override;
    void unselected() override;

    // Clamps v into minValue..maxValue and moves the thumb; vertical sliders have minValue at the top.
    void setValue(float v);
    float getValue() const { return value; }
    // Sets the value under a point of the item's space (the thumb follows the finger both ways) and
    // activates the item.
    void dragToPoint(const eng::Vec2& point);
    // The thumb's and the track's rectangles in the item's space.
    eng::Rect thumbRect() const;
    eng::Rect trackRect() const;

    float minValue = 0;
    float maxValue = 100;
    float value = 50;
    bool vertical = false;
    eng::Node* track = nullptr;
    eng::Node* thumb = nullptr;

  protected:
    MenuItemSlider() = default;
    friend class eng::Node; // for createInitialised
};
