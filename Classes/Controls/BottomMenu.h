// The action sheet: full-width rows sliding up over a darkening veil; reports the picked row's text.
#pragma once

#include "EventListener.h"
#include "Layer.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace eng {
class DrawNode;
class LayerColor;
class Label;
class Touch;
} // namespace eng

class MenuAdvance;
class MenuItemSpritePro;

class BottomMenu : public eng::Layer {
  public:
    // Item texts of the form first + marker + second.
    // Sound switch: shows first while effects are on, second while muted; stays open.
    static constexpr const char kCheckboxMarker[] = "<checkbox>";
    // Confirm row: the first tap shows second, the next one closes and reports second.
    static constexpr const char kPressAgainMarker[] = "<pressagain>";

    static constexpr int kZOrder = 101; // where openers add the sheet
    static constexpr float kRowHeight = 90.0f;
    static constexpr float kTitleHeight = 60.0f;
    static constexpr float kSlideTime = 0.3f;
    static constexpr float kVeilInTime = 0.4f;
    static constexpr float kVeilOutTime = 0.2f;
    static constexpr uint8_t kVeilAlpha = 200;

    using Callback = std::function<void(std::string)>;
    // The sound switch's state as the sheet opens (true: off), and whom it tells of each tap (with the
    // new state).
    struct SoundSwitch {
        bool muted = false;
        std::function<void(bool muted)> switched;
    };

    // Builds the sheet and starts its entrance. The opener adds it with z-order kZOrder and releases it.
    // cancelText and titleText may be empty (no such row); callback may be empty. sound serves a row
    // with the sound switch marker.
    BottomMenu(const std::vector<std::string>& items, const std::string& cancelText,
               const std::string& titleText, Callback callback, SoundSwitch sound);
    BottomMenu(const std::vector<std::string>& items, const std::string& cancelText,
               const std::string& titleText, Callback callback)
        : BottomMenu(items, cancelText, titleText, std::move(callback), SoundSwitch{}) {}
    ~BottomMenu() override;

    // How long the sheet takes to slide away once a row is chosen (0: it reports in the next frame).
    void setExitTime(float seconds) { exitTime_ = seconds; }
    // Closes the sheet; a sender's name becomes the report.
    void btnCB(eng::Ref* sender);
    void exitCB(eng::Ref* sender);
    void soundCB(eng::Ref* sender);
    // End of the exit slide: reports chosenText (when set) and removes the sheet.
    void overCB();

    bool onTouchBegan(eng::Touch* touch);
    // Up and Down (and Tab) move a frame over the rows, shown from the first such key; Enter or Space,
    // when let go, chooses the framed row as a tap does (on release, so the key's end does not reach
    // what the choice opens).
    void onKeyPressed(eng::KeyCode key);
    void onKeyReleased(eng::KeyCode key);
    // The row the keys point at, top row 0; -1 before any key.
    int keyRow() const { return keyRow_; }

    MenuAdvance* getMenu() const { return menu_; }

    Callback callback;
    SoundSwitch sound;
    float centreX = 0;
    float sheetHeight = 20;
    std::string chosenText;
    eng::LayerColor* dimLayer = nullptr;

  private:
    static constexpr int kEnterActionTag = 0xB07;
    eng::Label* makeCaption(const std::string& text) const;
    void frameKeyRow();
    MenuAdvance* menu_ = nullptr;
    std::vector<MenuItemSpritePro*> rows_; // top to bottom
    int keyRow_ = -1;
    float exitTime_ = kSlideTime;
    eng::DrawNode* keyFrame_ = nullptr;
};
