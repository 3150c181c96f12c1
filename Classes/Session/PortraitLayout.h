// Today's portrait table (640 units wide, the phone's and a tall window's) seen through the layout
// interface the table places its cards by.
#pragma once

#include "TableGeometry.h"
#include "TableLayout.h"

class PortraitLayout final : public TableGeometry {
  public:
    PortraitLayout() = default;
    explicit PortraitLayout(const TableLayout& layout) : layout_(layout) {}

    const TableLayout& layout() const { return layout_; }

    float windowWidth() const override { return layout_.windowWidth(); }
    float windowHeight() const override { return layout_.windowHeight(); }
    float cardWidth() const override { return layout_.cardWidth(); }
    float cardHeight() const override { return layout_.cardHeight(); }
    LayoutPoint foundationSlotPosition(int index) const override {
        return layout_.foundationSlotPosition(index);
    }
    LayoutPoint cellSlotPosition(int index) const override { return layout_.cellSlotPosition(index); }
    // Rows 50 apart, the squeezed ones 22 below the row above, whatever the column's length.
    using TableGeometry::cardPosition;
    LayoutPoint cardPosition(int column, int row, const ColumnFan& fan) const override;
    // The top-left corner at the middle of the bottom edge, the card just below it.
    LayoutPoint dealStart() const override;
    // The portrait table's own drop rule (its fixed 72 x 100 targets), with the top cards where they lie.
    DropChoice chooseDrop(const TableState& state, const ColumnSqueeze& squeeze, int code, int count,
                          const LayoutRect& card) const override;

  private:
    TableLayout layout_;
};
