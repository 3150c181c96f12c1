// The app-wide singleton: start-up loading, strings, ad pacing, game codes, the won list, the daily
// state and the animation presets.
#include "Global.h"

#include "DailyChallenge.h"
#include "GameCodes.h"
#include "RecordStore.h"
#include "SavedGame.h"
#include "Statistics.h"
#include "StringTable.h"
#include "Utility.h"

#include "Actions.h"
#include "Director.h"
#include "Easing.h"
#include "NotificationCenter.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SpriteFrameCache.h"

#include <cstdio>

#ifndef FREECELL_ATLAS_KEY0
#define FREECELL_ATLAS_KEY0 0u
#define FREECELL_ATLAS_KEY1 0u
#define FREECELL_ATLAS_KEY2 0u
#define FREECELL_ATLAS_KEY3 0u
#endif

Global* Global::m_pInstance = nullptr;

Global* Global::GetInstance() {
    if (!m_pInstance) m_pInstance = new Global();
    return m_pInstance;
}

void Global::destroyForTests() {
    Global* g = m_pInstance;
    m_pInstance = nullptr;
    if (g) g->release();
}

Global::Global() : stringTable(new StringTable()) {
    eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
    scheduler->schedule([this](float dt) { interSch(dt); }, this, 1.0f, false, "interSch");
    // It only adds up time, which reaches it whole even when a still table lets the loop sleep.
    scheduler->setQuiet("interSch", this);
    eng::NotificationCenter::getInstance()->addObserver(
        this, "Notification_WillEnterForeground", [this](eng::Ref* sender) { willEnterForeground(sender); });
}

Global::~Global() {
    delete stringTable;
    eng::Director::getInstance()->getScheduler()->unschedule("interSch", this);
    eng::NotificationCenter::getInstance()->removeAllObservers(this);
}

void Global::preLoadRes() {
    if (resLoaded) return;

    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    const uint32_t key[4] = {FREECELL_ATLAS_KEY0, FREECELL_ATLAS_KEY1, FREECELL_ATLAS_KEY2,
                             FREECELL_ATLAS_KEY3};
    for (int i = 0; i < 4; ++i)
        frames->setAtlasKeyPart(i, key[i]);
    frames->addSpriteFramesWithFile(kAtlasList);

    for (const char* name : {"shuffle1.wav", "deal.wav", "error.wav", "flingcard1.wav", "dropcard.wav",
                             "undo.wav", "victory.mp3", "harp.mp3", "score.wav"})
        Utility::preLoadSFX(name);
    for (int i = 1; i <= 9; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "score%d.wav", i);
        Utility::preLoadSFX(name);
    }

    loadStrings();
    playedCodes = GameCodes::loadPlayedCodes();
    checkDaily();
    if (Statistics::enabled()) {
        statistics_ = std::make_unique<Statistics>();
        statistics_->load(playedCodes);
    }
    resLoaded = true;
}

void Global::interSch(float dt) {
    interTimer += dt;
}

void Global::willEnterForeground(eng::Ref*) {}

void Global::onRateReward() {}

void Global::loadStrings() {
    stringTable->loadForCurrentLanguage();
}

std::string Global::getString(const char* key) const {
    return stringTable->get(key ? key : "");
}

namespace {
// The ad networks named in requests; rebuilt on every request.
std::vector<std::string> adNetworks() {
    return Utility::splitString("admob", " ");
}

// Names the network at `index` (choosing one on the first request) and, with withSecond, the next
// one; then moves the index on. Returns the two names.
std::pair<std::string, std::string> nextNetworks(int& index, bool withSecond) {
    std::vector<std::string> list = adNetworks();
    int n = static_cast<int>(list.size());
    if (index == -1) index = Utility::randomInt(0, n - 1);
    int i = index;
    std::string second;
    if (withSecond) second = list[i + 1 < n ? i + 1 : 0];
    index = i + 1 < n ? i + 1 : 0;
    return {list[i], second};
}
} // namespace

void Global::showInters(bool withSecond) {
    ++interCount;
    interTimer = 0;
    auto [first, second] = nextNetworks(interNetIndex, withSecond);
    Utility::showInterstitial(first, second);
}

void Global::showHideBanner(bool show, bool withSecond) {
    if (!show) {
        Utility::hideBanner();
        return;
    }
    auto [first, second] = nextNetworks(bannerNetIndex, withSecond);
    Utility::showBanner(first, second);
}

void Global::genGameCode(int type) {
    curGameCode = GameCodes::genGameCode(type, playedCodes, dailyCodes, dailyDone, curGameCode);
    generatedCode = curGameCode;
    generatedType = type;
}

void Global::addToGameCodePlayed(int code) {
    GameCodes::addToGameCodePlayed(playedCodes, code);
}

std::string Global::getRecordFileNameByCode(int code) {
    return RecordStore::getRecordFileNameByCode(code);
}

void Global::checkDaily() {
    DailyChallenge::checkDaily(Utility::getCurTime(), dailyStamp, dailyCodes, dailyDone);
}

void Global::dailyComHandler(int code) {
    DailyChallenge::dailyComHandler(code, dailyStamp, dailyCodes, dailyDone);
}

WinBooking::Outcome Global::bookWin(int score, int seconds, int moves) {
    return WinBooking::book({curGameCode, score, seconds, moves}, playedCodes,
                            {dailyStamp, dailyCodes, dailyDone}, SavedGame::kFileName, statistics_.get());
}

void Global::showLayer_record() {
    if (recordOpener) recordOpener();
}

// ---- animation presets ----

eng::Action* Global::genAction_transition_up() {
    eng::Size win = eng::Director::getInstance()->getVisibleSize();
    return eng::EaseAction::easeIn(
        eng::MoveTo::create(0.4f, eng::Vec2(win.width * 0 / 100, win.height * 0 / 100)), 0.5f);
}

eng::Action* Global::genAction_transition_down() {
    eng::Size win = eng::Director::getInstance()->getVisibleSize();
    return eng::EaseAction::easeOut(
        eng::MoveTo::create(0.4f, eng::Vec2(win.width * 0 / 100, win.height * -100 / 100)), 0.5f);
}

eng::Action* Global::genFadeForeverAction() {
    return eng::RepeatForever::create(eng::Sequence::create(
        {eng::FadeIn::create(0.8f), eng::DelayTime::create(0.4f), eng::FadeOut::create(0.4f)}));
}

eng::Action* Global::genHeartbeatAction(float pause) {
    return eng::RepeatForever::create(
        eng::Sequence::create({eng::ScaleTo::create(0.2f, 1.16f), eng::ScaleTo::create(0.1f, 1.0f),
                               eng::DelayTime::create(pause)}));
}

eng::Action* Global::genEffectAction_bomb() {
    return eng::Spawn::create({eng::EaseAction::easeIn(eng::ScaleTo::create(1.3f, 4.4f), 0.5f),
                               eng::EaseAction::easeOut(eng::FadeOut::create(1.3f), 0.4f)});
}

eng::Action* Global::genAction_Bounce() {
    return eng::Sequence::create({eng::EaseAction::sineOut(eng::ScaleTo::create(2.0f, 1.3f)),
                                  eng::EaseAction::sineIn(eng::ScaleTo::create(1.0f, 1.0f))});
}

eng::Action* Global::genAction_BounceBack() {
    return eng::EaseAction::sineOut(eng::ScaleTo::create(0.2f, 0.1f));
}
