// The cross-promotion screen as a player meets it after wins: when it comes up, the decline and
// download counts, the store link, the picture, the back key, and a picture of the screen.
#include "AppTestOptions.h"
#include "WinFixture.h"

#include "HostSettings.h"
#include "PromoteLayer.h"
#include "ScreenLayer.h"
#include "ScrollNode.h"

#include "Device.h"
#include "Director.h"
#include "Scene.h"
#include "Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using wintest::WinTest;

class PromotionTest : public WinTest {
  protected:
    void SetUp() override {
        // The base fixture has to be set up before the launch. The last opened URL is then
        // cleared, so that an empty one later proves this test opened nothing.
        WinTest::SetUp();
        launch();
        eng::Device::clearLastOpenedURL();
    }

    // A won game, its win screen closed with Done; true when the promotion then came up.
    bool winAndClose(int code) {
        // Each step depends on the one before: the win screen opens, runs until its buttons are
        // there, and closes with Done before the promotion is looked for. Checks inside use
        // EXPECT, as ASSERT cannot be used in a function that returns a value.
        winAndOpen(code, 500, 120, 90);
        runToButtons();
        EXPECT_TRUE(driver->tapNode(panelButton(1)));
        driver->stepSeconds(1.0f);
        EXPECT_EQ(screen(), nullptr);
        driver->stepSeconds(0.5f); // the promotion's pop-in
        return promotion() != nullptr;
    }
    // The static_cast is sound because the search only accepts a PromoteLayer. A search without a
    // match gives null.
    PromoteLayer* promotion() const {
        return static_cast<PromoteLayer*>(
            driver->find([](eng::Node* n) { return dynamic_cast<PromoteLayer*>(n) != nullptr; }));
    }
    // Names are matched only below the promotion, so a node of the same name on the table cannot
    // be picked by mistake.
    eng::Node* part(const std::string& name) const {
        return driver->find([&](eng::Node* n) { return n->getName() == name && inPromotion(n); });
    }
    // Climbs from the node itself to the root, so the promotion layer counts as part of itself.
    bool inPromotion(const eng::Node* n) const {
        for (; n; n = n->getParent())
            if (dynamic_cast<const PromoteLayer*>(n)) return true;
        return false;
    }
    // Reads 0 as long as the key has never been stored.
    static int count() {
        return eng::Settings::getInstance()->getIntegerForKey(PromoteLayer::kShowedTimesKey, 0);
    }
    void back() {
        driver->keyPress(eng::KeyCode::Back);
        driver->keyRelease(eng::KeyCode::Back);
        driver->step();
    }
    static std::string storeLink() {
        return std::string("market://details?id=") + HostSettings::siblingPackage;
    }
};

TEST_F(PromotionTest, ComesUpAfterWinsUntilDeclinedTwice) {
    int code = 100;
    for (int declined = 0; declined < 2; ++declined) {
        SCOPED_TRACE(declined);
        // The code goes up before every call, so each win is a different game, starting with 101.
        ASSERT_TRUE(winAndClose(++code));
        EXPECT_EQ(promotion()->getParent(),
                  static_cast<eng::Node*>(eng::Director::getInstance()->getRunningScene()));
        EXPECT_EQ(promotion()->getLocalZOrder(), PromoteLayer::kZOrder);
        ASSERT_TRUE(driver->tapNode(part("decline")));
        driver->step();
        EXPECT_EQ(promotion(), nullptr);
        EXPECT_EQ(count(), declined + 1);
    }
    // Two declines are the limit. Two more wins show that the screen stays away and that the count
    // no longer moves.
    EXPECT_FALSE(winAndClose(++code));
    EXPECT_FALSE(winAndClose(++code));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(eng::Device::lastOpenedURL(), "");
}

TEST_F(PromotionTest, DownloadAndPictureOpenTheStoreAndStayUp) {
    for (const char* what : {"download", "picture"}) {
        SCOPED_TRACE(what);
        // The first pass leaves the count at kDownloaded, which keeps the screen from coming up,
        // so the second pass needs it back at 0.
        eng::Settings::getInstance()->setIntegerForKey(PromoteLayer::kShowedTimesKey, 0);
        eng::Device::clearLastOpenedURL();
        ASSERT_TRUE(winAndClose(std::string(what) == "download" ? 200 : 201));
        ASSERT_TRUE(driver->tapNode(part(what)));
        driver->stepSeconds(0.5f);
        EXPECT_EQ(eng::Device::lastOpenedURL(), storeLink());
        // Following the link sets the count straight to the final value, whereas a decline adds
        // one.
        EXPECT_EQ(count(), PromoteLayer::kDownloaded);
        ASSERT_NE(promotion(), nullptr) << "the screen stays up";
        back();
        EXPECT_EQ(promotion(), nullptr);
        EXPECT_FALSE(winAndClose(300)) << "followed once: never again";
    }
}

TEST_F(PromotionTest, DownloadCountIsFlushedToTheStore) {
    ASSERT_TRUE(winAndClose(400));
    ASSERT_TRUE(driver->tapNode(part("download")));
    driver->step();
    // A fresh read of the store's file sees the value without any other flush.
    const std::string path = eng::Settings::getInstance()->getFilePath();
    // Reads the file itself, because asking Settings could return a value held only in memory. The
    // count is stored as text, here 999.
    std::ifstream in(path);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(eng::Settings::parse(content)[PromoteLayer::kShowedTimesKey], "999") << path;
}

TEST_F(PromotionTest, BackKeyClosesWithoutCountingSoItReturns) {
    ASSERT_TRUE(winAndClose(500));
    back();
    EXPECT_EQ(promotion(), nullptr);
    // The count is still 0, so the next win brings the promotion up again.
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(table()->exitArmed) << "the table behind hears the back key too";
    EXPECT_TRUE(winAndClose(501));
}

TEST_F(PromotionTest, SwipesOnThePictureDoNotMoveItAndTouchesStopThere) {
    ASSERT_TRUE(winAndClose(600));
    auto* pages = dynamic_cast<ScreenLayer*>(part("pages"));
    ASSERT_NE(pages, nullptr);
    const eng::Vec2 at = eng::TestDriver::worldCenter(part("picture"));
    // 300 points in 12 moves is 25 a move, a drag that would turn a page in an unlocked view with
    // several pages.
    driver->drag(at, at + eng::Vec2(-300, 0), 12);
    driver->stepSeconds(0.3f);
    EXPECT_FLOAT_EQ(pages->container->getPositionX(), 0);
    EXPECT_EQ(pages->curPage, 0);
    EXPECT_EQ(eng::Device::lastOpenedURL(), "") << "a swipe is no tap";
    // The tag is noted before the taps, so a tap that got through to the status bar would show as
    // a change.
    const int statusTag = table()->statusBar->getTag();
    driver->tap(40, 40); // the status bar below
    // Near the top of the screen, away from the picture. Neither this tap nor the one below may
    // close the promotion.
    driver->tap(40, 1100);
    driver->stepSeconds(0.5f);
    EXPECT_EQ(table()->statusBar->getTag(), statusTag);
    EXPECT_NE(promotion(), nullptr);
}

TEST(PromotionShow, NothingWithoutARunningScene) {
    // The driver is created but no app is launched, so there is no scene to attach to and show has
    // to return without one.
    eng::TestDriver driver(appTestOptions());
    PromoteLayer::show();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), nullptr);
}

class PromotionPicture : public PromotionTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp, because that one already launches the app.
        rendering = true;
        PromotionTest::SetUp();
    }
};

TEST_F(PromotionPicture, Screenshot) {
    ASSERT_TRUE(winAndClose(700));
    driver->stepSeconds(0.5f);
    // Into the test's folder; with FREECELL_UPDATE_DOCS set, also over the picture under docs/.
    EXPECT_TRUE(screenshot("promotion.png"));
}

} // namespace
