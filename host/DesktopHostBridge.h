// The host for desktop builds and tests: the local clock (or a fixed time) and logged ad requests.
#pragma once

#include "HostBridge.h"

#include <cstddef>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class DesktopHostBridge : public HostBridge {
  public:
    // One request as the host received it; `method` is the host method's name.
    struct Call {
        std::string method, first, second;
        bool operator==(const Call&) const = default;
    };

    // The bridge used while no other one is set (HostBridge::current()).
    static DesktopHostBridge& instance();

    void adsManagerInit() override;
    void showBanner(const char* first, const char* second) override;
    void hideBanner() override;
    void showInter(const char* first, const char* second) override;

    // The fixed time if one is set, else the text of FREECELL_FIXED_TIME if that variable is set and
    // not empty, else the system clock's local time.
    std::string getCurTime() override;

    void setFixedTime(std::string text);
    void clearFixedTime();

    // Requests received, oldest first; only the most recent kMaxCalls are kept.
    static constexpr std::size_t kMaxCalls = 256;
    std::vector<Call> calls() const;
    void clearCalls();
    bool isBannerShown() const;

    // "%04d-%02d-%02d %02d:%02d:%02d" of a broken-down local time.
    static std::string formatTime(const std::tm& t);

  private:
    void record(Call call);

    mutable std::mutex mutex_;
    std::optional<std::string> fixedTime_;
    std::vector<Call> calls_;
    bool bannerShown_ = false;
};
