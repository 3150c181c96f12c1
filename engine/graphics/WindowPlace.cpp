// The window's remembered place, read strictly, and the size that fits a screen.
#include "WindowPlace.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace eng {

std::optional<WindowPlace> WindowPlace::parse(std::string_view text) {
    int values[5] = {0, 0, 0, 0, 0};
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            if (p == end || *p != ',') return std::nullopt;
            ++p;
        }
        // from_chars takes no '+', no spaces, and refuses numbers out of int's range.
        auto [next, error] = std::from_chars(p, end, values[i]);
        if (error != std::errc() || next == p) return std::nullopt;
        p = next;
    }
    if (p != end) return std::nullopt;
    WindowPlace place{values[0], values[1], values[2], values[3], values[4] == 1};
    if (place.width < kMinSide || place.height < kMinSide || place.width > kMaxSide ||
        place.height > kMaxSide)
        return std::nullopt;
    if (values[4] != 0 && values[4] != 1) return std::nullopt;
    // A corner so far off that moving by the size would overflow is no place on any screen.
    if (std::abs(static_cast<long long>(place.x)) > 1000000 ||
        std::abs(static_cast<long long>(place.y)) > 1000000)
        return std::nullopt;
    return place;
}

std::string WindowPlace::format() const {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
           std::to_string(height) + "," + (maximized ? "1" : "0");
}

bool WindowPlace::reachableOn(int areaX, int areaY, int areaWidth, int areaHeight) const {
    // The top edge, where the title bar is, must lie on the area (give or take a frame's border)
    // over a good part of the window's width.
    constexpr long long kSlack = 16, kTitleBar = 48;
    const long long top = y;
    if (top < areaY - kSlack || top > static_cast<long long>(areaY) + areaHeight - kTitleBar) return false;
    const long long left = std::max<long long>(x, areaX);
    const long long right =
        std::min<long long>(static_cast<long long>(x) + width, static_cast<long long>(areaX) + areaWidth);
    return right - left >= std::min(width, kMinSide);
}

WindowPlace WindowPlace::fitted(float frameWidth, float frameHeight, int usableWidth, int usableHeight) {
    WindowPlace place;
    place.width = std::max(1, static_cast<int>(std::lround(frameWidth)));
    place.height = std::max(1, static_cast<int>(std::lround(frameHeight)));
    if (!(frameWidth > 0) || !(frameHeight > 0) || usableWidth <= 0 || usableHeight <= 0) return place;
    float h = std::floor(static_cast<float>(usableHeight) * 0.9f);
    float w = h * frameWidth / frameHeight;
    if (w > static_cast<float>(usableWidth) * 0.95f) {
        w = std::floor(static_cast<float>(usableWidth) * 0.95f);
        h = w * frameHeight / frameWidth;
    }
    place.width = std::max(1, static_cast<int>(std::lround(w)));
    place.height = std::max(1, static_cast<int>(std::lround(h)));
    return place;
}

} // namespace eng
