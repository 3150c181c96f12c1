// Test fixture for pictures of controls: a rendering stage, a PNG kept in the test's folder (and under
// docs/ when FREECELL_UPDATE_DOCS is set), and pixel look-ups in design units.
#pragma once

#include "Stage.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class PictureStage : public Stage {
  protected:
    struct Rgb {
        int r, g, b;
        bool dark() const { return r < 16 && g < 16 && b < 16; }
    };

    bool wantsRendering() const override { return true; }

    // Draws the current frame into `name` and reads its pixels back.
    void shoot(const std::string& name) {
        const std::string picture = std::filesystem::current_path() / name;
        ASSERT_TRUE(driver->screenshot(picture));
        if (std::getenv("FREECELL_UPDATE_DOCS"))
            std::filesystem::copy_file(picture, std::string(FREECELL_DOCS_DIR) + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(driver->capture(pixels_, width_, height_));
        scale_ = static_cast<float>(width_) / win().width;
    }

    Rgb pixel(float x, float y) const {
        return rgbAt(static_cast<int>(x * scale_), height_ - 1 - static_cast<int>(y * scale_));
    }

    // Pixels of the whole picture matching `test`, counted inside or outside a design rectangle.
    int countPixels(const eng::Rect& r, bool inside, const std::function<bool(Rgb)>& test) const {
        int n = 0;
        for (int py = 0; py < height_; ++py)
            for (int px = 0; px < width_; ++px) {
                const eng::Vec2 design((static_cast<float>(px) + 0.5f) / scale_,
                                       (static_cast<float>(height_ - 1 - py) + 0.5f) / scale_);
                if (r.containsPoint(design) != inside) continue;
                n += test(rgbAt(px, py)) ? 1 : 0;
            }
        return n;
    }

  private:
    Rgb rgbAt(int px, int py) const {
        const uint32_t p =
            pixels_[static_cast<size_t>(py) * static_cast<size_t>(width_) + static_cast<size_t>(px)];
        return {static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff),
                static_cast<int>(p & 0xff)};
    }

    std::vector<uint32_t> pixels_;
    int width_ = 0, height_ = 0;
    float scale_ = 1;
};
