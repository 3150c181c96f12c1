// The desktop's statistics panel: for every kind of deal and in total, the games played and won, the win
// rate, the streaks and the best and average time and moves; Reset asks first, Cancel or Escape closes.
#pragma once

#include "EventListener.h"
#include "Layer.h"

#include <string>

namespace eng {
class Label;
class Touch;
} // namespace eng
class Statistics;

class StatisticsLayer : public eng::Layer {
  public:
    static constexpr int kZOrder = 902; // where the table adds the panel, with the text panels
    static constexpr int kRows = 10;
    static constexpr int kColumns = 6; // all games, then each kind

    // The panel over the statistics, which outlive it (Global's).
    static StatisticsLayer* create(Statistics* statistics);

    // Builds the panel; false when the base layer cannot be built.
    bool initWith(Statistics* statistics);
    // Shows the values again (after a reset).
    void refresh();
    // The text shown for a row (0 played ... 9 average moves) of a column (0 all, then each kind).
    std::string valueText(int row, int column) const;
    void resetCB(eng::Ref* sender);
    void resetBottomMenuCB(const std::string& text);
    void backCB(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch);
    void onKeyReleased(eng::KeyCode key);

  protected:
    StatisticsLayer() = default;
    friend class eng::Node; // for createInitialised

  private:
    Statistics* statistics_ = nullptr;
    eng::Label* values_[kRows][kColumns] = {};
};
