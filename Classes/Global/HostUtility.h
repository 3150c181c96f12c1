// Static host calls: advertising, the local clock, the app version and the unused store features.
#pragma once

#include <string>

class HostUtility {
  public:
    // ---- Host calls ----
    static void thirdSDKInit();
    static void showBanner(const std::string& first, const std::string& second);
    static void hideBanner();
    static void showInterstitial(const std::string& first, const std::string& second);
    static std::string getCurTime(); // local time "%04d-%02d-%02d %02d:%02d:%02d", "" if the host can't say
    static std::string ads_admob(const std::string& placement);
    static int getAppVersion();
    static void showVideo();
    static bool hasVideo();
    static void showLeaderboard(const char* name);
    static void submitScore(int score, const char* board);
    static void alertViewHandler(const std::string& title, const std::string& text);
    static void onVideoFinish();
};
