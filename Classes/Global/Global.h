// The app-wide singleton: the one front over the game's strings, ad pacing, game choice and daily
// state, start-up loading, the records opener and the animation presets, each kept in its own class.
#pragma once

#include "AdPacing.h"
#include "GameChoice.h"
#include "GameStrings.h"
#include "StartupResources.h"
#include "WinBooking.h"

#include "Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Action;
}
class Statistics;

class Global : public eng::Ref {
    // The pieces come first: the fields below name their state.
    GameStrings stringTable;
    AdPacing ads;
    GameChoice choice;

  public:
    static Global* GetInstance();
    // The atlas of every picture the game draws.
    static constexpr const char* kAtlasList = StartupResources::kAtlasList;

    // One-time start-up loading: atlas, sounds, strings, won list, daily check. A second call does nothing.
    void preLoadRes();
    void interSch(float dt);
    void willEnterForeground(eng::Ref* sender);
    void onRateReward();

    // Localised strings of the device's language.
    void loadStrings();
    std::string getString(const char* key) const;
    std::string getString(const std::string& key) const { return getString(key.c_str()); }

    // Advertising through the host.
    void showInters(bool withSecond);
    void showHideBanner(bool show, bool withSecond);
    // More than 200 s since the last interstitial request: a win may request one.
    bool interstitialDue() const { return ads.interstitialDue(); }

    // Game codes: 0 random, 1 easy, 2 hard, 3 daily; stores the choice in curGameCode.
    void genGameCode(int type);
    void addToGameCodePlayed(int code);
    static std::string getRecordFileNameByCode(int code);

    // Daily challenge.
    void checkDaily();
    void dailyComHandler(int code);

    // Books a win of curGameCode everywhere it counts and empties the saved game (see WinBooking).
    WinBooking::Outcome bookWin(int score, int seconds, int moves);

    // Records browser over the running scene, through the opener the app registers.
    void showLayer_record();
    void setRecordOpener(std::function<void()> opener) { recordOpener = std::move(opener); }

    // Animation presets; each call returns a new action.
    static eng::Action* genAction_transition_up();
    static eng::Action* genAction_transition_down();
    static eng::Action* genFadeForeverAction();
    static eng::Action* genHeartbeatAction(float pause);
    static eng::Action* genEffectAction_bomb();
    static eng::Action* genAction_Bounce();
    static eng::Action* genAction_BounceBack();

    ~Global() override;
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;

    bool resLoaded = false;
    float& interTimer = ads.interTimer;
    int& interCount = ads.interCount;
    int& bannerNetIndex = ads.bannerNetIndex;
    int& interNetIndex = ads.interNetIndex;
    int& curGameCode = choice.curGameCode;
    std::vector<int>& playedCodes = choice.playedCodes;
    int& dailyStamp = choice.dailyStamp;
    std::vector<int>& dailyCodes = choice.dailyCodes;
    std::vector<int>& dailyDone = choice.dailyDone;

    // The desktop's statistics, loaded with the won list when switched on (Statistics::setEnabled);
    // null otherwise. genGameCode notes its last choice, so that a new deal knows how it was chosen.
    Statistics* statistics() const { return statistics_.get(); }
    int generatedCode = 0;
    int generatedType = -1;

    // Drops the instance (tests only: each test app starts from a fresh Global).
    static void destroyForTests();

  private:
    Global();
    static Global* m_pInstance;
    std::function<void()> recordOpener;
    std::unique_ptr<Statistics> statistics_;
};
