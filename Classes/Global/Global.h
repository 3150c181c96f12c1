// The app-wide singleton: strings, ad pacing, the current game code, the won list, the daily state and
// the shared animation presets.
#pragma once

#include "Ref.h"
#include "WinBooking.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Action;
}
class Statistics;
class StringTable;

class Global : public eng::Ref {
  public:
    static Global* GetInstance();
    // The atlas of every picture the game draws.
    static constexpr const char* kAtlasList = "sprite.pv.plist";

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

    bool resLoaded = false;
    float interTimer = 0;
    int interCount = 0;
    int bannerNetIndex = -1;
    int interNetIndex = -1;
    int curGameCode = 0;
    std::vector<int> playedCodes;
    int dailyStamp = 0;
    std::vector<int> dailyCodes;
    std::vector<int> dailyDone;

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
    StringTable* stringTable; // owned
    std::function<void()> recordOpener;
    std::unique_ptr<Statistics> statistics_;
};
