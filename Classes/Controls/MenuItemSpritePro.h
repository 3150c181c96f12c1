// The button of every screen: an image with an optional caption, a press effect and a callback.
#pragma once

#include "MenuItem.h"

#include <cstdint>

namespace eng {
class Label;
}

class MenuItemSpritePro : public eng::MenuItemSprite {
  public:
    // Press effects, combined in effectFlags.
    static constexpr int kEffectDarken = 1;
    static constexpr int kEffectGrow = 2;
    static constexpr int kEffectSink = 4;
    // Tag of the grow/shrink scale action, so a new press can find and stop a running one.
    static constexpr int kGrowActionTag = static_cast<int>(0xC0C05002u);
    static constexpr eng::Color3B kPressedColor{150, 150, 150};

    static MenuItemSpritePro* create(eng::Node* image);
    static MenuItemSpritePro* create(eng::Node* image, const Callback& callback);
    ~MenuItemSpritePro() override;

    bool initFromNormalSprite(eng::Node* image, const Callback& callback);

    // Colour and opacity live on the normal image.
    void setOpacity(uint8_t opacity) override;
    void setColor(const eng::Color3B& color) override;
    uint8_t getOpacity() const override;
    const eng::Color3B& getColor() const override;

    void selected() override;
    void unselected() override;

    // Replaces the caption; a caption wider than the image (less 32 points) is shrunk to fit.
    void setLabel(eng::Label* label);
    eng::Label* getLabel() const { return label; }
    // Replaces the effect node; it is centred on the image and tinted along with it.
    void setParticle(eng::Node* node);
    eng::Node* getParticle() const { return particle; }

    float baseScale = 1.0f;
    float pressedY = 0.0f;
    int effectFlags = kEffectDarken;
    eng::Label* label = nullptr;
    eng::Node* particle = nullptr;
    eng::Color3B normalColor;

  protected:
    MenuItemSpritePro() = default;
    friend class eng::Node; // for createInitialised
};
