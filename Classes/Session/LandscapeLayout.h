// The desktop's table for a window wider than the portrait design: free cells and foundations in a row
// across the top, the eight columns below, the status band along the bottom, cards as large as the
// window allows and columns that tighten as they grow.
#pragma once

#include "TableGeometry.h"

class LandscapeLayout final : public TableGeometry {
  public:
    // The portrait design the phone is laid out for, in units.
    static constexpr float kDesignWidth = 640;
    static constexpr float kDesignHeight = 1136;
    // The status numbers and their captions along the bottom, in units (the portrait bar's height
    // while its buttons are hidden).
    static constexpr float kStatusBandUnits = 100;
    // A column this long still shows every covered card's rank and suit.
    static constexpr int kReadableCards = 13;

    // Shares of the card's width: the least gap between columns, the most it may widen to in a wide
    // window, and the least margin at each side.
    static constexpr float kGapShare = 0.16f;
    static constexpr float kWideGapShare = 0.3f;
    static constexpr float kSideShare = 0.32f;
    // Shares of the card's height: the margin above the top row, the gap between the top row and the
    // columns, the margin above the status band.
    static constexpr float kTopShare = 0.1f;
    static constexpr float kRowGapShare = 0.15f;
    static constexpr float kBottomShare = 0.04f;
    // Shares of the card's height: the corner index (rank and suit in the top 40 of the picture's 200
    // pixels), the step between the cards of a column that has room, and of a squeezed column's covered
    // cards.
    static constexpr float kIndexShare = 0.2f;
    static constexpr float kOpenStepShare = 0.3f;
    static constexpr float kSqueezedStepShare = 0.22f;

    LandscapeLayout() : LandscapeLayout(1920, 1080, 1080 / kDesignHeight) {}
    // A window of pixelWidth x pixelHeight framebuffer pixels shown at pixelsPerUnit pixels per table
    // unit; cards of the atlas's size in units (their shape is kept); the status band's height in units.
    LandscapeLayout(float pixelWidth, float pixelHeight, float pixelsPerUnit, float atlasCardWidth = 72,
                    float atlasCardHeight = 100, float statusBandUnits = kStatusBandUnits);

    // The units a window of that height is shown in when its overlays keep the portrait design, scaled
    // to its height.
    static float designScale(float pixelHeight) { return pixelHeight / kDesignHeight; }
    // Width of a card in pixels in today's portrait table in that window (the design fitted into it).
    static float portraitCardPixels(float pixelWidth, float pixelHeight, float atlasCardWidth = 72);
    // Whether the landscape table suits the window: wider than the portrait design, and with cards at
    // least as large as the portrait table would show there (a tall window keeps the portrait table).
    static bool suits(float pixelWidth, float pixelHeight, float atlasCardWidth = 72,
                      float atlasCardHeight = 100);

    float windowWidth() const override { return pixelWidth_ / scale_; }
    float windowHeight() const override { return pixelHeight_ / scale_; }
    float cardWidth() const override { return static_cast<float>(cardPixels_) / scale_; }
    float cardHeight() const override { return cardPixelHeight_ / scale_; }
    LayoutPoint foundationSlotPosition(int index) const override;
    LayoutPoint cellSlotPosition(int index) const override;
    using TableGeometry::cardPosition;
    LayoutPoint cardPosition(int column, int row, const ColumnFan& fan) const override;
    // Centred, just below the bottom edge.
    LayoutPoint dealStart() const override;

    float pixelsPerUnit() const { return scale_; }
    // Card width in whole pixels (the size the card pictures are resampled to), its height in pixels.
    int cardPixelWidth() const { return cardPixels_; }
    float cardPixelHeight() const { return cardPixelHeight_; }
    // The band along the bottom kept for the status numbers.
    LayoutRect statusBand() const;
    // The top edge of every column's first card, and the lowest any card of a column may reach.
    float columnsTop() const;
    float columnsFloor() const;
    float columnCentreX(int column) const;
    // The height of a card's corner index (rank and suit).
    float indexHeight() const { return static_cast<float>(indexPixels_) / scale_; }
    // Between a column's open cards, and between its squeezed covered cards, as it is fanned.
    float openStep(const ColumnFan& fan) const;
    float squeezedStep(const ColumnFan& fan) const;

  private:
    struct Steps {
        float squeezed = 0, open = 0; // pixels
        int squeezedRows = 0;
    };
    Steps steps(const ColumnFan& fan) const;
    // Pixels from the window's top down to `pixelsDown`, as a y in units.
    float yOf(float pixelsDown) const { return (pixelHeight_ - pixelsDown) / scale_; }
    float slotX(int slot) const; // pixels from the left, slots aligned with columns 0..7
    float roomPixels() const { return floorPixels_ - columnsTopPixels_; }

    float pixelWidth_ = 0, pixelHeight_ = 0, scale_ = 1;
    float bandPixels_ = 0;
    int cardPixels_ = 1;
    float cardPixelHeight_ = 1;
    int indexPixels_ = 1;
    float leftPixels_ = 0, gapPixels_ = 0;
    float slotTopPixels_ = 0, columnsTopPixels_ = 0, floorPixels_ = 0;
};
