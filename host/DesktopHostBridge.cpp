// Desktop host: local clock text, FREECELL_FIXED_TIME for tests, ad requests logged and remembered.
#include "DesktopHostBridge.h"

#include "Log.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

// Stands in for a real host by logging each ad request and keeping it in a bounded list that tests
// can read, and by answering clock reads from a fixed text, the environment or the system clock.
// Requests pass through record, which also tracks the banner state; one mutex guards the list,
// that state and the fixed time.
DesktopHostBridge& DesktopHostBridge::instance() {
    static DesktopHostBridge bridge;
    return bridge;
}

void DesktopHostBridge::adsManagerInit() {
    eng::log("adsManagerInit");
    record({"adsManagerInit", "", ""});
}

void DesktopHostBridge::showBanner(const char* first, const char* second) {
    // Returns before logging and recording, so the banner state does not change either.
    if (!first) return;
    const char* s = second ? second : "";
    eng::log("showBanner %s, %s", first, s);
    record({"showBanner", first, s});
}

void DesktopHostBridge::hideBanner() {
    eng::log("hideBanner");
    record({"hideBanner", "", ""});
}

void DesktopHostBridge::showInter(const char* first, const char* second) {
    if (!first) return;
    const char* s = second ? second : "";
    eng::log("showInter %s, %s", first, s);
    record({"showInter", first, s});
}

std::string DesktopHostBridge::getCurTime() {
    {
        // The lock covers only the copy of the fixed text, not the environment and clock reads
        // below.
        std::lock_guard lock(mutex_);
        if (fixedTime_) return *fixedTime_;
    }
    if (const char* env = std::getenv("FREECELL_FIXED_TIME"); env && *env) return env;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return "";
    return formatTime(local);
}

void DesktopHostBridge::setFixedTime(std::string text) {
    std::lock_guard lock(mutex_);
    fixedTime_ = std::move(text);
}

void DesktopHostBridge::clearFixedTime() {
    std::lock_guard lock(mutex_);
    fixedTime_.reset();
}

std::vector<DesktopHostBridge::Call> DesktopHostBridge::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// Leaves bannerShown_ alone: a banner shown earlier still counts as shown.
void DesktopHostBridge::clearCalls() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

bool DesktopHostBridge::isBannerShown() const {
    std::lock_guard lock(mutex_);
    return bannerShown_;
}

// tm_year counts from 1900 and tm_mon from 0, so year 124, month 0, day 5 at 9:07:03 becomes
// "2024-01-05 09:07:03".
std::string DesktopHostBridge::formatTime(const std::tm& t) {
    // Wide enough for any int fields, so an odd tm cannot truncate.
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

// Takes the mutex itself, so callers must not hold it. The method name is compared before call is
// moved into the list.
void DesktopHostBridge::record(Call call) {
    std::lock_guard lock(mutex_);
    if (call.method == "showBanner") bannerShown_ = true;
    if (call.method == "hideBanner") bannerShown_ = false;
    calls_.push_back(std::move(call));
    // The 257th entry pushes out the oldest.
    if (calls_.size() > kMaxCalls) calls_.erase(calls_.begin());
}
