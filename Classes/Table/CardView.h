// The card sprites of the table and how they react to deals, moves and undos: flights, landings with
// their chime and sparkles, squeezing a column. The piles themselves are the table's.
#pragma once

#include "TableState.h"

#include "Types.h"

#include <string>
#include <vector>

namespace eng {
class Node;
class Sprite;
} // namespace eng
class HelloWorld;

class CardView {
  public:
    explicit CardView(HelloWorld& table) : table_(table) {}

    // A card sprite as every pile shows it: its picture, anchor top-left, tag = code.
    static eng::Sprite* createCardSprite(int code);
    // A card sprite's name holds the place it is flying to, so it is known before it lands.
    static void setNodeItsTarPos(eng::Node* node, const eng::Vec2& point);
    static eng::Vec2 getNodeItsTarPos(eng::Node* node);
    eng::Sprite* findCardSp(int code) const;
    std::vector<eng::Sprite*> getAvailEffectSp(const std::string& name, int n) const;

    // The columns' sprites flying in from below the window, one after another.
    void dealColumns();
    // Sprites of every card of the piles at their places, without animation.
    void layOutCards();

    // Where the carried cards land when moved to the pile; read before the piles change.
    eng::Vec2 landingPositionFor(const PileRef& to) const;
    // A move of the carried cards was carried out: they will land at landing.
    void onMove(const PileRef& to, const eng::Vec2& landing);
    // Flies every carried card to landingPosition (50 lower for each next card) and empties selection.
    void moveAndFreeSelCards();
    // Where the first card of the undo goes; read before the piles change.
    eng::Vec2 undoBase(const UndoPlan& plan) const;
    // The cards of a carried-out undo fly home from base down.
    void onUndo(const UndoPlan& done, eng::Vec2 base);

    void flyCard(eng::Node* card, const eng::Vec2& to, bool scaleBack);
    // End of every card flight: drawing order back, and for a foundation landing the chime and sparkles.
    void zOrderZeroCB(eng::Node* card);
    void effecOverCB(eng::Node* sprite);
    void sparkleBurst(eng::Node* card);

    // The card lying on top under a point (cards with a running action are skipped), or null.
    eng::Sprite* cardUnderPoint(const eng::Vec2& point) const;
    // Squeezes a column's covered cards together, or spreads them again.
    void squeezeOrSpreadColumn(int column, int row);

    eng::Vec2 landingPosition;

  private:
    HelloWorld& table_;
};
