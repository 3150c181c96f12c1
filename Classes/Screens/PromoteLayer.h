// The cross-promotion screen: a modal that advertises the sibling solitaire app after a win, with a
// decline button and a download button that opens the app's store page.
#pragma once

#include "EventListener.h"
#include "Layer.h"

namespace eng {
class Touch;
}

class PromoteLayer : public eng::Layer {
  public:
    static constexpr int kZOrder = 9999;
    static constexpr const char* kShowedTimesKey = "PromoteShowedTimes_Tressel";
    static constexpr int kDownloaded = 999; // stored once the player followed the link
    static constexpr const char* kLinkFormat = "market://details?id=%s";

    // Opens the screen on the running scene; does nothing without one.
    static void show();

    PromoteLayer();
    ~PromoteLayer() override;

    bool init() override;
    bool onTouchBegan(eng::Touch* touch);
    void onKeyReleased(eng::KeyCode key);

    void downloadCB();
    void noThankCB();
    void backCB();

    eng::Node* contentNode = nullptr; // owned by the scene graph
};
