// The portrait table's positions through the layout interface.
#include "PortraitLayout.h"

#include <algorithm>

// Places cards by the phone table's fixed row steps and hands the drop rule to layout_ with the
// top cards' rectangles. Squeezed rows are counted first: row 6 with four squeezed rows lies 4 x
// 22 + 2 x 50 = 188 below row 0.
LayoutPoint PortraitLayout::cardPosition(int column, int row, const ColumnFan& fan) const {
    LayoutPoint p = layout_.laidPosition(column, 0);
    const int squeezed = std::clamp(fan.squeezedRows, 0, std::max(0, row));
    p.y -= static_cast<float>(squeezed) * TableLayout::kSqueezedRowStep +
           static_cast<float>(std::max(0, row - squeezed)) * TableLayout::kRowStep;
    return p;
}

LayoutPoint PortraitLayout::dealStart() const {
    return {layout_.windowWidth() * 0.5f, -layout_.cardHeight() * 0.5f};
}

DropChoice PortraitLayout::chooseDrop(const TableState& state, const ColumnSqueeze& squeeze, int code,
                                      int count, const LayoutRect& card) const {
    // An empty column stays without a rectangle, which tells it apart from one with a top card.
    std::array<std::optional<LayoutRect>, 8> tops;
    for (int c = 0; c < 8; ++c)
        if (!state.columns[c].empty())
            tops[c] =
                cardRect(cardPosition(state, squeeze, c, static_cast<int>(state.columns[c].size()) - 1));
    return layout_.chooseDrop(state, code, count, card, layout_.cardWidth(), layout_.cardHeight(), tops);
}
