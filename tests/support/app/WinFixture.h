// Set-up shared by the win tests: the app at a fixed time, a table one card from the win, the win itself
// as a player makes it, and look-ups on the win screen.
#pragma once

#include "AppTest.h"
#include "TableBuilder.h"

#include "DesktopHostBridge.h"
#include "PromoteLayer.h"
#include "WinningLayer.h"

#include "Audio.h"
#include "AudioRecord.h"
#include "Label.h"
#include "Sprite.h"

#include <string>

namespace wintest {

using fctest::kFixedTime;
constexpr float kFrame = 1.0f / 60;

class WinTest : public fctest::AppTest {
  protected:
    void SetUp() override { createApp(); }

    // Every card home but the king of spades, alone in column 0; the status bar shows score - 10,
    // moves - 1 and the given seconds, so that tapping the king makes exactly these values.
    void layNearlyWon(int code, int score, int seconds, int moves) {
        // A promotion left up by an earlier win goes the way a player sends it away: the back key.
        if (driver->find([](eng::Node* n) { return dynamic_cast<PromoteLayer*>(n) != nullptr; })) {
            driver->keyPress(eng::KeyCode::Back);
            driver->keyRelease(eng::KeyCode::Back);
            driver->step();
        }
        HelloWorld* t = table();
        t->clearCardAndStatus();
        TableState piles = homeUpTo(13, 13, 13, 12);
        piles.columns[0].push_back(kKingOfSpades);
        t->state = piles;
        t->layOutCards();
        t->gameState = HelloWorld::kStatePlaying;
        t->autoCompleteOffered = true;
        t->refreshStatusMenu();
        t->setScoreText(std::to_string(score - 10));
        t->setMovesText(std::to_string(moves - 1));
        t->elapsedSeconds = static_cast<float>(seconds);
        global()->curGameCode = code;
        t->gameNumberLabel->setString(std::to_string(code));
        driver->step();
    }

    // Taps the last card home and runs the frame that sees the win.
    void playLastCard() {
        eng::Sprite* king = table()->findCardSp(kKingOfSpades);
        ASSERT_NE(king, nullptr);
        driver->tap(eng::TestDriver::worldCenter(king));
        for (int i = 0; i < 10 && table()->gameState != HelloWorld::kStateWon; ++i)
            driver->step();
        ASSERT_EQ(table()->gameState, HelloWorld::kStateWon);
    }

    // The win, the celebration up to its tap text, and the tap that opens the win screen.
    void winAndOpen(int code, int score, int seconds, int moves) {
        layNearlyWon(code, score, seconds, moves);
        playLastCard();
        driver->stepSeconds(6.1f);
        ASSERT_NE(table()->effectLayer->getChildByTag(HelloWorld::kTapToContinueTag), nullptr);
        eng::AudioRecord::clear();
        driver->tap(320, 300);
        ASSERT_NE(screen(), nullptr);
    }

    // Through the slide-in and the count-up: the panel closed, its buttons up.
    void runToButtons() {
        driver->stepSeconds(WinningLayer::kSlideInSeconds + WinningLayer::kCountUpSeconds + 0.2f);
        ASSERT_NE(screen(), nullptr);
        ASSERT_TRUE(screen()->finished);
    }

    WinningLayer* screen() const {
        HelloWorld* t = table();
        return t ? dynamic_cast<WinningLayer*>(t->getChildByTag(WinningLayer::kTag)) : nullptr;
    }
    int screensOpen() const {
        int n = 0;
        for (eng::Node* child : table()->getChildren())
            n += dynamic_cast<WinningLayer*>(child) != nullptr;
        return n;
    }
    // A button of the closed panel: 1 done, 2 next.
    eng::Node* panelButton(int tag) const {
        eng::Node* menu = screen() ? screen()->getChildByName("buttons") : nullptr;
        return menu ? menu->getChildByTag(tag) : nullptr;
    }

    static constexpr int kKingOfSpades = 3 * 16 + 12;
};

} // namespace wintest
