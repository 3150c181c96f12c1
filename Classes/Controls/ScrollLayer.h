// A vertical list of equally tall rows seen through a clipped window: drag, rubber band, glide, settle.
#pragma once

#include "Layer.h"
#include "Ref.h"

#include <functional>
#include <vector>

namespace eng {
class Touch;
}
class ScrollNode;

class ScrollLayer : public eng::Layer {
  public:
    static constexpr float kVelocityFactor = 24.0f; // glide distance per point of the last drag step
    static constexpr float kGlideSeconds = 1.2f;
    static constexpr int kGlideActionTag = 0x5C02;

    // Rows first at the top; viewSize is centred on the layer's origin. Null when initialisation fails.
    static ScrollLayer* create(const std::vector<eng::Node*>& items, const eng::Size& viewSize);
    ~ScrollLayer() override;

    bool initWithNodes(const std::vector<eng::Node*>& items, const eng::Size& viewSize);

    // Jumps the strip so that row `index` is at the top; an index outside the rows is ignored. Before
    // the layer is on the stage the position is kept and applied when it enters.
    void moveToIndex(int index);
    void moveToPosition(const eng::Vec2& point);
    eng::Vec2 getCurPosition() const;
    // Called after every glide.
    template <class T> void setMoveEndCallback(T* target, void (T::*selector)()) {
        moveEndCallback = [target, selector] { (target->*selector)(); };
    }
    void moveEnd();

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch);

    // Highest strip y: the last row at the bottom of the view (negative when the rows do not fill it).
    float topPosition() const;
    ScrollNode* getContainer() const { return container; }

    float itemHeight = 0;
    eng::Size viewSize;
    eng::Size winSize;
    eng::Vec2 savedPos;
    float velocity = 0;
    ScrollNode* container = nullptr; // a child once the layer has entered the stage
    std::vector<eng::RefPtr<eng::Node>> items;
    std::function<void()> moveEndCallback;

  protected:
    ScrollLayer();
    friend class eng::Node; // for createInitialised
};
