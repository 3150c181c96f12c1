// The pacing of advertisements: the seconds since the last interstitial, the request count and the
// rotation through the ad networks named in each request.
#pragma once

#include <functional>
#include <string>
#include <vector>

class AdPacing {
  public:
    // An interstitial after a win only once this many seconds have passed since the last request.
    static constexpr float kInterstitialGap = 200.0f;

    // Draws low..high inclusive.
    using RandomSource = std::function<int(int low, int high)>;

    // The networks a request names: the first, and with withSecond the one after it (else empty).
    struct Request {
        std::string first;
        std::string second;
        bool operator==(const Request&) const = default;
    };

    // The ad networks in rotation; rebuilt on every request.
    static std::vector<std::string> networks();

    // Time passing, in seconds.
    void tick(float dt) { interTimer += dt; }
    bool interstitialDue() const { return interTimer > kInterstitialGap; }

    // An interstitial request: counted, the clock restarts, and the rotation moves on.
    Request interstitial(bool withSecond, const RandomSource& random);
    // A banner request: only its own rotation moves on.
    Request banner(bool withSecond, const RandomSource& random);

    float interTimer = 0;
    int interCount = 0;
    int bannerNetIndex = -1; // -1: not chosen yet
    int interNetIndex = -1;

  private:
    static Request next(int& index, bool withSecond, const RandomSource& random);
};
