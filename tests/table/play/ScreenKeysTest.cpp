// Keys on the screens over the table: the won table's tap to continue, and every button of the win
// screen and the records browser framed by the arrows and taken by Enter.
#include "WinFixture.h"

#include "Global.h"
#include "MenuItemSpritePro.h"
#include "RecordLayer.h"
#include "TableKeyboard.h"
#include "WinningLayer.h"

#include "Label.h"

#include <map>
#include <set>
#include <string>

namespace {

using K = eng::KeyCode;

void press(eng::TestDriver& driver, K key) {
    driver.keyPress(key);
    driver.keyRelease(key);
    driver.step();
}

class WinKeysTest : public wintest::WinTest {
  protected:
    WinKeysTest() { TableKeyboard::setEnabled(true); }
    ~WinKeysTest() override { TableKeyboard::setEnabled(false); }
    void SetUp() override {
        WinTest::SetUp();
        launch();
    }
};

TEST_F(WinKeysTest, EnterPassesTheTapToContinueAndTheArrowsReachEveryButton) {
    layNearlyWon(1234, 500, 120, 90);
    playLastCard();
    driver->stepSeconds(6.1f);
    ASSERT_NE(table()->effectLayer->getChildByTag(HelloWorld::kTapToContinueTag), nullptr);
    press(*driver, K::Enter);
    ASSERT_NE(screen(), nullptr) << "Enter opens the win screen as a tap does";
    runToButtons();

    // Every button of the screen is framed by some walk of the arrows.
    std::set<const MenuItemSpritePro*> reached;
    for (K key : {K::Down, K::Right, K::Right, K::Left, K::Left, K::Up, K::Up, K::Down, K::Right}) {
        press(*driver, key);
        if (const MenuItemSpritePro* framed = screen()->buttonKeys.framed()) reached.insert(framed);
    }
    EXPECT_TRUE(reached.count(dynamic_cast<MenuItemSpritePro*>(panelButton(1))));
    EXPECT_TRUE(reached.count(dynamic_cast<MenuItemSpritePro*>(panelButton(2))));
    EXPECT_EQ(reached.size(), 3u) << "done, next and the records";

    // Enter takes the framed one: the next game.
    for (int i = 0; i < 4 && screen()->buttonKeys.framed() != panelButton(2); ++i)
        press(*driver, screen()->buttonKeys.framed() == panelButton(1) ? K::Right : K::Down);
    ASSERT_EQ(screen()->buttonKeys.framed(), panelButton(2));
    press(*driver, K::Enter);
    EXPECT_TRUE(screen()->nextChosen);
}

class WinKeysPicture : public WinKeysTest {
  protected:
    void SetUp() override {
        rendering = true;
        WinKeysTest::SetUp();
    }
};

// The win screen with its next-game button framed by the keys. Saved as win-screen-keys.png in the
// test's folder; with FREECELL_UPDATE_DOCS set, also under docs/.
TEST_F(WinKeysPicture, NextGameButtonFramed) {
    winAndOpen(1234, 500, 120, 90);
    runToButtons();
    press(*driver, K::Down);
    for (int i = 0; i < 4 && screen()->buttonKeys.framed() != panelButton(2); ++i)
        press(*driver, screen()->buttonKeys.framed() == panelButton(1) ? K::Right : K::Down);
    ASSERT_EQ(screen()->buttonKeys.framed(), panelButton(2));
    driver->stepSeconds(0.5f);
    EXPECT_TRUE(screenshot("win-screen-keys.png"));
}

TEST(RecordKeys, TheArrowsReachThePageButtonsAndTheRowsAndEnterTakesThem) {
    fctest::AppRun run;
    std::vector<int> won;
    for (int i = 0; i < 13; ++i)
        won.push_back(101 + 37 * i);
    run.putPlayed(won);
    // A record for each, so each has its row.
    std::map<std::string, std::vector<std::vector<int>>> files;
    for (int code : won)
        files[Global::getRecordFileNameByCode(code)].push_back({code, 1000 + code, 60 + code, 100 + code, 1});
    for (const auto& [name, entries] : files) {
        fctest::FileBytes bytes;
        bytes.i32(static_cast<int>(entries.size()));
        for (const auto& e : entries)
            bytes.ints(e);
        run.putFile(name, bytes.base64());
    }
    run.launchOnly();
    eng::TestDriver& driver = run.driver();
    driver.stepSeconds(1.0f);
    Global::GetInstance()->showLayer_record();
    driver.step();
    auto* browser = dynamic_cast<RecordLayer*>(
        driver.find([](eng::Node* n) { return dynamic_cast<RecordLayer*>(n) != nullptr; }));
    ASSERT_NE(browser, nullptr);
    driver.stepSeconds(1.0f);

    // Down the rows to the buttons below, then right to the next page.
    const auto framedName = [&] {
        const MenuItemSpritePro* framed = browser->buttonKeys.framed();
        return framed ? framed->getName() : std::string("-");
    };
    press(driver, K::Down);
    ASSERT_NE(browser->buttonKeys.framed(), nullptr) << "the first key frames a button";
    for (int i = 0; i < 20 && framedName() != "cancel" && framedName() != "nextPage"; ++i)
        press(driver, K::Down);
    for (int i = 0; i < 3 && framedName() != "nextPage"; ++i)
        press(driver, K::Right);
    ASSERT_EQ(framedName(), "nextPage");
    const bool before = eng::TestDriver::isShown(driver.findByName("prePage"));
    EXPECT_FALSE(before) << "the first page has no previous page";
    press(driver, K::Enter);
    driver.stepSeconds(0.5f);
    EXPECT_TRUE(eng::TestDriver::isShown(driver.findByName("prePage"))) << "Enter turned the page";

    // The last page has no next page: the next key frames afresh. Up to a row of the games, and
    // Enter plays it.
    EXPECT_EQ(browser->buttonKeys.framed(), nullptr);
    for (int i = 0; i < 3 && framedName() != ""; ++i)
        press(driver, K::Up);
    ASSERT_NE(browser->buttonKeys.framed(), nullptr);
    EXPECT_EQ(framedName(), "") << "a row of the list";
    const int code = browser->buttonKeys.framed()->getTag();
    press(driver, K::Enter);
    driver.stepSeconds(0.5f);
    // It asks first, in a sheet of its own keys: its top row plays the game again.
    EXPECT_EQ(browser->buttonKeys.framed(), nullptr) << "the sheet has the keys now";
    press(driver, K::Down);
    press(driver, K::Enter);
    driver.stepSeconds(1.0f);
    EXPECT_EQ(Global::GetInstance()->curGameCode, code) << "the row's game is dealt";
}

} // namespace
