// The app-wide singleton: the engine's and the host's services handed to the pieces it fronts.
#include "Global.h"

#include "AnimationPresets.h"
#include "DesktopConventions.h"
#include "RecordStore.h"
#include "Statistics.h"
#include "Utility.h"

#include "Director.h"
#include "FileUtils.h"
#include "NotificationCenter.h"
#include "Scheduler.h"
#include "SpriteFrameCache.h"

// Passes the app's requests on to the pieces held as members and adds the engine and host services
// they need: random numbers, local time, file paths, screen size. preLoadRes fills those pieces
// once at start-up. genGameCode then sets curGameCode, and bookWin later books a win against it.
// Public fields such as curGameCode and playedCodes are references into ads and choice, so a
// change made through either name is seen by both. A one-second timer feeds the ad pacing between
// requests.
Global* Global::m_pInstance = nullptr;

Global* Global::GetInstance() {
    // Built on first use. The constructor asks the Director for its scheduler, so the engine has
    // to be up before the first call.
    if (!m_pInstance) m_pInstance = new Global();
    return m_pInstance;
}

void Global::destroyForTests() {
    Global* g = m_pInstance;
    // Cleared before the release, so a GetInstance call made during destruction can't return the
    // dying object. A second call finds null and does nothing.
    m_pInstance = nullptr;
    if (g) g->release();
}

Global::Global() {
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    // The lambda holds a bare this. The destructor has to unschedule it with the same name and
    // target, and setQuiet finds the timer by that pair too.
    scheduler->schedule([this](float dt) { interSch(dt); }, this, 1.0f, false, "interSch");
    // It only adds up time, which reaches it whole even when a still table lets the loop sleep.
    scheduler->setQuiet("interSch", this);
    eng::NotificationCenter::getInstance()->addObserver(
        this, "Notification_WillEnterForeground", [this](eng::Ref* sender) { willEnterForeground(sender); });
}

Global::~Global() {
    // Both callbacks point at this object, so they must be gone before its memory is.
    eng::Director::getInstance()->getScheduler()->unschedule("interSch", this);
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

void Global::preLoadRes() {
    if (resLoaded) return;
    StartupResources::loadAtlas(*eng::SpriteFrameCache::getInstance());
    for (const std::string& name : StartupResources::soundEffects())
        Utility::preLoadSFX(name.c_str());
    loadStrings();
    // playedCodes is choice's own list, so it has to be loaded here before the statistics below
    // are given it.
    choice.loadPlayed();
    checkDaily();
    if (Statistics::enabled()) {
        statistics_ = std::make_unique<Statistics>();
        statistics_->load(playedCodes);
    }
    // Set last, once every step has run; from then on the guard at the top returns at once.
    resLoaded = true;
}

void Global::interSch(float dt) {
    ads.tick(dt);
}

void Global::willEnterForeground(eng::Ref*) {}

void Global::onRateReward() {}

void Global::loadStrings() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string name = GameStrings::fileName(Utility::isChinese());
    // With the conventions off, an empty map drops variants left by an earlier call.
    stringTable.setVariants(DesktopConventions::enabled() ? DesktopConventions::wordVariants()
                                                          : std::map<std::string, std::string>{});
    stringTable.load(files->fullPathForFilename(name), files->getWritablePath() + name);
}

std::string Global::getString(const char* key) const {
    return stringTable.get(key);
}

void Global::showInters(bool withSecond) {
    const AdPacing::Request names = ads.interstitial(withSecond, Utility::randomInt);
    Utility::showInterstitial(names.first, names.second);
}

void Global::showHideBanner(bool show, bool withSecond) {
    // Hiding returns before the pacing is asked, so it picks no banner names.
    if (!show) {
        Utility::hideBanner();
        return;
    }
    const AdPacing::Request names = ads.banner(withSecond, Utility::randomInt);
    Utility::showBanner(names.first, names.second);
}

void Global::genGameCode(int type) {
    choice.genGameCode(type);
    // Copied after choice has stored the new code. If curGameCode is later set some other way, the
    // two codes differ and generatedType no longer describes the current game.
    generatedCode = curGameCode;
    generatedType = type;
}

void Global::addToGameCodePlayed(int code) {
    choice.addToGameCodePlayed(code);
}

std::string Global::getRecordFileNameByCode(int code) {
    return RecordStore::getRecordFileNameByCode(code);
}

void Global::checkDaily() {
    choice.checkDaily(Utility::getCurTime());
}

void Global::dailyComHandler(int code) {
    choice.dailyComHandler(code);
}

WinBooking::Outcome Global::bookWin(int score, int seconds, int moves) {
    // The pointer is null while statistics are off, so bookWin has to accept null.
    return choice.bookWin(score, seconds, moves, statistics_.get());
}

void Global::showLayer_record() {
    if (recordOpener) recordOpener();
}

eng::Action* Global::genAction_transition_up() {
    return AnimationPresets::transitionUp(eng::Director::getInstance()->getVisibleSize());
}

eng::Action* Global::genAction_transition_down() {
    return AnimationPresets::transitionDown(eng::Director::getInstance()->getVisibleSize());
}

eng::Action* Global::genFadeForeverAction() {
    return AnimationPresets::fadeForever();
}

eng::Action* Global::genHeartbeatAction(float pause) {
    return AnimationPresets::heartbeat(pause);
}

eng::Action* Global::genEffectAction_bomb() {
    return AnimationPresets::bomb();
}

eng::Action* Global::genAction_Bounce() {
    return AnimationPresets::bounce();
}

eng::Action* Global::genAction_BounceBack() {
    return AnimationPresets::bounceBack();
}
