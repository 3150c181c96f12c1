// Headless renders of an open action sheet and of a toast, checked pixel by pixel where the look is fixed.
#include "BottomMenu.h"
#include "Stage.h"
#include "Toast.h"

#include <cstdint>
#include <cstdlib>
#include <functional>

namespace {

struct Rgb {
    int r, g, b;
};

class ScreenshotTest : public Stage {
  protected:
    bool wantsRendering() const override { return true; }

    void SetUp() override {
        Stage::SetUp();
        // A white table, so the veil and the bar show as shades of grey.
        scene->addChild(eng::LayerColor::create(eng::Color4B::white()), -10);
    }

    // Draws the current frame, keeps a PNG of it in TempDir() for a look, and reads its pixels.
    void shoot(const std::string& name) {
        ASSERT_TRUE(driver->screenshot(::testing::TempDir() + name));
        ASSERT_TRUE(driver->capture(pixels, width, height));
        scale = static_cast<float>(width) / win().width;
    }

    // Colour at a point in design units (origin bottom left).
    Rgb at(float x, float y) const {
        const int px = static_cast<int>(x * scale);
        const int py = height - 1 - static_cast<int>(y * scale);
        const uint32_t p = pixels[static_cast<size_t>(py) * width + px];
        return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                static_cast<int>(p & 0xff)};
    }
    // Pixels of a design rectangle that satisfy the test.
    int count(const eng::Rect& r, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (float y = r.getMinY(); y < r.getMaxY(); y += 1 / scale)
            for (float x = r.getMinX(); x < r.getMaxX(); x += 1 / scale)
                n += test(at(x, y)) ? 1 : 0;
        return n;
    }

    static void expectNear(Rgb got, Rgb want, int tolerance = 3) {
        EXPECT_NEAR(got.r, want.r, tolerance);
        EXPECT_NEAR(got.g, want.g, tolerance);
        EXPECT_NEAR(got.b, want.b, tolerance);
    }

    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    float scale = 1;
};

TEST_F(ScreenshotTest, OpenSheetShowsVeilRowsCaptionsAndTitle) {
    eng::Layer* table = eng::Layer::create();
    scene->addChild(table);
    auto* sheet = new BottomMenu({"New easy game", "New hard game"}, "Cancel", "Choose a game", nullptr);
    table->addChild(sheet, BottomMenu::kZOrder);
    sheet->release();
    run(0.5f);
    shoot("controls-sheet.png");

    // Veil: black at 200/255 over white, also in the strip below Cancel and the gaps between rows.
    const Rgb veil{55, 55, 55};
    expectNear(at(320, 1000), veil);
    expectNear(at(5, 10), veil);
    expectNear(at(5, 211), veil);
    expectNear(at(5, 65), {255, 255, 255});  // Cancel row
    expectNear(at(5, 165), {215, 245, 220}); // first item
    expectNear(at(5, 257), {215, 245, 220}); // second item
    expectNear(at(5, 334), {215, 245, 220}); // title band
    // Captions in blue, the title in grey, each inside its own row.
    auto blue = [](Rgb c) { return c.b > 200 && c.r < 120 && c.b - c.r > 100; };
    EXPECT_GT(count({100, 20, 440, 90}, blue), 300);
    EXPECT_GT(count({100, 120, 440, 90}, blue), 300);
    EXPECT_EQ(count({0, 0, 640, 18}, blue), 0);
    auto grey = [](Rgb c) { return c.r < 190 && c.r > 120 && std::abs(c.g - c.r) < 20; };
    EXPECT_GT(count({100, 304, 440, 60}, grey), 100);
}

TEST_F(ScreenshotTest, ToastShowsWhiteTextOnADarkBar) {
    Toast::showToast("Press back again to exit", 4.0f, 116.0f);
    run(1.0f);
    shoot("controls-toast.png");
    const Rgb bar{35, 35, 35}; // black at 220/255 over white
    expectNear(at(5, 120), bar);
    expectNear(at(635, 190), bar);
    expectNear(at(320, 110), {255, 255, 255});
    expectNear(at(320, 200), {255, 255, 255});
    auto light = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_GT(count({120, 130, 400, 52}, light), 200);
    EXPECT_EQ(count({0, 120, 100, 72}, light), 0);
}

} // namespace
