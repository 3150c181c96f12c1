// The landscape table at window sizes from 640 x 480 to 3840 x 2160: card sizes, columns that fit and stay
// readable, the pile under a point, drops, and the outlines of the keyboard ring and the hint.
#include "LandscapeLayout.h"
#include "TableBuilder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
struct Window {
    float width, height;
};

// Full screens, maximised windows (without panels and title bars), odd shapes and the smallest window.
constexpr Window kWindows[] = {
    {640, 480},   {800, 600},  {1024, 768},  {1280, 720},  {1280, 1005}, {1366, 705},  {1366, 768},
    {1440, 900},  {1600, 900}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {3440, 1440},
    {3840, 2160}, {1000, 640}, {2400, 600},  {1100, 1000}, {700, 1000},  {5120, 1440},
};

LandscapeLayout layoutFor(const Window& w) {
    return {w.width, w.height, LandscapeLayout::designScale(w.height)};
}

std::string name(const Window& w) {
    return std::to_string(static_cast<int>(w.width)) + "x" + std::to_string(static_cast<int>(w.height));
}

// A column of n distinct cards in column `column` (identity does not matter to the layout).
TableState withColumn(int column, int n) {
    TableState t;
    for (int i = 0; i < n; ++i)
        t.columns[column].push_back(makeCardCode(i / 13, i % 13));
    return t;
}

constexpr ColumnSqueeze kSpread{};
// Pixels: positions are whole pixels turned into units, so compare with a hair's room.
constexpr float kHair = 1e-3f;

void expectNear(const LayoutRect& a, const LayoutRect& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, kHair) << what;
    EXPECT_NEAR(a.y, b.y, kHair) << what;
    EXPECT_NEAR(a.width, b.width, kHair) << what;
    EXPECT_NEAR(a.height, b.height, kHair) << what;
}
} // namespace

TEST(LandscapeLayout, CardsAreAsLargeAsADesktopPlayerExpects) {
    struct Case {
        Window window;
        int atLeast;
    };
    const Case cases[] = {
        {{1920, 1080}, 140}, // full screen
        {{1366, 705}, 95},   // maximised under a panel and a title bar
        {{3840, 2160}, 280},
        {{1280, 1005}, 120},
    };
    for (const Case& c : cases) {
        const LandscapeLayout l = layoutFor(c.window);
        EXPECT_GE(l.cardPixelWidth(), c.atLeast) << name(c.window);
        // The card keeps the atlas's shape.
        EXPECT_NEAR(l.cardPixelHeight() / static_cast<float>(l.cardPixelWidth()), 100.0f / 72.0f, 1e-4f);
        EXPECT_NEAR(l.cardWidth() * l.pixelsPerUnit(), static_cast<float>(l.cardPixelWidth()), kHair);
    }
    // The portrait table's card in the same full-screen window is less than half as wide.
    EXPECT_LT(LandscapeLayout::portraitCardPixels(1920, 1080), 70);
}

TEST(LandscapeLayout, TopRowAndColumnsAreAlignedCentredAndInsideTheWindow) {
    for (const Window& w : kWindows) {
        SCOPED_TRACE(name(w));
        const LandscapeLayout l = layoutFor(w);
        const float cw = l.cardWidth(), ch = l.cardHeight();
        // Free cells over columns 0..3, foundations over 4..7, one row across the top.
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(l.cellSlotPosition(i).x, l.columnSlotPosition(i).x);
            EXPECT_FLOAT_EQ(l.foundationSlotPosition(i).x, l.columnSlotPosition(4 + i).x);
            EXPECT_FLOAT_EQ(l.foundationSlotPosition(i).y, l.cellSlotPosition(0).y);
        }
        EXPECT_LT(l.cellSlotPosition(0).y, l.windowHeight());
        EXPECT_GT(l.cellSlotPosition(0).y - ch, l.columnsTop()) << "the top row above the columns";
        for (int c = 0; c + 1 < 8; ++c)
            EXPECT_LT(l.columnSlotPosition(c).x + cw, l.columnSlotPosition(c + 1).x) << "a gap after " << c;
        const float left = l.columnSlotPosition(0).x;
        const float right = l.windowWidth() - (l.columnSlotPosition(7).x + cw);
        EXPECT_GT(left, 0);
        EXPECT_NEAR(left, right, 1.01f / l.pixelsPerUnit()) << "centred to the pixel";
        // Whole pixels, so the card pictures are drawn sharp.
        const float px = l.columnSlotPosition(3).x * l.pixelsPerUnit();
        EXPECT_NEAR(px, std::round(px), 1e-2f);
        EXPECT_FLOAT_EQ(l.columnCentreX(2), l.columnSlotPosition(2).x + cw * 0.5f);
        EXPECT_FLOAT_EQ(l.statusBand().y, 0);
        EXPECT_FLOAT_EQ(l.statusBand().width, l.windowWidth());
        EXPECT_LE(l.statusBand().maxY(), l.columnsFloor());
    }
}

TEST(LandscapeLayout, EveryColumnEndsAboveTheStatusBandAndShowsItsIndexesUpTo13Cards) {
    for (const Window& w : kWindows) {
        const LandscapeLayout l = layoutFor(w);
        EXPECT_GE(l.indexHeight(), LandscapeLayout::kIndexShare * l.cardHeight() - kHair);
        float previousStep = 1e9f;
        for (int n = 1; n <= 19; ++n) {
            for (const int squeezed : {0, n / 2, n - 1}) {
                SCOPED_TRACE(name(w) + ", " + std::to_string(n) + " cards, " + std::to_string(squeezed) +
                             " squeezed");
                const ColumnFan fan{n, squeezed};
                const LayoutPoint last = l.cardPosition(7, n - 1, fan);
                const float bottom = last.y - l.cardHeight();
                EXPECT_GE(bottom, l.statusBand().maxY() - kHair) << "into the status numbers";
                EXPECT_GE(bottom, 0);
                EXPECT_LE(last.x + l.cardWidth(), l.windowWidth());
                EXPECT_FLOAT_EQ(l.cardPosition(7, 0, fan).y, l.columnsTop());
                for (int r = 0; r + 1 < n; ++r) {
                    const float shown = l.cardPosition(7, r, fan).y - l.cardPosition(7, r + 1, fan).y;
                    EXPECT_GT(shown, 0) << "row " << r;
                    if (n <= LandscapeLayout::kReadableCards) {
                        EXPECT_GE(shown, l.indexHeight() - kHair) << "row " << r << " hides its index";
                    }
                }
            }
            // Tighter as the column grows, never looser.
            const float step = l.openStep({n, 0});
            if (n > 1) {
                EXPECT_LE(step, previousStep + kHair) << name(w) << " " << n;
                previousStep = step;
            }
        }
    }
}

TEST(LandscapeLayout, AColumnSpreadsAgainAsItShrinksAndASqueezedOneKeepsItsRunOpen) {
    const LandscapeLayout l = layoutFor({1366, 705});
    const float open = LandscapeLayout::kOpenStepShare * l.cardHeight();
    // A dealt column has room: the normal step.
    EXPECT_NEAR(l.openStep({7, 0}), open, kHair);
    const float tight = l.openStep({17, 0});
    EXPECT_LT(tight, open) << "a 17-card column tightens at 1366 x 705";
    EXPECT_NEAR(l.openStep({7, 0}), open, kHair) << "and spreads when it shrinks again";
    // The same column length in a taller window needs no tightening.
    const LandscapeLayout large = layoutFor({3840, 2160});
    EXPECT_NEAR(large.openStep({8, 0}), LandscapeLayout::kOpenStepShare * large.cardHeight(), kHair);

    // Squeezed: the covered rows close up to the squeezed step, the run below keeps the open one.
    const ColumnFan squeezed{9, 5};
    EXPECT_LT(l.squeezedStep(squeezed), l.openStep(squeezed));
    EXPECT_GE(l.squeezedStep(squeezed), l.indexHeight() - kHair);
    EXPECT_NEAR(l.openStep(squeezed), open, kHair);
    const float covered = l.cardPosition(0, 4, squeezed).y - l.cardPosition(0, 5, squeezed).y;
    const float run = l.cardPosition(0, 6, squeezed).y - l.cardPosition(0, 7, squeezed).y;
    EXPECT_LT(covered, run);
    // Squeezing a column that had to tighten gives its run more room.
    EXPECT_GT(l.openStep({10, 6}), l.openStep({10, 0}));
}

TEST(LandscapeLayout, APointFindsTheCardOnTopTheEmptySlotOrTheFelt) {
    const LandscapeLayout l = layoutFor({1920, 1080});
    TableState t = withColumn(2, 6);
    t.freeCells[1] = card("Kh");
    const float cw = l.cardWidth(), ch = l.cardHeight();
    const auto inside = [&](const LayoutPoint& topLeft, float down) {
        return LayoutPoint{topLeft.x + cw * 0.5f, topLeft.y - down};
    };
    struct Case {
        LayoutPoint at;
        LayoutHit expected;
    };
    const Case cases[] = {
        // The strip of a covered card shows above the next one.
        {inside(l.cardPosition(t, kSpread, 2, 3), 2), {{PileRef::Column, 2}, 3}},
        // Low on a covered card is the next card, which lies on it.
        {inside(l.cardPosition(t, kSpread, 2, 3), ch * 0.75f), {{PileRef::Column, 2}, 5}},
        {inside(l.cardPosition(t, kSpread, 2, 5), ch - 1), {{PileRef::Column, 2}, 5}},
        {inside(l.cardPosition(t, kSpread, 2, 5), ch + 2), {}},
        {inside(l.columnSlotPosition(4), ch * 0.5f), {{PileRef::Column, 4}, -1}},
        {inside(l.cellSlotPosition(1), ch * 0.5f), {{PileRef::Cell, 1}, -1}},
        {inside(l.foundationSlotPosition(3), ch * 0.5f), {{PileRef::Foundation, 3}, -1}},
        {{l.columnSlotPosition(0).x - 2, l.columnsTop() - 2}, {}}, // the felt left of the table
        {{l.columnSlotPosition(1).x - 1, l.columnsTop() - 2}, {}}, // the gap between two columns
    };
    for (const Case& c : cases)
        EXPECT_EQ(l.hitTest(t, kSpread, c.at), c.expected) << c.at.x << "," << c.at.y;
}

TEST(LandscapeLayout, DropsGoToTheClosestFittingPileAsLaidOut) {
    const LandscapeLayout l = layoutFor({1366, 705});
    TableState t;
    t.columns[2] = cards({"9h"});
    t.columns[3] = cards({"9d"});
    t.columns[5] = cards({"8c"});
    const int eight = card("8c");
    // Dragged between columns 2 and 3, nearer 3, a little below their top cards.
    LayoutPoint p = l.landingPosition(t, kSpread, {PileRef::Column, 3});
    p.x -= l.cardWidth() * 0.3f;
    const LayoutRect box = l.cardRect(p);
    EXPECT_EQ(l.chooseDrop(t, kSpread, eight, 1, box).to, (PileRef{PileRef::Column, 3}));

    const int ace = card("As");
    t.columns[0] = cards({"Kd", "As"});
    EXPECT_EQ(l.chooseDrop(t, kSpread, ace, 1, l.slotRect({PileRef::Foundation, 2})).to,
              (PileRef{PileRef::Foundation, 2}));
    EXPECT_EQ(l.chooseDrop(t, kSpread, ace, 1, l.slotRect({PileRef::Cell, 1})).to,
              (PileRef{PileRef::Cell, 1}));
    EXPECT_FALSE(l.chooseDrop(t, kSpread, ace, 2, l.slotRect({PileRef::Cell, 1})).to.valid())
        << "runs skip cells";
    // Over an empty column: its slot; the status band is nowhere.
    EXPECT_EQ(l.chooseDrop(t, kSpread, eight, 1, l.slotRect({PileRef::Column, 6})).to,
              (PileRef{PileRef::Column, 6}));
    EXPECT_FALSE(l.chooseDrop(t, kSpread, eight, 1, l.statusBand()).to.valid());
}

TEST(LandscapeLayout, TheRingAndTheHintOutlineWhatTheyShow) {
    const LandscapeLayout l = layoutFor({1920, 1080});
    TableState t = withColumn(5, 8);
    ColumnSqueeze squeeze{};
    squeeze[5] = 3;
    const int third = t.columns[5][5];
    const LayoutRect run = *l.runRect(t, squeeze, third);
    const LayoutPoint first = l.cardPosition(t, squeeze, 5, 5);
    const LayoutPoint last = l.cardPosition(t, squeeze, 5, 7);
    expectNear(run, {first.x, last.y - l.cardHeight(), l.cardWidth(), first.y - last.y + l.cardHeight()},
               "the hint over the run");
    EXPECT_EQ(l.pileRect(t, squeeze, {PileRef::Column, 5}, 3), run) << "the ring over the last three";
    EXPECT_EQ(l.pileRect(t, squeeze, {PileRef::Column, 5}, 0), l.slotRect({PileRef::Column, 5}));
    EXPECT_EQ(l.pileRect(t, squeeze, {PileRef::Column, 1}, 4), l.slotRect({PileRef::Column, 1})) << "empty";
    expectNear(l.targetRect(t, squeeze, {PileRef::Column, 5}), l.cardRect(last), "the top card");
    EXPECT_EQ(l.targetRect(t, squeeze, {PileRef::Foundation, 0}), l.slotRect({PileRef::Foundation, 0}));
    EXPECT_FALSE(l.runRect(t, squeeze, card("Ks")).has_value()) << "not on the table";
    t.freeCells[2] = card("Ks");
    EXPECT_EQ(*l.runRect(t, squeeze, card("Ks")), l.slotRect({PileRef::Cell, 2}));
}

TEST(LandscapeLayout, CardsAreDealtFromBelowTheMiddleAndLandWhereTheyAreLaid) {
    for (const Window& w : {Window{1366, 705}, Window{3840, 2160}}) {
        const LandscapeLayout l = layoutFor(w);
        const LayoutPoint start = l.dealStart();
        EXPECT_LE(start.y, 0) << "out of sight below the bottom edge";
        EXPECT_NEAR(start.x + l.cardWidth() * 0.5f, l.windowWidth() * 0.5f, 1.0f / l.pixelsPerUnit());
    }
    const LandscapeLayout l = layoutFor({1366, 705});
    const TableState dealt = TableState::fromDeal(1);
    // A card put on a column lies where the grown column lays it.
    TableState grown = dealt;
    grown.columns[4].push_back(card("Kc"));
    EXPECT_EQ(l.landingPosition(dealt, kSpread, {PileRef::Column, 4}), l.cardPosition(grown, kSpread, 4, 6));
    EXPECT_EQ(l.landingPosition(dealt, kSpread, {PileRef::Cell, 3}), l.cellSlotPosition(3));
}

TEST(LandscapeLayout, ApplyToWindowsWiderThanThePortraitDesignWhereTheyShowLargerCards) {
    struct Case {
        Window window;
        bool landscape;
    };
    const Case cases[] = {
        {{1920, 1080}, true}, {{1366, 705}, true}, {{640, 480}, true},    {{3440, 1440}, true},
        {{640, 1136}, false}, {{548, 972}, false}, {{1080, 1920}, false}, {{660, 1136}, false}, // tall
        {{1000, 1000}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LandscapeLayout::suits(c.window.width, c.window.height), c.landscape) << name(c.window);
    // Nonsense sizes neither crash nor give nonsense.
    const LandscapeLayout odd(0, -5, std::nanf(""));
    EXPECT_GE(odd.cardPixelWidth(), 1);
    EXPECT_TRUE(std::isfinite(odd.cardPosition(3, 12, {13, 2}).y));
}
