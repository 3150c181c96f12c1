// The rate prompt's counting: events since the last prompt, growing thresholds, the store link and the
// credit on return.
#include "NimboRate.h"

#include "Global.h"
#include "Utility.h"

#include "Device.h"
#include "HostSettings.h"
#include "Settings.h"

#include <cstdio>

namespace {
// Decides when a rating prompt is due and whether a trip to the store counts as a rating. addEvent
// counts towards a threshold that grows with each prompt; rate stores a start time that
// willEnterForeground compares with the time of return. The credited version and the dates live in
// Settings, while the counters and the pending flag last as long as the process.
constexpr const char* kRatedVersion = "UD_RatedVersion";
constexpr const char* kDeclineDate = "UD_RateDeclineDate";
constexpr const char* kInterval = "UD_Rate_Interval";
constexpr const char* kPromptTotal = "UD_RatePromptTolCount";
constexpr const char* kRateTime = "UD_RateTime";
// One second short of 7 * 86400 = 604800; with the > in addEvent, the wait ends at exactly one
// week.
constexpr int32_t kWeekSeconds = 604799;
constexpr int32_t kCreditSeconds = 15;
} // namespace

NimboRate* NimboRate::m_pInstance = nullptr;

NimboRate* NimboRate::getInstance() {
    if (!m_pInstance) m_pInstance = new NimboRate();
    return m_pInstance;
}

int32_t NimboRate::secondsBetween(const std::string& earlier, const std::string& later) {
    const int64_t diff = Utility::getIntervalBetween(Utility::genTimeSeperateParaByString(earlier),
                                                     Utility::genTimeSeperateParaByString(later));
    // Unsigned steps keep the low 32 bits: a difference of 2^32 + 5 gives 5, and 2^31 comes out
    // negative.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(diff)));
}

bool NimboRate::canGoRate() {
    return eng::Settings::getInstance()->getIntegerForKey(kRatedVersion, 0) != Utility::getAppVersion();
}

void NimboRate::addEvent() {
    eng::Settings* settings = eng::Settings::getInstance();
    const bool eligible = canGoRate();
    const std::string now = Utility::getCurTime();
    const std::string declined = settings->getStringForKey(kDeclineDate, "");
    // A player who never declined has nothing to wait out (an absent date would otherwise parse as a
    // date before year 0, whose distance to today does not fit 32 bits).
    const bool weekSinceDecline = declined.empty() || secondsBetween(declined, now) > kWeekSeconds;
    // Events during the wait or after a credited rating are dropped, not saved up.
    if (!weekSinceDecline || !eligible) return;

    ++eventCount;
    // With the interval at its default of 1, prompts come after 3 events, then 4, 6 and 9 more.
    if (eventCount >= promptThreshold + settings->getIntegerForKey(kInterval, 1)) {
        const int made = settings->getIntegerForKey(kPromptTotal, 0);
        settings->setIntegerForKey(kPromptTotal, made + 1);
        promptForRating(made > 200);
        ++promptCount;
        eventCount = 0;
        promptThreshold += promptCount;
    }
}

void NimboRate::promptForRating(bool) {}

void NimboRate::rate() {
    char url[256];
    std::snprintf(url, sizeof url, "market://details?id=%s", HostSettings::storePackage);
    eng::Device::openURL(url);
    ratePending = true;
    eng::Settings::getInstance()->setStringForKey(kRateTime, Utility::getCurTime());
}

void NimboRate::decline() {
    eng::Settings* settings = eng::Settings::getInstance();
    settings->setStringForKey(kDeclineDate, Utility::getCurTime());
    settings->flush();
}

void NimboRate::willEnterForeground() {
    if (!ratePending) return;
    // Cleared before the time check, so each trip is judged once.
    ratePending = false;
    eng::Settings* settings = eng::Settings::getInstance();
    if (secondsBetween(settings->getStringForKey(kRateTime, ""), Utility::getCurTime()) > kCreditSeconds) {
        settings->setIntegerForKey(kRatedVersion, Utility::getAppVersion());
        settings->flush();
        Global::GetInstance()->onRateReward();
    }
}
