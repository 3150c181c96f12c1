// Where the table's slots and cards lie, in design units with the origin at the bottom left, and which
// pile a dropped card goes to.
#pragma once

#include "TableState.h"

#include <array>
#include <optional>

struct LayoutPoint {
    float x = 0, y = 0;
    bool operator==(const LayoutPoint&) const = default;
};

// origin is the bottom-left corner.
struct LayoutRect {
    float x = 0, y = 0, width = 0, height = 0;
    float maxX() const { return x + width; }
    float maxY() const { return y + height; }
    // Touching edges count as intersecting.
    bool intersects(const LayoutRect& other) const;
    LayoutRect unionWith(const LayoutRect& other) const;
    bool operator==(const LayoutRect&) const = default;
};

// Where a drop sends the carried cards. to.kind None: nowhere; overLimit: a column fits but the run is
// longer than the super-move allows.
struct DropChoice {
    PileRef to;
    bool overLimit = false;
};

class TableLayout {
  public:
    static constexpr float kSlotStep = 73.6f;        // between slots of the foundation and free-cell rows
    static constexpr float kRowStep = 50.0f;         // between cards of a column
    static constexpr float kSqueezedRowStep = 22.0f; // covered cards of a squeezed column
    static constexpr float kColumnsBelowTop = 196.0f;
    static constexpr float kSlotRectWidth = 72.0f; // drop-target size of an empty slot
    static constexpr float kSlotRectHeight = 100.0f;
    static constexpr float kSlotsBelowTop = 6.0f;
    static constexpr float kFoundationLeft = 14.0f;
    static constexpr float kCellLeft = 330.0f;

    TableLayout() = default;
    // A window of the given size; cards of the given size.
    TableLayout(float windowWidth, float windowHeight, float cardWidth, float cardHeight);

    float windowWidth() const { return width_; }
    float windowHeight() const { return height_; }
    float tableTop() const { return height_; }
    float columnsTop() const { return height_ - kColumnsBelowTop; }
    float cardWidth() const { return cardWidth_; }
    float cardHeight() const { return cardHeight_; }
    LayoutPoint foundationOrigin() const { return {kFoundationLeft, height_ - kSlotsBelowTop}; }
    LayoutPoint cellOrigin() const { return {kCellLeft, height_ - kSlotsBelowTop}; }

    float columnCentreX(int column) const;
    // Top-left corner of row `row` of a column, for cards of the measured size or of the given size.
    LayoutPoint laidPosition(int column, int row) const;
    LayoutPoint laidPosition(int column, int row, float cardWidth, float cardHeight) const;
    LayoutPoint foundationSlotPosition(int index) const;
    LayoutPoint cellSlotPosition(int index) const;
    // The drop-target rectangle of an empty column, and of a foundation or free-cell slot, for a card
    // of the given size.
    LayoutRect emptyColumnTarget(int column, float cardWidth, float cardHeight) const;
    static LayoutRect slotTarget(const LayoutPoint& slot, float cardHeight);

    // Where cards dropped with bounding box `card` go; cardWidth and cardHeight are the card's unscaled
    // size, which the empty targets are placed by. `columnTops` holds the bounding box of each
    // non-empty column's top card as shown (nullopt: not shown, the column is skipped). Columns come
    // first, the best fit among those that accept the card and meet the box; then, for one card,
    // foundations and then free cells likewise.
    DropChoice chooseDrop(const TableState& state, int code, int count, const LayoutRect& card,
                          float cardWidth, float cardHeight,
                          const std::array<std::optional<LayoutRect>, 8>& columnTops) const;

  private:
    float width_ = 0;
    float height_ = 0;
    float cardWidth_ = kSlotRectWidth;
    float cardHeight_ = kSlotRectHeight;
};
