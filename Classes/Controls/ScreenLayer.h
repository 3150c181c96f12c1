// The paged view: a strip of pages clipped to a window, swiped one or two pages at a time and snapped
// to whole pages; optionally vertical, endless, locked against swiping, or driven by code. The mouse
// wheel turns a page per notch.
#pragma once

#include "Layer.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace eng {
class Touch;
}
class ScrollNode;

class ScreenLayer : public eng::Layer {
  public:
    static constexpr float kSnapSeconds = 0.15f;
    static constexpr float kSnapEaseRate = 0.75f;
    static constexpr float kMinStepSquared = 16.0f; // move steps this short are ignored

    // Null when the page list is missing or empty.
    static ScreenLayer* create(const std::vector<eng::Node*>* pages, const eng::Size& viewSize);
    ~ScreenLayer() override;

    bool initWithNodes(const std::vector<eng::Node*>* pages, const eng::Size& viewSize);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(eng::Touch* touch);
    void onTouchMoved(eng::Touch* touch);
    void onTouchEnded(eng::Touch* touch);
    void onTouchCancelled(eng::Touch* touch);
    // Over the view and not locked: towards the player the next page, away the previous one (held
    // at the ends unless looping). True when the turn was over the view.
    bool onWheel(const eng::Vec2& location, float steps);

    // Jumps to the page at once (clamped above to the last page only).
    void setPage(int page);
    void gotoNextPage();
    void gotoPreviousPage();
    // curPage reduced into 0..count - 1.
    int getCurIndex() const;
    int getPage() const { return getCurIndex(); }
    // Puts the three pages on each side of the current one next to it (loop mode).
    void loopRearrange();
    void moveEnd();

    eng::Size viewSize;
    float pageWidth = 0;
    eng::Size winSize;
    ScrollNode* container = nullptr;
    bool vertical = false;
    bool loop = false;
    int16_t pageCount = 10;
    int16_t curPage = 0;
    std::vector<eng::Node*> pages;         // each retained for the layer's life
    std::function<void()> moveEndCallback; // after every animated page move
    eng::Touch* trackedTouch = nullptr;
    bool dragged = false;
    bool touchLocked = false;

  protected:
    ScreenLayer();
    friend class eng::Node; // for createInitialised

  private:
    bool shownAt(const eng::Vec2& p) const; // visible, and p inside the view
    float axis() const;                     // the container's coordinate along the strip
    eng::Vec2 along(float v) const;         // a point on the strip's axis
    void snapTo(float target);
    void logPages() const;
};
