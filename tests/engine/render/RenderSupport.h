// Helpers of the rendering tests: a small generated atlas, a clean headless engine, pixel probes.
#pragma once

#include "AppTestOptions.h"
#include "Director.h"
#include "Scene.h"
#include "TempDir.h"
#include "TestDriver.h"
#include "View.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace rt {

struct RGB {
    int r = 0, g = 0, b = 0;
};

inline std::ostream& operator<<(std::ostream& os, const RGB& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

inline bool near(const RGB& a, const RGB& b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// Packed 0xRRGGBBAA pixels to a PNG file.
inline bool writePng(const std::string& path, int w, int h, const std::vector<uint32_t>& rgba) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!s) return false;
    for (int y = 0; y < h; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba.data() + static_cast<size_t>(y) * w,
                    static_cast<size_t>(w) * 4);
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

inline void writeText(const std::string& path, const std::string& text) {
    fctest::writeFile(path, text);
}

// The test atlas, 64 x 64 pixels at 2 pixels per unit:
//   "quad.png"  (0, 0, 32, 32): quadrants red (top left), green (top right), blue (bottom left), white
//   "white.png" (32, 0, 16, 16): opaque white
//   "half.png"  (48, 0, 16, 16): white at alpha 128, with its own scale of 1 pixel per unit
//   "edge.png"  (0, 32, 32, 32): opaque white, but the top 8 rows clear and the left 4 columns red at
//               alpha 128 (a card-like picture: an opaque core with edges that blend)
//   "stripes.png" (32, 32, 32, 32): columns alternating opaque white and clear black
constexpr uint32_t kRed = 0xff0000ff, kGreen = 0x00ff00ff, kBlue = 0x0000ffff, kWhite = 0xffffffff;

inline std::string atlasPlist(const std::string& textureName = "atlas.png") {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>quad.png</key>
        <dict>
            <key>frame</key><string>{{0,0},{32,32}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{0,0},{32,32}}</string>
            <key>sourceSize</key><string>{32,32}</string>
        </dict>
        <key>white.png</key>
        <dict>
            <key>frame</key><string>{{32,0},{16,16}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceSize</key><string>{16,16}</string>
        </dict>
        <key>half.png</key>
        <dict>
            <key>frame</key><string>{{48,0},{16,16}}</string>
            <key>rotated</key><false/>
            <key>scale</key><real>1</real>
        </dict>
        <key>edge.png</key>
        <dict>
            <key>frame</key><string>{{0,32},{32,32}}</string>
            <key>rotated</key><false/>
        </dict>
        <key>stripes.png</key>
        <dict>
            <key>frame</key><string>{{32,32},{32,32}}</string>
            <key>rotated</key><false/>
        </dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>)" +
           textureName + R"(</string>
        <key>size</key><string>{64,64}</string>
        <key>scale</key><real>2</real>
    </dict>
</dict>
</plist>
)";
}

inline std::vector<uint32_t> atlasPixels() {
    std::vector<uint32_t> px(64 * 64, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            px[y * 64 + x] = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kWhite);
    for (int y = 0; y < 16; ++y)
        for (int x = 32; x < 48; ++x)
            px[y * 64 + x] = kWhite;
    for (int y = 0; y < 16; ++y)
        for (int x = 48; x < 64; ++x)
            px[y * 64 + x] = 0xffffff80;
    for (int y = 32; y < 64; ++y)
        for (int x = 0; x < 32; ++x)
            px[y * 64 + x] = y < 40 ? 0 : x < 4 ? 0xff000080 : kWhite;
    for (int y = 32; y < 64; ++y)
        for (int x = 32; x < 64; ++x)
            px[y * 64 + x] = x % 2 ? 0 : kWhite;
    return px;
}

// A temporary resource root holding the test atlas; removed with the object.
class TempAssets {
  public:
    TempAssets() : root_(dir_.path().substr(0, dir_.path().size() - 1)) {
        writePng(root_ + "/atlas.png", 64, 64, atlasPixels());
        writeText(root_ + "/atlas.plist", atlasPlist());
    }
    const std::string& root() const { return root_; }
    std::string path(const std::string& name) const { return root_ + "/" + name; }

  private:
    fctest::TempDir dir_;
    std::string root_; // without the closing '/'
};

// A fresh headless engine with the test atlas as the resource root and one empty running scene.
class RenderTest : public ::testing::Test {
  protected:
    void start(int pixelWidth = 160, int pixelHeight = 120) {
        eng::TestDriver::Options o = appTestOptions();
        o.resourceRoot = assets.root();
        o.pixelWidth = pixelWidth;
        o.pixelHeight = pixelHeight;
        driver = std::make_unique<eng::TestDriver>(o);
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
    }
    void SetUp() override { start(); }
    void TearDown() override { driver.reset(); }

    // Renders one frame and keeps its pixels.
    void render() {
        driver->step(1);
        ASSERT_TRUE(driver->capture(pixels, width, height));
    }
    // The pixel at design coordinates (origin bottom left, one unit = one pixel at scale 1).
    RGB at(float x, float y) const {
        const float s = driver->view()->getScale();
        const int px = static_cast<int>(x * s);
        const int py = height - 1 - static_cast<int>(y * s);
        if (px < 0 || py < 0 || px >= width || py >= height) return RGB{-1, -1, -1};
        const uint32_t p = pixels[static_cast<size_t>(py) * width + px];
        return RGB{static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
                   static_cast<int>(p & 0xff)};
    }
    // Pixels in a design-unit box that are not black.
    int litPixels(float x0, float y0, float x1, float y1) const {
        int n = 0;
        for (float y = y0; y < y1; y += 1)
            for (float x = x0; x < x1; x += 1) {
                RGB c = at(x, y);
                if (c.r > 40 || c.g > 40 || c.b > 40) ++n;
            }
        return n;
    }

    TempAssets assets;
    std::unique_ptr<eng::TestDriver> driver;
    eng::Scene* scene = nullptr;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
};

} // namespace rt
