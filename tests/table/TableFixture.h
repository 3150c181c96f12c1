// Set-up shared by the card table tests: the app on the headless driver, hand-laid tables, card touches.
#pragma once

#include "AppDelegate.h"
#include "AppTestOptions.h"
#include "Global.h"
#include "HelloWorld.h"
#include "MenuAdvance.h"

#include "Audio.h"
#include "AudioRecord.h"
#include "Director.h"
#include "Label.h"
#include "Scene.h"
#include "Sprite.h"
#include "TestDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

// Rank "A23456789TJQK" then suit "cdhs", e.g. "Ah", "Tc".
inline int card(std::string_view name) {
    static constexpr std::string_view ranks = "A23456789TJQK";
    static constexpr std::string_view suits = "cdhs";
    if (name.size() != 2 || ranks.find(name[0]) == std::string_view::npos ||
        suits.find(name[1]) == std::string_view::npos)
        throw std::invalid_argument("card name");
    return makeCardCode(static_cast<int>(suits.find(name[1])), static_cast<int>(ranks.find(name[0])));
}

class TableTest : public ::testing::Test {
  protected:
    void SetUp() override { startApp(); }
    void TearDown() override {
        driver.reset();
        app.reset();
        Global::destroyForTests();
    }

    // Launches the app and follows it through the splash to a dealt table whose cards have landed.
    void startApp(eng::TestDriver::Options options = appTestOptions()) {
        options.rendering = rendering;
        Global::destroyForTests();
        driver = std::make_unique<eng::TestDriver>(options);
        app = std::make_unique<AppDelegate>();
        ASSERT_TRUE(driver->launch(*app));
        for (int i = 0; i < 120 && !HelloWorld::getClassInstance(); ++i)
            driver->step();
        ASSERT_NE(table(), nullptr);
        driver->stepSeconds(3.0f);
        settle();
    }

    HelloWorld* table() const { return HelloWorld::getClassInstance(); }

    // Steps until no card is moving (bounded).
    void settle() {
        for (int i = 0; i < 600 && anyCardMoving(); ++i)
            driver->step();
        ASSERT_FALSE(anyCardMoving());
    }
    bool anyCardMoving() const {
        for (eng::Node* c : table()->cardLayer->getChildren())
            if (c->getNumberOfRunningActions() > 0) return true;
        return false;
    }

    // Replaces the table with the given piles, laid out at rest, in play. Small hand-made tables are
    // often ordered: the offer to finish by itself is taken as already made, so no sheet covers them.
    void setTable(const TableState& piles) {
        HelloWorld* t = table();
        t->clearCardAndStatus();
        t->state = piles;
        t->layOutCards();
        t->gameState = HelloWorld::kStatePlaying;
        t->autoCompleteOffered = true;
        t->refreshStatusMenu();
        driver->step();
        eng::AudioRecord::clear();
    }

    eng::Sprite* sprite(int code) const { return table()->findCardSp(code); }
    // A point on the strip of the card that shows even when covered.
    eng::Vec2 grip(int code) const {
        eng::Sprite* s = sprite(code);
        return s->getPosition() + eng::Vec2(s->getContentSize().width * 0.5f, -12);
    }
    void tapCard(int code) {
        driver->tap(grip(code));
        settle();
    }
    // Drags the card (and what it carries) so that its top-left corner lands on `corner`.
    void dragCardTo(int code, const eng::Vec2& corner) {
        const eng::Vec2 from = grip(code);
        driver->drag(from, from + (corner - sprite(code)->getPosition()));
        settle();
    }

    int sounds(const std::string& name) const {
        const auto& played = eng::AudioRecord::played();
        return static_cast<int>(
            std::count_if(played.begin(), played.end(), [&](const auto& p) { return p.name == name; }));
    }
    float lastGain(const std::string& name) const {
        const auto& played = eng::AudioRecord::played();
        for (auto it = played.rbegin(); it != played.rend(); ++it)
            if (it->name == name) return it->gain;
        return -1;
    }

    // The text of the toast on screen, or empty.
    std::string toastText() const {
        eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
        eng::Node* toast = scene ? scene->getChildByTag(2001) : nullptr;
        if (!toast) return {};
        for (eng::Node* child : toast->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child)) return label->getString();
        return {};
    }

    eng::Node* statusButton(int tag) const { return table()->statusMenu->getChildByTag(tag); }

    bool rendering = false;
    std::unique_ptr<eng::TestDriver> driver;
    std::unique_ptr<AppDelegate> app;
};
