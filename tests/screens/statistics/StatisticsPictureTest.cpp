// Pictures of the statistics panel after a few weeks of play, in English and in Chinese, and of the
// question before a game in progress is left; saved in the test's folder, and with FREECELL_UPDATE_DOCS
// set also in docs/.
#include "AppTest.h"

#include "Statistics.h"
#include "StatisticsLayer.h"

namespace {

// Each picture starts its own app with the statistics switch on, so the switch is set before any
// launch and stays on until the app is down. The panel pictures feed made-up games straight into
// the running app's statistics and then open the panel by key; the question's picture needs a real
// move on the table instead.
class StatisticsPictureTest : public fctest::AppTest {
  protected:
    void SetUp() override { Statistics::setEnabled(true); }
    void TearDown() override {
        AppTest::TearDown();
        // The switch is static and outlives the fixture, so a test left with it on would change
        // the ones that run after it.
        Statistics::setEnabled(false);
    }

    // Games of every kind, won and lost, with their times and moves.
    void play() {
        Statistics& s = *global()->statistics();
        struct Game {
            Statistics::Kind kind;
            int seconds; // 0: lost
            int moves;
        };
        const Game games[] = {
            {Statistics::kEasy, 412, 96},    {Statistics::kEasy, 305, 88},    {Statistics::kHard, 0, 0},
            {Statistics::kEasy, 377, 91},    {Statistics::kDaily, 520, 104},  {Statistics::kDaily, 463, 99},
            {Statistics::kRandom, 0, 0},     {Statistics::kRandom, 611, 117}, {Statistics::kHard, 845, 131},
            {Statistics::kNumber, 290, 84},  {Statistics::kEasy, 268, 86},    {Statistics::kEasy, 331, 90},
            {Statistics::kDaily, 498, 101},  {Statistics::kRandom, 0, 0},     {Statistics::kRandom, 0, 0},
            {Statistics::kHard, 0, 0},       {Statistics::kEasy, 356, 93},    {Statistics::kDaily, 441, 97},
            {Statistics::kRandom, 702, 122}, {Statistics::kEasy, 249, 85},
        };
        int code = 1000;
        // A lost game gets a move but no win, so the next deal books it as a loss. The 20 games
        // carry codes 1001 to 1020 and 15 are won: 75%, a longest winning streak of 6 and a
        // current one of 4.
        for (const Game& g : games) {
            s.newDeal(++code, g.kind, true);
            s.moved(code, g.kind);
            if (g.seconds > 0) s.won(code, g.seconds, g.moves);
        }
        // Leaves an uncounted deal, 1021, as the current game; were the last entry a lost one,
        // this would also end it.
        s.newDeal(++code, Statistics::kEasy, true);
    }
    void launchIn(const std::string& language) {
        stopApp();
        eng::TestDriver::Options o = appTestOptions();
        o.rendering = true;
        o.pixelWidth = 640;
        o.pixelHeight = 1136;
        o.language = language;
        run = std::make_unique<fctest::AppRun>(o);
        // Replacing the run destroys the old one, so the driver pointer has to be taken again
        // before launch.
        driver = &run->driver();
        launch();
    }
    void picture(const std::string& name, const std::string& language) {
        launchIn(language);
        // Needs the launched app, whose statistics it fills, and comes before F4 so the panel
        // opens on the full counts.
        play();
        driver->keyPress(eng::KeyCode::F4);
        driver->keyRelease(eng::KeyCode::F4);
        driver->stepSeconds(0.5f);
        ASSERT_NE(driver->find([](eng::Node* n) { return dynamic_cast<StatisticsLayer*>(n) != nullptr; }),
                  nullptr);
        ASSERT_TRUE(screenshot(name));
    }
};

TEST_F(StatisticsPictureTest, English) {
    picture("statistics.png", "en");
}

TEST_F(StatisticsPictureTest, Chinese) {
    picture("statistics-zh.png", "zh");
}

TEST_F(StatisticsPictureTest, TheQuestionBeforeAGameIsLeft) {
    launchIn("en");
    // Without a move the new deal would go ahead unasked and no sheet would open.
    tapCard(table()->state.columns[0].back());
    run->chooseGame(fctest::text("Common_NewRandom"));
    driver->stepSeconds(0.5f);
    ASSERT_NE(run->sheet(), nullptr);
    ASSERT_TRUE(screenshot("leave-question.png"));
}

} // namespace
