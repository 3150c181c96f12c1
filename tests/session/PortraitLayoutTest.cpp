// The portrait table through the layout interface: the same positions and drops as the table's own
// layout, squeezed columns 22 apart, and the pile under a point.
#include "PortraitLayout.h"
#include "TableBuilder.h"

#include <gtest/gtest.h>

namespace {
constexpr float kW = 640, kH = 1136, kCardW = 72, kCardH = 100;

// Built on the first call and shared by the tests after it; being const, it carries no state from
// one test to the next.
const PortraitLayout& portrait() {
    static const PortraitLayout layout(TableLayout(kW, kH, kCardW, kCardH));
    return layout;
}

// Zero for each column means no row is closed up.
constexpr ColumnSqueeze kSpread{};
} // namespace

TEST(PortraitLayout, PlacesEveryCardAndSlotAsTheTableLayoutDoes) {
    const PortraitLayout& p = portrait();
    const TableLayout& t = p.layout();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.foundationSlotPosition(i), t.foundationSlotPosition(i));
        EXPECT_EQ(p.cellSlotPosition(i), t.cellSlotPosition(i));
    }
    // Nineteen is the longest a column can get: seven dealt cards ending in a king, then twelve
    // more down to the ace.
    for (int c = 0; c < 8; ++c)
        for (int r = 0; r < 19; ++r)
            EXPECT_EQ(p.cardPosition(c, r, {19, 0}), t.laidPosition(c, r)) << c << "," << r;
    EXPECT_EQ(p.columnSlotPosition(5), t.laidPosition(5, 0));
    EXPECT_EQ(p.dealStart(), (LayoutPoint{320, -50}));
    EXPECT_FLOAT_EQ(p.windowWidth(), kW);
    EXPECT_FLOAT_EQ(p.cardHeight(), kCardH);
}

TEST(PortraitLayout, SqueezedRowsLie22ApartAndTheRunBelow50) {
    const PortraitLayout& p = portrait();
    const ColumnFan fan{7, 4};
    const float top = p.cardPosition(2, 0, fan).y;
    // Four squeezed steps come first, 4 x 22 = 88, so row 4 opens the run at 88; then two open
    // steps of 50 give 138 and 188. Distances are top minus y because y grows upwards.
    const float expected[] = {0, 22, 44, 66, 88, 138, 188};
    for (int r = 0; r < 7; ++r)
        EXPECT_FLOAT_EQ(top - p.cardPosition(2, r, fan).y, expected[r]) << r;
}

TEST(PortraitLayout, ATapOnACoveredCardSqueezesDownToTheRunAndASecondSpreads) {
    TableState t;
    t.columns[3] = cards({"Kd", "5s", "Js", "9h", "8c", "7d"}); // the run: 9h 8c 7d
    ColumnSqueeze squeeze{};
    // The jack does not take the 9h, so the run starts at row 3 and three steps above it close up.
    squeeze[3] = TableGeometry::squeezeAfterTap(t, squeeze, 3, 1);
    EXPECT_EQ(squeeze[3], 3) << "rows 1 to 3 close up, so the covered cards show 22 each";
    // As the table always did: covered rows 22 apart, the run 50.
    const ColumnFan fan = TableGeometry::fanOf(t, squeeze, 3);
    const float top = portrait().cardPosition(3, 0, fan).y;
    EXPECT_FLOAT_EQ(top - portrait().cardPosition(3, 3, fan).y, 66);
    // Three squeezed steps and two open ones: 66 + 2 x 50.
    EXPECT_FLOAT_EQ(top - portrait().cardPosition(3, 5, fan).y, 166);
    EXPECT_EQ(TableGeometry::squeezeAfterTap(t, squeeze, 3, 4), 3) << "a movable card does nothing";
    // The result is not stored back, so these calls still start from a squeeze of 3. The same tap
    // on row 0 gives 0 here and 3 from the spread column below: the current squeeze decides.
    EXPECT_EQ(TableGeometry::squeezeAfterTap(t, squeeze, 3, 0), 0) << "the next tap spreads";
    EXPECT_EQ(TableGeometry::squeezeAfterTap(t, kSpread, 3, 0), 3);
    EXPECT_EQ(TableGeometry::squeezeAfterTap(t, kSpread, 9, 0), 0) << "no such column";
}

TEST(PortraitLayout, DropsAndTapsFindTheSamePilesAsTheTableLayout) {
    const PortraitLayout& p = portrait();
    TableState t;
    t.columns[2] = cards({"9h"});
    t.columns[3] = cards({"9d"});
    t.columns[5] = cards({"8c"});
    const int code = card("8c");
    LayoutPoint at = p.layout().laidPosition(3, 1);
    // Shifted towards column 2, whose 9h would take the 8c as well, so closeness has to settle it.
    at.x -= 20;
    EXPECT_EQ(p.chooseDrop(t, kSpread, code, 1, p.cardRect(at)).to, (PileRef{PileRef::Column, 3}));
    EXPECT_EQ(p.chooseDrop(t, kSpread, code, 1, p.cardRect(p.cellSlotPosition(2))).to,
              (PileRef{PileRef::Cell, 2}));

    // On a covered card's strip: that card; on the felt below the column: nothing.
    t.columns[0] = cards({"Kd", "Qs", "Jh"});
    // Spread rows lie 50 apart: 10 down is still on row 1's strip, while 60 down is 10 into row 2,
    // which covers the rest of row 1.
    const LayoutPoint second = p.cardPosition(t, kSpread, 0, 1);
    EXPECT_EQ(p.hitTest(t, kSpread, {second.x + 30, second.y - 10}), (LayoutHit{{PileRef::Column, 0}, 1}));
    EXPECT_EQ(p.hitTest(t, kSpread, {second.x + 30, second.y - 60}), (LayoutHit{{PileRef::Column, 0}, 2}));
    EXPECT_EQ(p.hitTest(t, kSpread, {second.x + 30, 300}), LayoutHit{});
}
