// The game-number entry: a small dialog with a numeric text box, OK and Cancel.
#pragma once

#include "EditBox.h"
#include "EventListener.h"
#include "Layer.h"

#include <functional>
#include <string>

namespace eng {
class Touch;
}

class InputLayer : public eng::Layer, public eng::EditBoxDelegate {
  public:
    static constexpr int kZOrder = 201; // where the game sheet adds the dialog
    static constexpr int kMaxChars = 6;
    static constexpr int kLowestCode = 1;
    static constexpr int kHighestCode = 1000000;
    static constexpr float kOpenKeyboardDelay = 0.2f;

    // Builds the dialog. The opener sets deal, adds it and drops this reference:
    //   InputLayer* entry = new InputLayer();
    //   entry->deal = ...;
    //   table->addChild(entry, InputLayer::kZOrder);
    //   entry->release();
    InputLayer();
    ~InputLayer() override;

    bool init() override;
    void confirmCB(eng::Ref* sender);
    void backCB(eng::Ref* sender);
    void openKeyboardSch(float dt);
    bool onTouchBegan(eng::Touch* touch);
    void onKeyReleased(eng::KeyCode key);

    void editBoxEditingDidBegin(eng::EditBox*) override {}
    void editBoxEditingDidEnd(eng::EditBox*) override {}
    void editBoxTextChanged(eng::EditBox*, const std::string&) override {}
    void editBoxReturn(eng::EditBox*) override {}

    // The entry read as a decimal number: leading blanks and one sign skipped, the digits that follow
    // taken, the rest ignored; no digits give 0. Values beyond the game range saturate, so they never
    // overflow and still read as out of range.
    static long long readNumber(const std::string& text);

    eng::EditBox* editBox = nullptr; // child
    // Deals the game of Global's current code, which a confirmed entry has just set.
    std::function<void()> deal;
};
