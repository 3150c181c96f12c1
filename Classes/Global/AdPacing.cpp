// The pacing of advertisements: interstitial clock, request count and network rotation.
#include "AdPacing.h"

#include "FileUtility.h"

std::vector<std::string> AdPacing::networks() {
    return FileUtility::splitString("admob", " ");
}

AdPacing::Request AdPacing::interstitial(bool withSecond, const RandomSource& random) {
    ++interCount;
    interTimer = 0;
    return next(interNetIndex, withSecond, random);
}

AdPacing::Request AdPacing::banner(bool withSecond, const RandomSource& random) {
    return next(bannerNetIndex, withSecond, random);
}

// Names the network at `index` (choosing one on the first request) and, with withSecond, the next
// one; then moves the index on.
AdPacing::Request AdPacing::next(int& index, bool withSecond, const RandomSource& random) {
    const std::vector<std::string> list = networks();
    const int n = static_cast<int>(list.size());
    if (index == -1) index = random(0, n - 1);
    const int i = index;
    Request request{list[static_cast<size_t>(i)], ""};
    if (withSecond) request.second = list[static_cast<size_t>(i + 1 < n ? i + 1 : 0)];
    index = i + 1 < n ? i + 1 : 0;
    return request;
}
