// Joining a frame's damaged rectangles: every change stays inside what is redrawn, no two redrawn
// rectangles overlap, and changes far apart are not redrawn with everything between them.
#include "Damage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::PixelRect;

long long area(const std::vector<PixelRect>& rects) {
    long long sum = 0;
    for (const PixelRect& r : rects)
        sum += static_cast<long long>(r.w) * r.h;
    return sum;
}

bool inside(const PixelRect& r, const PixelRect& in) {
    return r.x >= in.x && r.y >= in.y && r.x + r.w <= in.x + in.w && r.y + r.h <= in.y + in.h;
}

bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// `n` squares of `side` pixels spread over a w x h window in a grid.
std::vector<PixelRect> spread(int n, int side, int w, int h) {
    std::vector<PixelRect> out;
    const int across = 12;
    for (int i = 0; i < n; ++i)
        out.push_back(
            {(i % across) * (w / across), (i / across) * (h / ((n + across - 1) / across)), side, side});
    return out;
}

TEST(DamageRects, JoinedRectanglesCoverEveryChangeApartAndWithinBudget) {
    struct Case {
        std::string what;
        std::vector<PixelRect> in;
        size_t most;          // rectangles at most
        long long mostPixels; // pixels redrawn at most
    };
    const std::vector<PixelRect> sparkles = spread(60, 24, 1920, 1080);
    std::vector<PixelRect> crowd; // more than is worth joining one by one: their bounds
    for (int i = 0; i < 600; ++i)
        crowd.push_back({(i * 37) % 1900, (i * 53) % 1060, 6, 6});
    const Case cases[] = {
        {"nothing", {}, 0, 0},
        {"empty ones", {{5, 5, 0, 10}, {7, 7, 10, -1}}, 0, 0},
        {"two overlapping", {{0, 0, 100, 100}, {50, 50, 100, 100}}, 1, 150 * 150},
        {"a card's old and new place", {{100, 100, 150, 210}, {104, 109, 150, 210}}, 1, 154 * 219},
        {"two far apart", {{0, 0, 10, 10}, {1000, 1000, 10, 10}}, 2, 200},
        {"sparkles over the window", sparkles, 32, 1920 * 1080 / 8},
        {"a crowd of tiny changes", crowd, 1, 1920LL * 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<PixelRect> out = c.in;
        eng::mergeRects(out);
        EXPECT_LE(out.size(), c.most);
        EXPECT_LE(area(out), c.mostPixels);
        for (const PixelRect& r : c.in) {
            if (r.empty()) continue;
            bool covered = false;
            for (const PixelRect& o : out)
                covered = covered || inside(r, o);
            EXPECT_TRUE(covered) << r.x << "," << r.y << " " << r.w << "x" << r.h;
        }
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j)
                EXPECT_FALSE(overlap(out[i], out[j])) << "drawn twice";
    }
}

} // namespace
