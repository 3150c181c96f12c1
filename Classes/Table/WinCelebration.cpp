// The card table's win celebration: sparkle rain, title, the diamond of circling cards, the tap that
// opens the win screen and the jump runs behind it.
#include "WinCelebration.h"

#include "CardCodes.h"
#include "Global.h"
#include "Utility.h"

#include "Actions.h"
#include "Easing.h"
#include "Label.h"
#include "Sprite.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace {

// Runs the show after a win on two separate tracks. The sparkle rain keeps itself going, a pass
// being started by the last sparkle of the one before or by a retry timer. The rest is driven by
// step, which adds up frame times and picks a phase: the title up to 2 seconds, the diamond of
// cards up to 6, then the tap text and, after the tap, the jump runs. winPhaseFlag makes a phase
// act once and changes meaning from phase to phase, so they depend on running in order. attach
// must come before begin, and clear between two wins.
constexpr const char* kRainSuits = "cdhs";

constexpr eng::Color4B kTitleColour{254, 240, 50, 255};
constexpr const char* kTitleName = "winTitle";
constexpr int kRainPerPass = 60;

eng::Label* celebrationLabel(const std::string& text, const eng::Vec2& at) {
    eng::Label* label = eng::Label::createWithSystemFont(text, "Arial", 40);
    label->setTextColor(kTitleColour);
    label->enableOutline(eng::Color4B::black(), -1);
    label->enableShadow(eng::Color4B::black(), eng::Size(1, -1), 0);
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(at);
    return label;
}

} // namespace

void WinCelebration::attach(eng::Node* host, eng::Node* effectLayer, const eng::Size& winSize,
                            const eng::Size& cardSize, WinScreenOpener openWinScreen) {
    host_ = host;
    openWinScreen_ = std::move(openWinScreen);
    effectLayer_ = effectLayer;
    winSize_ = winSize;
    cardSize_ = cardSize;
}

void WinCelebration::goDesktopEffect() {
    // Indexes kRainSuits, so the draw must stay within 0 to 3; a 2 asks for sprites under "h".
    celebrationSuit = cards_.effectInt(0, 3);
    const std::vector<eng::Sprite*> sparkles =
        cards_.getAvailEffectSp(std::string(1, kRainSuits[celebrationSuit]), kRainPerPass);
    if (sparkles.empty()) {
        // Only a pass's last sparkle starts the next one: with none free, try again a pass later so
        // the rain goes on, for as long as the game stays won.
        host_->scheduleOnce(
            [this](float) {
                if (table_.session.gameState == GameSession::kStateWon) goDesktopEffect();
            },
            2.4f, "rainRetry");
        return;
    }
    const int w = static_cast<int>(winSize_.width), h = static_cast<int>(winSize_.height);
    for (size_t i = 0; i < sparkles.size(); ++i) {
        eng::Sprite* sparkle = sparkles[i];
        const int x = cards_.effectInt(0, w);
        const int y = cards_.effectInt(0, h);
        sparkle->setOpacity(200);
        sparkle->setVisible(true);
        sparkle->setScale(0.01f);
        sparkle->setPosition(static_cast<float>(x), static_cast<float>(y));
        const float scale = static_cast<float>(cards_.effectInt(10, 20)) / 100.0f;
        // The end has the start's x and differs only in height. The control points lie close to
        // the start, so the path bends sideways and comes back.
        const eng::Vec2 end(static_cast<float>(x), static_cast<float>(y + cards_.effectInt(-100, 100)));
        const eng::Vec2 c1(static_cast<float>(x + cards_.effectInt(-20, 20)),
                           static_cast<float>(y + cards_.effectInt(-20, 20)));
        const eng::Vec2 c2(static_cast<float>(x + cards_.effectInt(-20, 20)),
                           static_cast<float>(y + cards_.effectInt(-20, 20)));
        const float turn = static_cast<float>(cards_.effectInt(-500, 500));
        std::vector<eng::Action*> steps = {
            eng::Spawn::create({eng::BezierTo::create(1.4f, c1, c2, end),
                                eng::EaseAction::sineIn(eng::FadeTo::create(1.4f, 40)),
                                eng::ScaleTo::create(0.6f, scale), eng::RotateBy::create(1.4f, turn)}),
            eng::Hide::create()};
        if (i + 1 == sparkles.size()) {
            // The last one of the pass starts the next pass, with a new suit.
            steps.push_back(eng::DelayTime::create(1.0f));
            steps.push_back(eng::CallFunc::create([this]() { goDesktopEffect(); }));
        }
        sparkle->runAction(eng::Sequence::create(steps));
    }
}

// Sends each card to the place of the next one in rotatingCards, and the last to the first's, so
// the list must follow the ring. An empty list ends the circling: after clear, a pending callback
// starts no new step.
void WinCelebration::cardsRotationEt() {
    const size_t n = rotatingCards.size();
    if (n == 0) return;
    std::vector<eng::Vec2> places;
    places.reserve(n);
    for (eng::Sprite* card : rotatingCards)
        places.push_back(card->getPosition());
    for (size_t i = 0; i < n; ++i) {
        eng::Action* move = eng::MoveTo::create(rotationStep, places[(i + 1) % n]);
        // Only the last card carries the loop on. Its extra sixtieth of a second lets the other
        // moves, equally long, land before the next step reads the positions.
        if (i + 1 == n)
            move = eng::Sequence::create({move, eng::DelayTime::create(1.0f / 60),
                                          eng::CallFunc::create([this]() { cardsRotationEt(); })});
        rotatingCards[i]->runAction(move);
    }
    // Takes effect from the next step: 0.8, 0.768, 0.737 seconds and so on, down to the floor of
    // 0.01.
    rotationStep = std::max(rotationStep * 0.96f, 0.01f);
}

void WinCelebration::winJumpOverCB() {
    winPhaseFlag = false;
}

// The title phase runs when winPhaseFlag is false and sets it, the diamond when it is true and
// clears it, the last phase when it is false again. The false set by begin starts this chain.
void WinCelebration::step(float dt) {
    winElapsed += dt;
    const float t = winElapsed;
    winCentre = eng::Vec2(winSize_.width * 0.5f, winSize_.height * 0.5f + 80);

    // The foundations' sprites, each from its top card down, and all of them foundation 3 first.
    std::array<std::vector<eng::Sprite*>, 4> piles;
    // Cards without a sprite are left out, so the pile sizes used below count sprites.
    for (int f = 0; f < 4; ++f) {
        const auto& pile = table_.state.foundations[f];
        for (auto it = pile.rbegin(); it != pile.rend(); ++it)
            if (eng::Sprite* card = cards_.findCardSp(*it)) piles[f].push_back(card);
    }
    std::vector<eng::Sprite*> all;
    for (int f = 3; f >= 0; --f)
        all.insert(all.end(), piles[f].begin(), piles[f].end());

    if (t <= 2) {
        if (winPhaseFlag) return;
        winPhaseFlag = true;
        // Labels left over from a celebration that was wiped before its end would block this one.
        while (eng::Node* stale = effectLayer_->getChildByName(kTitleName))
            effectLayer_->removeChild(stale, true);
        effectLayer_->removeChildByTag(kTapToContinueTag);

        Utility::playSFX("victory.mp3", false, 0.8f, 1.0f);
        eng::Label* title = celebrationLabel(Global::GetInstance()->getString("Common_Win"), winCentre);
        title->setName(kTitleName);
        effectLayer_->addChild(title);
        title->setScale(0.1f);
        // 0.6 + 0.1 + 3 + 2 = 5.7 seconds, then the title removes itself, ahead of the tap text
        // that comes up in the same place after 6.
        title->runAction(eng::Sequence::create(
            {eng::ScaleTo::create(0.6f, 1.1f), eng::ScaleTo::create(0.1f, 1.0f), eng::DelayTime::create(3.0f),
             eng::EaseAction::sineIn(eng::Blink::create(2.0f, 6)), eng::RemoveSelf::create()}));
    } else if (t < 6) {
        if (!winPhaseFlag) return;
        winPhaseFlag = false;

        const float cx = winCentre.x, cy = winCentre.y;
        const float w = cardSize_.width, h = cardSize_.height;
        // Left, top, right and bottom points of the diamond. Each is shifted half a card left and
        // up, to where the top-left corner of a card centred on the point lies.
        const eng::Vec2 corners[4] = {{cx - 230 - w / 2, cy + h / 2},
                                      {cx - w / 2, cy + 330 + h / 2},
                                      {cx + 230 - w / 2, cy + h / 2},
                                      {cx - w / 2, cy - 330 + h / 2}};
        rotatingCards.clear();
        rotationStep = 0.8f;
        float d = 0.01f;
        for (int f = 0; f < 4; ++f) {
            const int m = static_cast<int>(piles[f].size());
            const eng::Vec2 near = corners[f], far = corners[(f + 1) % 4];
            for (int k = 0; k < m; ++k) {
                const int i = m - 1 - k; // piles[f] is top card first
                eng::Sprite* card = piles[f][static_cast<size_t>(k)];
                // Cards start 0.02 seconds apart, with 0.2 more between piles. With four piles of
                // 13 the last one waits 0.01 + 52 * 0.02 + 3 * 0.2 = 1.65.
                d += 0.02f;
                // a and b are the near corner's share in a blend with the far one. In a pile of 13
                // the top card has i = 12: a = 13/280 sends it almost to the far corner, then b =
                // 13/14 brings it back beside the near one. The lowest card gets b = 1/14 and
                // stays by the far corner, so the pile spreads evenly along its side.
                const float a = static_cast<float>(i + 1) / static_cast<float>((m + 1) * 20);
                const float b = static_cast<float>(i + 1) / static_cast<float>(m + 1);
                const eng::Vec2 A = near * a + far * (1 - a);
                const eng::Vec2 B = near * b + far * (1 - b);
                std::vector<eng::Action*> steps = {
                    eng::DelayTime::create(d), eng::EaseAction::sineOut(eng::MoveTo::create(0.8f, A)),
                    eng::DelayTime::create(0.01f), eng::EaseAction::sineOut(eng::MoveTo::create(0.8f, B))};
                // This card starts last and so lands last, after 1.65 + 1.61 = 3.26 seconds with
                // full piles; the circling then finds the others in place.
                if (f == 3 && i == 0) steps.push_back(eng::CallFunc::create([this]() { cardsRotationEt(); }));
                card->runAction(eng::Sequence::create(steps));
                // Added from near corner to far, side after side, so the list runs clockwise round
                // the diamond, as cardsRotationEt needs.
                rotatingCards.push_back(card);
            }
            d += 0.2f;
        }
    } else {
        if (winPhaseFlag) return;
        winPhaseFlag = true;
        if (!effectLayer_->getChildByTag(kTapToContinueTag) && !winLayerShown) {
            eng::Label* text =
                celebrationLabel(Global::GetInstance()->getString("Common_TapToContinue"), winCentre);
            effectLayer_->addChild(text, kTapToContinueTag, kTapToContinueTag);
            text->runAction(Global::genFadeForeverAction());
        } else if (winLayerShown) {
            // Runs come from the left and the right in turn. Neither begin nor clear resets this.
            jumpDirection = !jumpDirection;
            const float cardWidth = cardSize_.width, cardHeight = cardSize_.height;
            const eng::Vec2 start(jumpDirection ? -cardWidth : winSize_.width, winSize_.height + cardHeight);
            const eng::Vec2 hop(jumpDirection ? winSize_.width * 0.125f : -winSize_.width * 0.125f,
                                -winSize_.height * 0.125f);
            float d = 0.01f;
            for (size_t k = 0; k < all.size(); ++k) {
                eng::Sprite* card = all[k];
                // Ends the circling too, as its next step hangs on an action of the last card;
                // otherwise two movements would pull at one sprite.
                card->stopAllActions();
                d += 0.08f;
                card->setOpacity(255);
                card->setPosition(start);
                std::vector<eng::Action*> steps = {eng::DelayTime::create(d)};
                // Nine hops of an eighth make 9/8 of the window's width, 720 in a window 640 wide,
                // and the same share of its height downwards.
                for (int j = 0; j < 9; ++j)
                    steps.push_back(eng::JumpBy::create(1.0f, hop, 200, 1));
                // The last card sent off ends the run: with 52 cards it waits 0.01 + 52 * 0.08 =
                // 4.17 seconds and jumps for 9.
                if (k + 1 == all.size())
                    steps.push_back(eng::CallFunc::create([this]() { winJumpOverCB(); }));
                card->runAction(eng::Sequence::create(steps));
            }
        }
    }
}

// The text is the gate: before it is up a tap does nothing, and removing it keeps a second tap
// from opening the win screen again. Clearing winPhaseFlag lets the next step begin the jump runs.
void WinCelebration::tap() {
    eng::Node* text = effectLayer_->getChildByTag(kTapToContinueTag);
    if (!text) return;
    effectLayer_->removeChild(text, true);
    winLayerShown = true;
    winPhaseFlag = false;
    if (openWinScreen_)
        openWinScreen_(table_.session.score(), table_.session.seconds(), table_.session.moves());
}

void WinCelebration::clear() {
    rotatingCards.clear();
    // begin does not reset this. Left true, the next win would go straight to the jump runs
    // without the tap text.
    winLayerShown = false;
    winElapsed = 0;
}

void WinCelebration::begin() {
    winPhaseFlag = false;
    winElapsed = 0;
    goDesktopEffect();
}
