// The card sprites of the table and how they react to deals, moves and undos: flights, landings with
// their chime and sparkles, the slides of a squeezed column. Where cards go is the controller's.
#pragma once

#include "GameCodes.h"
#include "TableController.h"
#include "TableMove.h"
#include "TableState.h"

#include "Ref.h"
#include "Sprite.h"
#include "Types.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Node;
} // namespace eng
class CardView {
  public:
    // The tag of every card's flight, so a new one replaces it.
    static constexpr int kFlightActionTag = 1001;
    // At the normal pace: a card's flight, and a dealt card's flight and the step between two of them.
    static constexpr float kFlightSeconds = 0.2f;
    static constexpr float kDealFlight = 0.4f;
    static constexpr float kDealStep = 0.02f;

    // `random`: the draws of the sparkles (read at each draw, so it may be set later).
    CardView(const TableController& table, const GameCodes::RandomSource& random)
        : table_(table), random_(random) {}

    // The layers the cards and the sparkles are on, the window size, and what a card's landing on a
    // foundation tells the table (before its sparkles).
    void attach(eng::Node* cardLayer, eng::Node* effectLayer, const eng::Size& winSize,
                std::function<void()> landedHome);
    eng::Node* layer() const { return cardLayer_; }
    // The size of a card as laid out.
    eng::Size cardSize() const { return {table_.geometry().cardWidth(), table_.geometry().cardHeight()}; }
    // A draw of the effects' random source, low..high inclusive.
    int effectInt(int low, int high) const;

    // A card sprite as every pile shows it: its picture, anchor top-left, tag = code.
    static eng::Sprite* createCardSprite(int code);
    // A card sprite's name holds the place it is flying to, written for those who read it by name.
    static void setNodeItsTarPos(eng::Node* node, const eng::Vec2& point);
    static eng::Vec2 getNodeItsTarPos(eng::Node* node);
    // The card's sprite on the table, or null.
    eng::Sprite* findCardSp(int code) const;
    std::vector<eng::Sprite*> getAvailEffectSp(const std::string& name, int n) const;

    // The columns' sprites flying in from below the window, one after another.
    void dealColumns();
    // Sprites of every card of the piles at their places, without animation.
    void layOutCards();
    // Every card sprite leaves the table (the wipe before a new deal).
    void clear();

    // Picked-up cards grow a little and come to the front.
    void lift(const std::vector<int>& codes);
    // The cards of an outcome go to their places.
    void show(const std::vector<CardFlight>& flights);
    // `delay`: seconds before it sets off, already paced.
    void flyCard(eng::Node* card, const eng::Vec2& to, bool scaleBack, float delay = 0);
    // End of every card flight: drawing order back, and for a foundation landing the chime and sparkles.
    void zOrderZeroCB(eng::Node* card);
    void effecOverCB(eng::Node* sprite);
    void sparkleBurst(eng::Node* card);

    // The card lying on top under a point (cards with a running action are skipped), or null.
    eng::Sprite* cardUnderPoint(const eng::Vec2& point) const;

  private:
    static constexpr size_t kCodes = 64;
    void add(eng::Sprite* card);

    const TableController& table_;
    const GameCodes::RandomSource& random_;
    std::function<void()> landedHome_;
    eng::Node* cardLayer_ = nullptr;
    eng::Node* effectLayer_ = nullptr;
    eng::Size winSize_;
    // By card code; kept alive here so a sprite taken off the table by others is never read freed.
    std::array<eng::RefPtr<eng::Sprite>, kCodes> byCode_;
    // Cards flying to a foundation: they chime and sparkle when they land.
    std::array<bool, kCodes> homing_{};
};
