// The win screen: slide-in, booking of the win, the count-up panel, record marks and the ways on.
#include "WinningLayer.h"
#include "ModalListeners.h"

#include "BufferNimbo.h"
#include "Global.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "NimboRate.h"
#include "PromoteLayer.h"
#include "SavedGame.h"
#include "Scoring.h"
#include "Utility.h"

#include "Actions.h"
#include "Director.h"
#include "Easing.h"
#include "EventDispatcher.h"
#include "Label.h"
#include "Settings.h"
#include "Sprite.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Slides a won game's result screen in, books the win, counts its figures up and leads back to the
// table. The constructor starts the slide, whose end calls animOver; that books the result, builds
// the panel and only then starts update. The labels hold the running figures between frames, and
// in the three label lists entry 0 is this game's value and entry 1 the previous best. After
// kCountUpSeconds closeCountUp sets the exact values, marks beaten bests and adds the buttons.
// Both buttons end in the same slide-out, and overSch then picks the way on from nextChosen.
constexpr const char* kFont = "Arial";
constexpr eng::Color4B kYellow{254, 240, 50, 255};
constexpr int kRecordButtonTag = 1;
constexpr int kDoneTag = 1;
constexpr int kNextTag = 2;

eng::Label* addLabel(eng::Node* parent, const std::string& text, float size, const eng::Vec2& at,
                     const eng::Color4B& colour = eng::Color4B::white(),
                     const eng::Vec2& anchor = {0.5f, 0.5f}) {
    eng::Label* label = eng::Label::createWithSystemFont(text, kFont, size);
    label->setTextColor(colour);
    label->setAnchorPoint(anchor);
    label->setPosition(at);
    parent->addChild(label);
    return label;
}

std::string intText(long long value) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// Minutes are not folded into hours: 125 gives "2:05" and 3600 gives "60:00".
std::string timeText(long long secs) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld", secs / 60, secs % 60);
    return text;
}

long long textValue(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Undoes timeText: "1:05" splits into "1" and "05" and gives 65; a text without a colon counts as
// whole minutes.
long long timeLabelValue(const std::string& text) {
    const std::vector<std::string> parts = Utility::splitString(text, ":");
    const long long m = textValue(parts[0]);
    const long long s = parts.size() > 1 ? textValue(parts[1]) : 0;
    return m * 60 + s;
}

// One frame's step towards target: half the target per second, at least 1.
long long countStep(int target, float dt) {
    // A target of 12000 at 1/60 s a frame gives steps of 100, so the count takes about two seconds
    // and ends inside the 2.5 the panel allows.
    const float product = static_cast<float>(target) * dt * 0.5f;
    // Written as a negated test so that a NaN product also lands here; small targets still move by
    // 1 a frame.
    if (!(product >= 1.0f)) return 1;
    // Capped before the cast, as converting a float too large for the integer type is undefined.
    return static_cast<long long>(std::min(product, static_cast<float>(INT_MAX)));
}

// The label's own text is the counter: it is read back, stepped and written again. The sum is made
// in long long so that it cannot overflow before std::min holds it at the target.
void countUp(eng::Label* label, int target, float dt) {
    const long long next = std::min(textValue(label->getString()) + countStep(target, dt), (long long)target);
    label->setString(intText(next));
}

void countUpTime(eng::Label* label, int target, float dt) {
    const long long next =
        std::min(timeLabelValue(label->getString()) + countStep(target, dt), (long long)target);
    label->setString(timeText(next));
}

// Best value of a record as shown: "--" (or "-:--" for times) when there is none yet.
std::string bestText(int value, bool isTime) {
    // Only a negative value means no record; 0 is shown as a real one.
    if (value < 0) return isTime ? "-:--" : "--";
    return isTime ? timeText(value) : intText(value);
}

} // namespace

int WinningLayer::computeFinalScore(int score, int secs, int movesMade) {
    return Scoring::finalScore(score, secs, movesMade);
}

// Walks the text by hand instead of passing it to printf, so that a stray sequence in a
// translation cannot ask for an argument that is not there. With 7, "No. %d, 100%%" becomes "No.
// 7, 100%"; a second "%d" or a '%' at the very end is copied unchanged.
std::string WinningLayer::formatWithInt(const std::string& format, int value) {
    std::string out;
    bool used = false;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (format[i + 1] == 'd' && !used) {
                out += intText(value);
                used = true;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

WinningLayer::WinningLayer(int score, int secs, int movesMade) : seconds(secs), moves(movesMade) {
    // Inside a constructor this resolves to this class's own init, even if a subclass overrides
    // it.
    init();
    eng::Director* director = eng::Director::getInstance();

    // Modal: claims and swallows every touch; the back key slides it out.
    listenAsModal(
        this, [this](eng::Touch* touch) { return onTouchBegan(touch); },
        [this](eng::KeyCode key) { onKeyReleased(key); });
    buttonKeys.attach(this);

    const eng::Size win = director->getVisibleSize();
    cx = win.width * 50 / 100;
    cy = win.height * 50 / 100;

    // The background is optional: without its picture the stars are left out too, and the rest of
    // the screen still works.
    if (eng::Sprite* bg = eng::Sprite::createWithSpriteFrameName("congra_bg.png")) {
        bg->setPosition(cx, cy);
        bg->setScale(1.2f);
        addChild(bg);
        const eng::Size b = bg->getContentSize();
        for (bool flipped : {false, true}) {
            eng::Sprite* star = eng::Sprite::createWithSpriteFrameName("congra_star.png");
            if (!star) break;
            const eng::Size s = star->getContentSize();
            star->setFlippedX(flipped);
            // In the background's own coordinates, the plain star sits one star width in from the
            // right edge and the flipped one the same distance from the left.
            star->setPosition(flipped ? s.width : b.width - s.width, b.height - s.height - 16);
            bg->addChild(star);
        }
    }

    finalScore = computeFinalScore(score, secs, movesMade);

    // Starts 1000 below its resting place; animOver hangs at the end of the sequence, so nothing
    // is booked while the screen is still moving.
    setPosition(0, -1000);
    runAction(eng::Sequence::create(
        {eng::EaseAction::sineOut(eng::MoveTo::create(kSlideInSeconds, eng::Vec2(0, 0))),
         eng::CallFunc::create([this]() { animOver(); })}));

    Global::GetInstance()->showHideBanner(true, false);
}

// Gives back the banner state the constructor asked for, so the pairing holds however the layer
// goes. The promotion follows only if a win is on the list and the stored count is 0 or 1.
WinningLayer::~WinningLayer() {
    Global* global = Global::GetInstance();
    global->showHideBanner(false, false);
    if (!global->playedCodes.empty() &&
        eng::Settings::getInstance()->getIntegerForKey("PromoteShowedTimes_Tressel", 0) <= 1)
        showPromotion();
}

void WinningLayer::showPromotion() {
    PromoteLayer::show();
}

bool WinningLayer::init() {
    return eng::Layer::init();
}

void WinningLayer::animOver() {
    // A second run would book the same win again and append further labels to the lists.
    if (booked) return;
    booked = true;

    // The won list, the daily, the record, and only then the empty saved game: a crash on the way leaves
    // the finished game, booked again at the next start.
    const WinBooking::Outcome outcome = Global::GetInstance()->bookWin(finalScore, seconds, moves);
    // The bests to compare this game with. A record already holding this game would not do, since
    // the strict comparisons in closeCountUp would then find nothing beaten.
    prevRecord = outcome.previous;
    if (outcome.counted) NimboRate::getInstance()->addEvent();

    // Read after the booking, so that a win it added to the list is included.
    wonCount = static_cast<int>(Global::GetInstance()->playedCodes.size());
    // Must come before scheduleUpdate: update uses wonCountLabel and entry 0 of each list without
    // checking them.
    buildPanel();
    scheduleUpdate();
}

void WinningLayer::buildPanel() {
    Global* global = Global::GetInstance();

    addLabel(this, formatWithInt(global->getString("Common_LevelCode"), global->curGameCode), 26,
             {cx - 120, cy + 100});
    // Caption and number share this point, the caption ending at it and the number starting from
    // it, so the number can gain digits without running into the caption.
    const eng::Vec2 countAt(cx + 156, cy + 100);
    addLabel(this, global->getString("Common_TotalCom"), 26, countAt, eng::Color4B::white(), {1, 0.5f});
    wonCountLabel = addLabel(this, "0", 26, countAt, eng::Color4B::white(), {0, 0.5f});

    eng::Sprite* info = eng::Sprite::createWithSpriteFrameName("btn_info.png");
    // An empty sprite stands in for a missing picture, so the button can still be made.
    if (!info) info = eng::Sprite::create();
    if (MenuItemSpritePro* records =
            MenuItemSpritePro::create(info, [this](eng::Ref* sender) { historyCB(sender); })) {
        records->setAnchorPoint({0.5f, 0.5f});
        records->baseScale = 1.4f;
        records->setScale(1.4f);
        records->setTag(kRecordButtonTag);
        MenuAdvance* menu = MenuAdvance::createWithItem(records);
        menu->hitPadding = eng::Rect(-32, -32, 32, 32);
        menu->setPosition(countAt.x + wonCountLabel->getContentSize().width + 48, countAt.y);
        menu->setName("records");
        addChild(menu);
    }

    const float thisX = cx - 32, bestX = cx + 140;
    addLabel(this, global->getString("Common_ThisTime"), 26, {thisX, cy + 50});
    addLabel(this, global->getString("Common_HighScore"), 26, {bestX, cy + 50});

    struct Row {
        const char* caption;
        const char* start;
        int best;
        bool isTime;
        eng::Color4B colour;
        std::vector<eng::Label*>* labels;
    };
    const Row rows[] = {
        {"Common_Score", "0", prevRecord[RecordStore::kBestScore], false, kYellow, &scoreLabels},
        {"Common_TimeUsed", "0:00", prevRecord[RecordStore::kBestTime], true, eng::Color4B::white(),
         &timeLabels},
        {"Common_Moves", "0", prevRecord[RecordStore::kBestMoves], false, eng::Color4B::white(),
         &movesLabels},
    };
    float y = cy;
    for (const Row& row : rows) {
        addLabel(this, global->getString(row.caption), 26, {cx - 190, y});
        // The order of these two pushes matters: update counts entry 0 up, and closeCountUp
        // overwrites entry 1 when a best is beaten.
        row.labels->push_back(addLabel(this, row.start, 30, {thisX, y}, row.colour));
        row.labels->push_back(addLabel(this, bestText(row.best, row.isTime), 30, {bestX, y}, row.colour));
        y -= 60;
    }

    const eng::Vec2 headAt = Utility::isChinese() ? eng::Vec2(cx + 20, cy + 160) : eng::Vec2(cx, cy + 160);
    congraLabel = addLabel(this, global->getString("Common_Congra"), 40, headAt, kYellow);
    congraLabel->enableOutline(eng::Color4B::black(), -1);
    congraLabel->enableShadow(eng::Color4B::black(), eng::Size(1, -1), 0);
    // Pops up from a tenth of its size to slightly too large, then settles at 1.
    congraLabel->setScale(0.1f);
    congraLabel->runAction(
        eng::Sequence::create({eng::ScaleTo::create(0.6f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f)}));
}

void WinningLayer::update(float dt) {
    elapsed += dt;
    if (elapsed < kCountUpSeconds) {
        countUp(wonCountLabel, wonCount, dt);
        countUp(scoreLabels[0], finalScore, dt);
        Utility::playSFX("score.wav", false, 0.1f, 1.0f);
        countUpTime(timeLabels[0], seconds, dt);
    }
    // Moves go on counting outside the time limit; once closeCountUp has set the final number,
    // std::min in countUp keeps it there.
    countUp(movesLabels[0], moves, dt);
    // The finished flag makes this happen once, though update keeps running.
    if (elapsed > kCountUpSeconds && !finished) closeCountUp();
}

// Sets the exact values first, because the count may fall short: at 0.1 s a frame a target of 39
// steps by 1.95, cut to 1, and reaches only about 25 in the time given.
void WinningLayer::closeCountUp() {
    finished = true;
    wonCountLabel->setString(intText(wonCount));
    scoreLabels[0]->setString(intText(finalScore));
    timeLabels[0]->setString(timeText(seconds));
    movesLabels[0]->setString(intText(moves));

    const int bestScore = prevRecord[RecordStore::kBestScore];
    const int bestTime = prevRecord[RecordStore::kBestTime];
    const int bestMoves = prevRecord[RecordStore::kBestMoves];
    // In the order of lists below. A score must be higher, time and moves lower; equalling a best
    // is no record, so against 120 seconds 119 is marked and 120 is not. A missing best (negative)
    // is always beaten.
    const bool marks[] = {finalScore > bestScore || bestScore < 0, seconds < bestTime || bestTime < 0,
                          moves < bestMoves || bestMoves < 0};
    std::vector<eng::Label*>* lists[] = {&scoreLabels, &timeLabels, &movesLabels};
    bool broken = false;
    for (int i = 0; i < 3; ++i) {
        if (!marks[i]) continue;
        broken = true;
        eng::Label* best = (*lists[i])[1];
        // Copies the text of this game's label, which is why the final values had to be set above.
        best->setString((*lists[i])[0]->getString());
        best->runAction(Global::genAction_Bounce());
    }
    if (broken) {
        Utility::playSFX("victory.mp3", false, 0.8f, 1.0f);
        congraLabel->setString(Global::GetInstance()->getString("Common_BreakRecord"));
        // Ends any scaling still under way, so that it cannot pull against the new one.
        congraLabel->stopAllActions();
        congraLabel->setScale(0.1f);
        congraLabel->runAction(
            eng::Sequence::create({eng::ScaleTo::create(0.6f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f)}));
    }

    struct ButtonDef {
        int tag;
        const char* picture;
        const char* caption;
        MenuItemSpritePro::Callback handler;
    };
    const ButtonDef defs[] = {
        {kDoneTag, "btn1.png", "Common_Done", [this](eng::Ref* sender) { backCB(sender); }},
        {kNextTag, "btn2.png", "Common_Next", [this](eng::Ref* sender) { nextCB(sender); }},
    };
    std::vector<MenuItemSpritePro*> buttons;
    for (const ButtonDef& def : defs) {
        eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(def.picture);
        if (!picture) picture = eng::Sprite::create();
        MenuItemSpritePro* button = MenuItemSpritePro::create(picture, def.handler);
        // A button that could not be made is left out, and the row is laid out from those
        // remaining.
        if (!button) continue;
        button->setAnchorPoint({0.5f, 0.5f});
        button->setTag(def.tag);
        button->setLabel(
            eng::Label::createWithSystemFont(Global::GetInstance()->getString(def.caption), kFont, 24));
        button->baseScale = 1.4f;
        button->setScale(1.4f);
        buttons.push_back(button);
    }
    MenuAdvance* menu =
        MenuAdvance::createWithArray(std::vector<eng::MenuItem*>(buttons.begin(), buttons.end()));
    menu->alignItemsHorizontallyWithPadding(50.0f); // one row, 50 apart
    menu->setPosition(cx, cy - 180);
    menu->setName("buttons");
    addChild(menu);

    if (Global::GetInstance()->interstitialDue()) Global::GetInstance()->showInters(false);
}

bool WinningLayer::onTouchBegan(eng::Touch*) {
    return true;
}

void WinningLayer::onKeyReleased(eng::KeyCode key) {
    // The back key takes the same way as the Done button.
    if (key == eng::KeyCode::Back) backCB(this);
}

// Only starts the slide; the table is touched in overSch, once the screen is out of sight.
void WinningLayer::backCB(eng::Ref*) {
    runAction(eng::Sequence::create(
        {eng::EaseAction::sineIn(eng::MoveTo::create(kSlideOutSeconds, eng::Vec2(0, -1000))),
         eng::CallFunc::create([this]() { overSch(); })}));
}

void WinningLayer::nextCB(eng::Ref* sender) {
    nextChosen = true;
    Global* global = Global::GetInstance();
    // The new code must be set before the slide ends, because deal uses Global's current code. Up
    // to 6 games on the won list pass 1, from the 7th on 0.
    global->genGameCode(global->playedCodes.size() <= 6 ? 1 : 0);
    backCB(sender);
}

void WinningLayer::historyCB(eng::Ref*) {
    Global::GetInstance()->showLayer_record();
}

void WinningLayer::overSch() {
    // The table's wipe removes this layer too; it must outlive this call.
    eng::RefPtr<WinningLayer> keep(this);
    // A copy of the function, so that running it does not depend on the member; an empty one is
    // skipped and the layer just goes.
    const std::function<void()> way = nextChosen ? deal : clearTable;
    if (way) way();
    removeFromParentAndCleanup(true);
}
