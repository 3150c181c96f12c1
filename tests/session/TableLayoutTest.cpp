// Slot and card positions of the table and the choice of the pile a dropped card goes to.
#include "TableLayout.h"
#include "TableBuilder.h"

#include <gtest/gtest.h>

namespace {
constexpr float kW = 640, kH = 1136, kCardW = 72, kCardH = 100;

const TableLayout& layout() {
    // Built on the first call and then shared; the tests only read it.
    static const TableLayout table(kW, kH, kCardW, kCardH);
    return table;
}

// The bounding box of a card whose top-left corner is at p, scaled as a carried card is.
LayoutRect carried(const LayoutPoint& p, float scale = 1.2f) {
    // The card grows about its centre, and y points up, so the corner moves down to the bottom
    // left. At the default scale a 72 by 100 card becomes 86.4 by 120, reaching 7.2 further to
    // each side and 10 further above and below.
    const float w = kCardW * scale, h = kCardH * scale;
    const float cx = p.x + kCardW * 0.5f, cy = p.y - kCardH * 0.5f;
    return {cx - w * 0.5f, cy - h * 0.5f, w, h};
}

// Turns the top-left corner of a card at rest into a rectangle measured from its bottom left, as
// LayoutRect expects.
LayoutRect shown(const LayoutPoint& p) {
    return {p.x, p.y - kCardH, kCardW, kCardH};
}

// Gives the rectangle of the last card of each column. An empty column stays without a value,
// which tells it apart from a card at some position.
std::array<std::optional<LayoutRect>, 8> topsOf(const TableState& t) {
    std::array<std::optional<LayoutRect>, 8> tops;
    for (int c = 0; c < 8; ++c)
        if (!t.columns[c].empty())
            tops[c] = shown(layout().laidPosition(c, static_cast<int>(t.columns[c].size()) - 1));
    return tops;
}
} // namespace

TEST(TableLayout, SlotsAndColumnsFollowTheWindow) {
    const TableLayout& l = layout();
    EXPECT_FLOAT_EQ(l.tableTop(), kH);
    EXPECT_FLOAT_EQ(l.columnsTop(), kH - 196);
    EXPECT_EQ(l.foundationOrigin(), (LayoutPoint{14, kH - 6}));
    EXPECT_EQ(l.cellOrigin(), (LayoutPoint{330, kH - 6}));
    EXPECT_FLOAT_EQ(l.foundationSlotPosition(3).x, 14 + 3 * 73.6f);
    EXPECT_FLOAT_EQ(l.cellSlotPosition(2).x, 330 + 2 * 73.6f);
    EXPECT_FLOAT_EQ(l.cellSlotPosition(2).y, kH - 6);
    EXPECT_FLOAT_EQ(l.columnCentreX(0), 40);
    EXPECT_FLOAT_EQ(l.columnCentreX(7), 600);
    // Columns are 80 apart and columnsTop() is the centre line of the first card, so half a card
    // is taken off x and added to y: 40 - 36 = 4. Each further row lies 50 lower.
    EXPECT_EQ(l.laidPosition(0, 0), (LayoutPoint{4, kH - 196 + 50}));
    EXPECT_EQ(l.laidPosition(7, 3), (LayoutPoint{564, kH - 196 - 150 + 50}));
    // A card of another size keeps the same centre: 200 less half of 86.4, and 60 up instead of
    // 50.
    EXPECT_EQ(l.laidPosition(2, 1, 86.4f, 120), (LayoutPoint{200 - 43.2f, kH - 196 - 50 + 60}));
    EXPECT_EQ(l.emptyColumnTarget(1, kCardW, kCardH), (LayoutRect{84, kH - 196 - 50, 72, 100}));
    EXPECT_EQ(TableLayout::slotTarget({14, kH - 6}, kCardH), (LayoutRect{14, kH - 106, 72, 100}));
}

TEST(TableLayout, RectanglesMeetAtTheirEdgesAndUnite) {
    const LayoutRect a{0, 0, 10, 10};
    EXPECT_TRUE(a.intersects({10, 10, 5, 5})) << "touching corners";
    EXPECT_FALSE(a.intersects({10.5f, 0, 5, 5}));
    // This box ends at y = -1, one below the other's edge; touching would count as meeting, a gap
    // does not.
    EXPECT_FALSE(a.intersects({0, -6, 5, 5}));
    EXPECT_EQ(a.unionWith({5, -5, 10, 10}), (LayoutRect{0, -5, 15, 15}));
}

TEST(TableLayout, DropPrefersTheClosestFittingColumn) {
    TableState t;
    t.columns[2] = cards({"9h"});
    t.columns[3] = cards({"9d"});
    t.columns[5] = cards({"8c"});
    const int code = t.columns[5].back();
    // Between columns 2 and 3, nearer 3.
    LayoutPoint p = layout().laidPosition(3, 1);
    // The carried card is now 20 from column 3 and 60 from column 2. At 86.4 wide it overlaps both
    // red nines, and either would take the black eight, so only the closeness decides.
    p.x -= 20;
    const DropChoice drop = layout().chooseDrop(t, code, 1, carried(p), kCardW, kCardH, topsOf(t));
    EXPECT_EQ(drop.to, (PileRef{PileRef::Column, 3}));
    EXPECT_FALSE(drop.overLimit);

    // A column whose top card is not shown is skipped.
    auto tops = topsOf(t);
    tops[3].reset();
    EXPECT_EQ(layout().chooseDrop(t, code, 1, carried(p), kCardW, kCardH, tops).to,
              (PileRef{PileRef::Column, 2}));
}

TEST(TableLayout, DropOnAnEmptyColumnOverTheLimitOnlySaysSo) {
    TableState t;
    t.freeCells = {card("2c"), card("3c"), card("4c"), card("5c")};
    t.columns[0] = cards({"Kd", "Qs", "Jh"});
    // Column 4 stays the only empty one, and no card on top of another column can take a queen.
    for (int c = 1; c < 8; ++c)
        if (c != 4) t.columns[c] = cards({c % 2 ? "6d" : "7d"});
    const int code = card("Qs");
    const LayoutRect over = carried(layout().laidPosition(4, 0));
    const DropChoice drop = layout().chooseDrop(t, code, 2, over, kCardW, kCardH, topsOf(t));
    EXPECT_TRUE(drop.overLimit) << "one card at a time: no free cell, no other empty column";
    EXPECT_FALSE(drop.to.valid());

    // One free cell raises the limit from one card to two, just enough for the queen and jack, so
    // the same drop is now accepted.
    t.freeCells[1] = kNoCard;
    const DropChoice fits = layout().chooseDrop(t, code, 2, over, kCardW, kCardH, topsOf(t));
    EXPECT_EQ(fits.to, (PileRef{PileRef::Column, 4}));
}

TEST(TableLayout, OneCardGoesToAFoundationThenAFreeCellWhereItIsDropped) {
    TableState t;
    t.columns[0] = cards({"Kd", "As"});
    const int ace = card("As");
    const auto tops = topsOf(t);
    struct Case {
        LayoutPoint at;
        int count;
        PileRef expected;
    };
    // The last point puts the carried card between y = 390 and 510, far below the empty columns,
    // whose targets start at y = 890.
    const Case cases[] = {
        {layout().foundationSlotPosition(1), 1, {PileRef::Foundation, 1}},
        {layout().cellSlotPosition(2), 1, {PileRef::Cell, 2}},
        {layout().cellSlotPosition(2), 2, {}},     // runs never go to cells
        {{layout().columnCentreX(4), 500}, 1, {}}, // over nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout().chooseDrop(t, ace, c.count, carried(c.at), kCardW, kCardH, tops).to, c.expected)
            << c.at.x << "," << c.at.y << " x" << c.count;

    // With every cell taken, the drop that reached cell 2 above finds no pile.
    t.freeCells = {card("2c"), card("3c"), card("4c"), card("5c")};
    EXPECT_FALSE(layout()
                     .chooseDrop(t, ace, 1, carried(layout().cellSlotPosition(2)), kCardW, kCardH, tops)
                     .to.valid())
        << "no free cell left";
}
