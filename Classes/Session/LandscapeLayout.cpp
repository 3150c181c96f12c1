// The landscape table's arithmetic: worked out in whole window pixels, so cards stay sharp, and handed
// out in table units.
#include "LandscapeLayout.h"

#include <algorithm>
#include <cmath>

namespace {
// The constructor looks for the widest whole-pixel card that lets the top row, a column of
// kReadableCards cards and the status band fit, and stores the margins, gaps and edges that follow
// from it. Position queries work in pixels from those values; yOf flips them to a y that grows
// upward, and dividing by scale_ gives units. steps() alone decides how tightly a column is
// fanned, so cardPosition, openStep and squeezedStep agree. Sizes that are zero, negative or not
// finite are replaced here before they reach a division.
float sane(float v, float fallback) {
    return std::isfinite(v) && v > 0 ? v : fallback;
}
} // namespace

LandscapeLayout::LandscapeLayout(float pixelWidth, float pixelHeight, float pixelsPerUnit,
                                 float atlasCardWidth, float atlasCardHeight, float statusBandUnits)
    : pixelWidth_(sane(pixelWidth, 1)), pixelHeight_(sane(pixelHeight, 1)), scale_(sane(pixelsPerUnit, 1)) {
    const float aspect = sane(atlasCardHeight, 100) / sane(atlasCardWidth, 72);
    bandPixels_ = std::max(0.0f, std::isfinite(statusBandUnits) ? statusBandUnits * scale_ : 0.0f);

    // Everything below is whole pixels but the card's height, which keeps the picture's shape.
    struct Plan {
        float h;
        int index;
        float slotTop, columnsTop, floor;
    };
    const auto plan = [&](int w) {
        Plan p{};
        p.h = static_cast<float>(w) * aspect;
        p.index = static_cast<int>(std::ceil(kIndexShare * p.h));
        p.slotTop = std::round(kTopShare * p.h);
        p.columnsTop = std::round(p.slotTop + p.h + kRowGapShare * p.h);
        p.floor = std::floor(pixelHeight_ - bandPixels_ - kBottomShare * p.h);
        return p;
    };
    // A column of kReadableCards must fit with every covered card's index showing.
    const auto fits = [&](int w) {
        const Plan p = plan(w);
        return p.floor - p.columnsTop >= p.h + static_cast<float>((kReadableCards - 1) * p.index);
    };
    const float byWidth = pixelWidth_ / (8 + 7 * kGapShare + 2 * kSideShare);
    // Solves the fitting rule for the width without rounding: two full card heights (the top row
    // and the column's last card), the three margins and twelve index strips. For the default
    // window this gives about 151.2.
    const float byHeight =
        (pixelHeight_ - bandPixels_) / (aspect * (kTopShare + kRowGapShare + kBottomShare + 2 +
                                                  static_cast<float>(kReadableCards - 1) * kIndexShare));
    // Starts up to two pixels above that estimate, since rounding can go either way, and steps
    // down until fits() holds. The default window starts at 153, fails there and at 152, and
    // settles on 151. A window too small for any size ends at 1.
    int w = std::max(1, static_cast<int>(std::floor(std::min(byWidth, byHeight + 2))));
    while (w > 1 && !fits(w))
        --w;
    cardPixels_ = w;
    const Plan p = plan(w);
    cardPixelHeight_ = p.h;
    indexPixels_ = p.index;
    slotTopPixels_ = p.slotTop;
    columnsTopPixels_ = p.columnsTop;
    // Keeps room for one whole card even when the window is too low, so the room left for a
    // column's steps is not negative.
    floorPixels_ = std::max(p.floor, p.columnsTop + p.h);

    // Columns a little further apart in a wide window, the whole table centred.
    const auto wf = static_cast<float>(w);
    // Spare width shared among the seven gaps. In the default window it is 87.9 a gap, capped at
    // 0.3 x 151 and floored to 45, which leaves a left margin of 198.
    const float spare = (pixelWidth_ - 8 * wf - 2 * kSideShare * wf) / 7;
    gapPixels_ = std::floor(std::clamp(spare, kGapShare * wf, kWideGapShare * wf));
    leftPixels_ = std::floor((pixelWidth_ - (8 * wf + 7 * gapPixels_)) / 2);
}

float LandscapeLayout::portraitCardPixels(float pixelWidth, float pixelHeight, float atlasCardWidth) {
    return sane(atlasCardWidth, 72) *
           std::min(sane(pixelWidth, 1) / kDesignWidth, sane(pixelHeight, 1) / kDesignHeight);
}

bool LandscapeLayout::suits(float pixelWidth, float pixelHeight, float atlasCardWidth,
                            float atlasCardHeight) {
    pixelWidth = sane(pixelWidth, 1);
    pixelHeight = sane(pixelHeight, 1);
    if (pixelWidth * kDesignHeight <= pixelHeight * kDesignWidth) return false;
    const LandscapeLayout wide(pixelWidth, pixelHeight, designScale(pixelHeight), atlasCardWidth,
                               atlasCardHeight);
    // A window just wider than the design's shape can still fail here: at 1080 x 1900 the portrait
    // card is 120.4 pixels wide, while eight columns across allow only 110.
    return static_cast<float>(wide.cardPixelWidth()) >=
           portraitCardPixels(pixelWidth, pixelHeight, atlasCardWidth);
}

float LandscapeLayout::slotX(int slot) const {
    return leftPixels_ + static_cast<float>(slot) * (static_cast<float>(cardPixels_) + gapPixels_);
}

LayoutPoint LandscapeLayout::cellSlotPosition(int index) const {
    return {slotX(index) / scale_, yOf(slotTopPixels_)};
}

LayoutPoint LandscapeLayout::foundationSlotPosition(int index) const {
    return {slotX(4 + index) / scale_, yOf(slotTopPixels_)};
}

LandscapeLayout::Steps LandscapeLayout::steps(const ColumnFan& fan) const {
    Steps s;
    const int rows = fan.length - 1;
    if (rows <= 0) return s;
    const float h = cardPixelHeight_;
    const float room = std::max(0.0f, roomPixels() - h);
    const float even = room / static_cast<float>(rows);
    s.squeezedRows = std::clamp(fan.squeezedRows, 0, rows);
    // Never more than the even share, so the squeezed rows cannot overrun the room and open stays
    // at zero or above. On the default table with 10 steps, 6 of them squeezed, even is 50.4,
    // squeezed 46.1 and open 56.9.
    s.squeezed = std::min(std::max(kSqueezedStepShare * h, static_cast<float>(indexPixels_)), even);
    const int open = rows - s.squeezedRows;
    if (open > 0)
        s.open = std::min(kOpenStepShare * h, (room - static_cast<float>(s.squeezedRows) * s.squeezed) /
                                                  static_cast<float>(open));
    return s;
}

float LandscapeLayout::openStep(const ColumnFan& fan) const {
    return steps(fan).open / scale_;
}

float LandscapeLayout::squeezedStep(const ColumnFan& fan) const {
    return steps(fan).squeezed / scale_;
}

LayoutPoint LandscapeLayout::cardPosition(int column, int row, const ColumnFan& fan) const {
    const Steps s = steps(fan);
    row = std::max(0, row);
    const int squeezed = std::min(row, s.squeezedRows);
    const float down =
        static_cast<float>(squeezed) * s.squeezed + static_cast<float>(row - squeezed) * s.open;
    // Whole pixels: a covered card still shows at least the step's whole pixels.
    return {slotX(column) / scale_, yOf(columnsTopPixels_ + std::floor(down))};
}

LayoutPoint LandscapeLayout::dealStart() const {
    return {std::floor((pixelWidth_ - static_cast<float>(cardPixels_)) / 2) / scale_, -cardHeight() * 0.5f};
}

LayoutRect LandscapeLayout::statusBand() const {
    return {0, 0, windowWidth(), bandPixels_ / scale_};
}

float LandscapeLayout::columnsTop() const {
    return yOf(columnsTopPixels_);
}

float LandscapeLayout::columnsFloor() const {
    return yOf(floorPixels_);
}

float LandscapeLayout::columnCentreX(int column) const {
    return (slotX(column) + static_cast<float>(cardPixels_) * 0.5f) / scale_;
}
