// When the desktop frame loop steps next.
#include "FramePacing.h"

#include <algorithm>
#include <cmath>

namespace eng {

double secondsToNextStep(const FrameState& s) {
    // Something moved or input keeps coming: the next frame may change the picture again.
    if (s.drew || s.input || s.busy) return s.interval;
    const double update = std::isnan(s.secondsUntilUpdate) ? 0 : s.secondsUntilUpdate;
    // A held finger with per-frame logic: what it starts shows at once, not a batch later.
    if (s.touchDown && update <= 0) return s.interval;
    double idle = std::isnan(s.secondsUntilTimer) ? 0 : s.secondsUntilTimer;
    idle = std::min(idle, update <= 0 ? kIdleBatchSeconds : update);
    if (std::isfinite(idle)) idle = std::min(idle, kMaxTimerWaitSeconds);
    return std::max(s.interval, idle);
}

CatchUp planCatchUp(double behind, double interval, bool sleptIdle) {
    CatchUp plan;
    if (!(behind > 0) || !(interval > 0)) return plan;
    if (sleptIdle)
        plan.atOnce = std::floor(behind / interval) * interval;
    else if (behind > kMaxTimerWaitSeconds + kMaxStallSeconds)
        plan.dropped = behind - kMaxStallSeconds; // longer than any planned wait
    return plan;
}

} // namespace eng
