// The fade between scenes as it appears on screen, rendered headless through the test driver.
#include "AppTestOptions.h"
#include "Director.h"
#include "LayerColor.h"
#include "Scene.h"
#include "TestDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace eng;

namespace {
Scene* filled(const Color4B& colour) {
    Scene* s = Scene::create();
    s->addChild(LayerColor::create(colour));
    return s;
}

struct Rgb {
    int r, g, b;
};

// Reads the pixel as red, green and blue from the high byte down, below the top eight bits. A
// failed capture is recorded without stopping the test, so the empty check is needed before
// indexing.
Rgb centrePixel(TestDriver& driver) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(driver.capture(pixels, w, h));
    if (pixels.empty()) return {-1, -1, -1};
    // Rows lie one after another, so the middle is row h/2 times the width, plus w/2.
    const uint32_t p =
        pixels[static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)];
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}
} // namespace

TEST(TransitionScreenTest, OldSceneDarkensThenNewSceneLightens) {
    TestDriver driver(appTestOptions());
    Director::getInstance()->runWithScene(filled({200, 0, 0, 255}));
    driver.step(1, 0.1f);
    // The 0.6 s split into 0.3 s of darkening and 0.3 s of lightening, with the scenes swapped at
    // full black.
    Director::getInstance()->replaceScene(filled({0, 0, 200, 255}), 0.6f);
    // Per 0.1 s frame: the darkness is 0, 1/3, 2/3, 1 (swap), 2/3, 1/3, then the fade is over.
    const Rgb expected[] = {{200, 0, 0}, {133, 0, 0}, {67, 0, 0}, {0, 0, 0},
                            {0, 0, 67},  {0, 0, 133}, {0, 0, 200}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i + 1);
        driver.step(1, 0.1f);
        const Rgb got = centrePixel(driver);
        // A third of darkness leaves 200 × 2/3 = 133.3, and two thirds leave 66.7; the tolerance
        // of 3 absorbs rounding in time and colour.
        EXPECT_NEAR(got.r, expected[i].r, 3);
        EXPECT_NEAR(got.g, expected[i].g, 3);
        EXPECT_NEAR(got.b, expected[i].b, 3);
    }
}
