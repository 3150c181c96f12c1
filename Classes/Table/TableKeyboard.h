// Keyboard play on the card table: keys move a focus ring over the piles, pick cards up and put them
// down through the same move path as touch, and open the sheets by their shortcuts.
#pragma once

#include "CardView.h"
#include "EscapeWatch.h"
#include "KeyboardFocus.h"
#include "TableController.h"
#include "TableInput.h"
#include "TableLayout.h"

#include "EventListener.h"

#include <functional>
#include <optional>

namespace eng {
class DrawNode;
class Node;
} // namespace eng

class TableKeyboard {
  public:
    // A move the hint shows: `count` cards headed by `code` from a pile, and where they go.
    struct HintedMove {
        PileRef from;
        int code = kNoCard;
        int count = 0;
        PileRef to;
        bool operator==(const HintedMove&) const = default;
    };

    // The ring is drawn this far outside the cards it surrounds, with lines this thick (thicker in a
    // window too small for them to show three pixels).
    static constexpr float kRingMargin = 5.0f;
    static constexpr float kRingWidth = 4.0f;

    // What the table does for the keys.
    struct Actions {
        std::function<bool(const PlayInput&)> play;
        std::function<void(const TableOutcome&)> show;
        // F1 and F2 (or Ctrl+N).
        std::function<void()> help;
        std::function<void()> game;
        // True for a node of the running scene that is a screen of its own over the table.
        std::function<bool(const eng::Node* node)> covers;
        // Ctrl+Q: saves and quits.
        std::function<void()> quit;
        // The move the solver's hint shows now, if any.
        std::function<std::optional<HintedMove>()> hinted;
        // A key where the won table says to tap to continue.
        std::function<void()> continueWin;
    };

    TableKeyboard(TableController& table, CardView& cards, const TableInput& input)
        : table_(table), cards_(cards), input_(input) {}

    // On in the desktop program; off (the default) the keys do nothing here, as on the phone.
    static void setEnabled(bool on);
    static bool enabled();

    // The ring node at the current end of the host's children (above the cards laid so far), and the
    // listener that notices every press.
    void build(eng::Node* host, Actions actions);
    // Arrows, Tab, Space, Enter, the pile keys and the shortcuts; true when the key was used.
    bool onKeyPressed(eng::KeyCode key);
    // The pile a fast key names: 1 to 8 the columns, A to D the free cells, H the foundations (index
    // -1: whichever takes the card). None for any other key.
    static PileRef pileOfKey(eng::KeyCode key);
    // The back key puts held cards back and is used up doing it; undo first puts them back and goes on.
    // With the desktop's conventions, Escape over a cover is used up by the cover, and Ctrl+Q saves
    // and quits.
    bool onKeyReleased(eng::KeyCode key);
    // A touch or click anywhere: the ring hides and held cards go back, the pointer takes over.
    void onPress();
    // Once a frame: follows the piles and redraws the ring only when what it shows changed.
    void refresh();

    const KeyboardFocus& focus() const { return focus_; }
    bool ringShown() const { return shownRect_.has_value(); }
    // Where the ring is drawn (table coordinates, the cards' outline before the margin), if shown.
    std::optional<LayoutRect> ringRect() const { return shownRect_; }
    eng::DrawNode* ring() const { return ring_; }

  private:
    // Keys act on the table only when nothing covers it, a game is in play and no finger holds cards.
    bool covered() const;
    bool playable() const;
    void pick(const KeyboardFocus::Press& press);
    // A pile key: picks the pile's cards up, or sends the held ones there (their own pile: back).
    bool pileKey(const PileRef& pile);
    // A new hint: the ring goes to the cards it names, and Enter plays it.
    void followHint();
    bool playHint();
    void put(const PileRef& to);
    void putBack();
    // The outline of what the focus covers: the cards at their places, or the empty slot.
    LayoutRect focusedRect() const;
    // `scale`: window pixels per table unit, so the line stays crisp in a small window.
    void draw(const LayoutRect& rect, bool holding, float scale);

    TableController& table_;
    CardView& cards_;
    const TableInput& input_;
    eng::Node* host_ = nullptr;
    Actions actions_;
    KeyboardFocus focus_;
    bool active_ = false; // a key was used since the last press of the pointer
    eng::DrawNode* ring_ = nullptr;
    eng::Node* pressWatch_ = nullptr;
    EscapeWatch escapeWatch_{[this] { return covered(); }};
    std::optional<LayoutRect> shownRect_;
    bool shownHolding_ = false;
    float shownScale_ = 0;
    // The hint the ring went to, while it is on show; Enter plays it.
    std::optional<HintedMove> hint_;
    std::optional<HintedMove> seenHint_;
    // The letting go of a key used on its press (H sent cards home, not asked for a hint).
    eng::KeyCode usedRelease_ = eng::KeyCode::None;
};
