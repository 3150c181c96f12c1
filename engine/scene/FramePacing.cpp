// When the desktop frame loop steps next.
#include "FramePacing.h"

#include <algorithm>
#include <cmath>

namespace eng {

double secondsToNextStep(const FrameState& s) {
    // Something moved or input keeps coming: the next frame may change the picture again.
    if (s.drew || s.input || s.busy) return s.interval;
    // A held finger with per-frame logic: what it starts shows at once, not a batch later.
    if (s.touchDown && s.frameUpdates) return s.interval;
    double idle = std::isnan(s.secondsUntilTimer) ? 0 : s.secondsUntilTimer;
    if (std::isfinite(idle)) idle = std::min(idle, kMaxTimerWaitSeconds);
    if (s.frameUpdates) idle = std::min(idle, kIdleBatchSeconds);
    return std::max(s.interval, idle);
}

} // namespace eng
