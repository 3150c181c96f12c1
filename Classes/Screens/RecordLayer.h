// The records browser: the won games, newest first, a page at a time, with each game's bests; a row
// offers to replay its game.
#pragma once

#include "ButtonKeys.h"
#include "EventListener.h"
#include "Layer.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {
class Touch;
}
class MenuItemSpritePro;

class RecordLayer : public eng::Layer {
  public:
    static constexpr int kZOrder = 901; // in the running scene
    static constexpr float kRowStep = 80.0f;

    static RecordLayer* create();
    ~RecordLayer() override;

    bool init() override;
    void nextPage();
    void prePage();
    // The mouse wheel turns the pages the way the buttons do, and only where a button is shown.
    void onWheel(float steps);
    void checkButtonsAndRecordNode();
    void codeCB(eng::Ref* sender);
    void bottomMenuCB(const std::string& choice);
    void backCB(eng::Ref* sender);
    bool onTouchBegan(eng::Touch* touch);
    void onKeyReleased(eng::KeyCode key);

    int selectedCode = 0;
    int pageSize = 6;
    int pageHigh = -1;
    int pageLow = -1;
    std::vector<int> pageCodes;
    MenuItemSpritePro* preItem = nullptr;
    MenuItemSpritePro* nextItem = nullptr;
    eng::Node* rowsNode = nullptr;
    // Deals the game of Global's current code, which a replay has just set.
    std::function<void()> deal;
    // The arrows frame a button, Enter takes it.
    ButtonKeys buttonKeys;

  protected:
    RecordLayer();
    friend class eng::Node; // for createInitialised

  private:
    void fillPageCodes();
};
