// The full-screen text panel of the help and scoring texts: a title, a scrolling text and Cancel.
#pragma once

#include "EventListener.h"
#include "Layer.h"

#include <functional>
#include <string>

namespace eng {
class Touch;
}
class ScrollContentLayer;

class TextLayer : public eng::Layer {
  public:
    static constexpr int kZOrder = 902;          // where openers add the panel
    static constexpr float kTopBand = 140.0f;    // above the viewport: the title
    static constexpr float kBottomBand = 180.0f; // below it: the Cancel button
    static constexpr float kMargin = 24.0f;      // left and right of the text

    // Shows (true) or hides (false) the banner: shown while the panel is open.
    using BannerSwitch = std::function<void(bool show)>;

    // Builds the panel. The opener then calls init(), adds it with z-order kZOrder and releases it:
    //   TextLayer* panel = new TextLayer(body, title, cancelText, banner);
    //   panel->init();
    //   parent->addChild(panel, TextLayer::kZOrder);
    //   panel->release();
    // An empty title leaves the title out; cancelText captions the button that closes the panel.
    TextLayer(const std::string& content, const std::string& title, const std::string& cancelText,
              BannerSwitch banner);
    ~TextLayer() override;

    bool init() override;
    void backCB(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch);
    void onKeyReleased(eng::KeyCode key);

    ScrollContentLayer* getScrollLayer() const { return scroll_; }

  private:
    ScrollContentLayer* scroll_ = nullptr;
    BannerSwitch banner_;
};
