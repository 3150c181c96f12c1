// Pictures of the celebration (cards on the diamond) and of the win screen once its records have
// bounced; saved in the test's folder, and with FREECELL_UPDATE_DOCS set also in docs/.
#include "WinFixture.h"

#include <cstdlib>
#include <filesystem>

using namespace wintest;

class WinPictureTest : public WinTest {
  protected:
    void SetUp() override {
        rendering = true;
        WinTest::SetUp();
        driver->setRenderingEnabled(false);
        launch();
    }
    void save(const std::string& name) {
        driver->setRenderingEnabled(true);
        ASSERT_TRUE(screenshot(name));
        driver->setRenderingEnabled(false);
    }
};

TEST_F(WinPictureTest, CelebrationAndWinScreen) {
    layNearlyWon(8321, 500, 187, 96);
    playLastCard();
    // The diamond has formed and the cards circle it; the rain is falling.
    driver->stepSeconds(5.6f);
    ASSERT_EQ(table()->rotatingCards.size(), 52u);
    save("win-celebration.png");

    driver->stepSeconds(6.2f - table()->winElapsed);
    driver->tap(320, 300);
    ASSERT_NE(screen(), nullptr);
    driver->stepSeconds(WinningLayer::kSlideInSeconds + WinningLayer::kCountUpSeconds + 3.3f);
    ASSERT_TRUE(screen()->finished);
    save("win-screen.png");
}
