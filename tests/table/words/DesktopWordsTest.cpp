// The desktop's conventions as a player meets them, switched on as the desktop program does and off as
// on the phone: the words, the help page of keys, Escape over each overlay, Ctrl+Q.
#include "WinFixture.h"

#include "BottomMenu.h"
#include "DesktopConventions.h"
#include "InputLayer.h"
#include "PromoteLayer.h"
#include "RecordLayer.h"
#include "SavedGame.h"
#include "TableKeyboard.h"
#include "TextLayer.h"

#include "Director.h"
#include "Label.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using wintest::WinTest;

// Checks that two static switches, one for the desktop's conventions and one for its table
// keyboard, change the words, the help text and what the back and quit keys do. The cases go
// through start(), which sets both switches together and then launches a fresh run, so one test
// can try desktop and phone in turn. Keys and taps go in through the driver, and the results are
// read from the table's state, the toast, the node tree and the saved game. As the switches
// outlive a run, TearDown turns them off again.
template <class T> bool isA(eng::Node* n) {
    // A null node gives false, and a node of a class derived from T gives true.
    return dynamic_cast<T*>(n) != nullptr;
}

// One overlay: how a player opens it, and how to find it.
struct Overlay {
    const char* name;
    // Starts from the bare table and returns after its own half-second wait, so the caller can
    // look for the overlay at once.
    std::function<void()> open;
    std::function<bool(eng::Node*)> is;
};

class DesktopTest : public WinTest {
  protected:
    // A launched run with the switches as the desktop program (on) or the phone (off) sets them, on a
    // device of that language.
    void start(bool desktop, const char* language = "en", bool drawn = false) {
        // Both switches are set before the launch below, so the new run starts up with them
        // already in place.
        DesktopConventions::setEnabled(desktop);
        TableKeyboard::setEnabled(desktop);
        stopApp();
        eng::TestDriver::Options options = appTestOptions();
        options.language = language;
        options.rendering = drawn;
        run = std::make_unique<fctest::AppRun>(options);
        // The driver belongs to the run just replaced, so the pointer has to be taken again before
        // anything uses it.
        driver = &run->driver();
        launch();
    }
    void TearDown() override {
        WinTest::TearDown();
        // Reset after the base class has finished; left on, these would carry over into whatever
        // test runs next in the same process.
        DesktopConventions::setEnabled(false);
        TableKeyboard::setEnabled(false);
    }

    void key(eng::KeyCode k) {
        // Press and release are both queued before a single step, so a check straight after key()
        // sees the state one step later. Anything that takes longer needs its own stepSeconds().
        driver->keyPress(k);
        driver->keyRelease(k);
        driver->step();
    }
    void makeAMove() {
        HelloWorld* t = table();
        // Taps the last card of each column in turn until one tap records a move, since a tapped
        // card may have nowhere to go. Empty columns are skipped because back() on them is
        // undefined.
        for (int c = 0; c < 8 && t->state.history.empty(); ++c)
            if (!t->state.columns[c].empty()) tapCard(t->state.columns[c].back());
        // A failed ASSERT returns from this helper only; the calling test carries on with its next
        // line.
        ASSERT_FALSE(t->state.history.empty());
    }
    bool saveMatchesTable() const {
        SavedGame game;
        // No loadable save counts as no match, so false means either nothing was saved or the save
        // differs from the table, for example by lacking the last move.
        if (!game.load()) return false;
        const HelloWorld* t = table();
        return game.columns == t->state.columns && game.freeCells == t->state.freeCells &&
               game.foundations == t->state.foundations && game.history == t->state.history &&
               game.movesText == t->movesText && game.scoreText == t->scoreText;
    }
    eng::Node* find(const std::function<bool(eng::Node*)>& is) const { return driver->find(is); }
    void openSettingsRow(const char* key) {
        run->showStatusBar();
        run->tapStatusButton(HelloWorld::kButtonSettings);
        driver->stepSeconds(0.5f);
        run->choose(run->row(global()->getString(key)));
        driver->stepSeconds(0.5f);
    }
    void openGameSheet(int button) {
        run->showStatusBar();
        run->tapStatusButton(button);
        driver->stepSeconds(0.5f);
    }
    std::string fileText(const char* key) const { return global()->getString(key); }
    bool ending() const { return eng::Director::getInstance()->isEnding(); }
    // Every sheet, panel and screen over the table that a press of Escape closes.
    std::vector<Overlay> overlays() {
        // The lambdas keep only the fixture's pointer and look up run when called. That is why the
        // tests can build this list before start() and replace the run between entries.
        return {
            {"game sheet", [this] { openGameSheet(HelloWorld::kButtonGame); }, isA<BottomMenu>},
            {"settings sheet", [this] { openGameSheet(HelloWorld::kButtonSettings); }, isA<BottomMenu>},
            {"help", [this] { openSettingsRow("Common_Help"); }, isA<TextLayer>},
            {"scoring", [this] { openSettingsRow("Common_Scoring"); }, isA<TextLayer>},
            {"records", [this] { openSettingsRow("Common_Record"); }, isA<RecordLayer>},
            {"number entry",
             [this] {
                 openGameSheet(HelloWorld::kButtonGame);
                 run->choose(run->row(global()->getString("Common_NewSelect")));
                 driver->stepSeconds(0.5f);
             },
             isA<InputLayer>},
        };
    }
};

TEST_F(DesktopTest, EscapeOverEachOverlayClosesOnlyIt) {
    for (const Overlay& overlay : overlays()) {
        SCOPED_TRACE(overlay.name);
        start(true);
        makeAMove();
        overlay.open();
        ASSERT_NE(find(overlay.is), nullptr);

        key(eng::KeyCode::Back);
        driver->stepSeconds(0.6f);
        EXPECT_EQ(find(overlay.is), nullptr);
        EXPECT_FALSE(table()->exitArmed);
        EXPECT_EQ(toastText(), "");

        // On the bare table Escape is the back key: twice saves and quits.
        key(eng::KeyCode::Back);
        EXPECT_TRUE(table()->exitArmed);
        EXPECT_EQ(toastText(), "Press Esc again to quit");
        EXPECT_FALSE(saveMatchesTable()) << "the first press saves nothing";
        // This press comes one step after the first, while the exit is still armed.
        key(eng::KeyCode::Back);
        EXPECT_TRUE(ending());
        EXPECT_TRUE(saveMatchesTable());
    }
}

TEST_F(DesktopTest, OnThePhoneTheBackKeyOverAnOverlayStillArmsTheExit) {
    for (const Overlay& overlay : overlays()) {
        SCOPED_TRACE(overlay.name);
        start(false);
        makeAMove();
        overlay.open();
        ASSERT_NE(find(overlay.is), nullptr);

        // The same single press that Escape makes on the desktop: here it has to close the overlay
        // and arm the exit as well.
        key(eng::KeyCode::Back);
        driver->stepSeconds(0.6f);
        EXPECT_EQ(find(overlay.is), nullptr);
        EXPECT_TRUE(table()->exitArmed);
        EXPECT_EQ(toastText(), "Press back again to exit");
    }
}

TEST_F(DesktopTest, EscapeClosesTheWinScreenAndThePromotionOnly) {
    start(true);
    winAndOpen(301, 500, 120, 90);
    key(eng::KeyCode::Back);
    driver->stepSeconds(1.5f);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_FALSE(table()->exitArmed);
    EXPECT_FALSE(ending());

    // The next win, closed with Done, brings the promotion up; Escape sends it away and nothing more.
    driver->stepSeconds(3.5f);
    winAndOpen(302, 500, 120, 90);
    runToButtons();
    ASSERT_TRUE(driver->tapNode(panelButton(1)));
    driver->stepSeconds(1.5f);
    ASSERT_NE(find(isA<PromoteLayer>), nullptr);
    key(eng::KeyCode::Back);
    // Looked for after the one step inside key(), with no wait, so the promotion has to be gone at
    // once.
    EXPECT_EQ(find(isA<PromoteLayer>), nullptr);
    EXPECT_FALSE(table()->exitArmed);
    EXPECT_EQ(toastText(), "");
}

TEST_F(DesktopTest, CtrlQSavesAndQuitsOnlyOnTheDesktop) {
    struct Case {
        bool desktop;
        bool overSheet;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(testing::Message() << "desktop " << c.desktop << ", over a sheet " << c.overSheet);
        start(c.desktop);
        makeAMove();
        // Rules out a save that already matches; without this, the desktop's match below would not
        // prove that the quit key wrote it.
        ASSERT_FALSE(saveMatchesTable()) << "a move alone is not saved";
        if (c.overSheet) openGameSheet(HelloWorld::kButtonGame);
        key(eng::KeyCode::Quit);
        // On the phone the key must do neither thing: no ending and no save, with or without a
        // sheet open.
        EXPECT_EQ(ending(), c.desktop);
        EXPECT_EQ(saveMatchesTable(), c.desktop);
        // False in all four cases: on the desktop the quit happens on one press, without passing
        // through the armed state of the back key.
        EXPECT_FALSE(table()->exitArmed);
    }
}

TEST_F(DesktopTest, TheWordsAreTheDesktopsThereAndThePhonesHere) {
    struct Case {
        bool desktop;
        const char* language;
        const char* exit;
        const char* tapToContinue;
        const char* exitAgain;
    };
    const Case cases[] = {
        {true, "en", "Press Esc again to quit", "Click to continue", "Click Again to Quit"},
        {false, "en", "Press back again to exit", "Tap to continue", "Tap Again to Exit"},
        {true, "zh", "再按一次 Esc 键退出", "单击继续", "再单击一次退出"},
        {false, "zh", "再按一次返回键退出", "点击继续", "再点一次退出"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << (c.desktop ? " desktop" : " phone"));
        start(c.desktop, c.language);
        // This string is separate from the toast below: in English on the desktop it reads "Click
        // Again to Quit", while the toast says "Press Esc again to quit".
        EXPECT_EQ(fileText("Common_ExitAgain"), c.exitAgain);
        key(eng::KeyCode::Back);
        EXPECT_EQ(toastText(), c.exit);

        // The win celebration's prompt, as drawn.
        layNearlyWon(401, 500, 120, 90);
        playLastCard();
        driver->stepSeconds(6.1f);
        // A missing child and a child that is no label both end as null here, and the ASSERT stops
        // before the text is read.
        auto* prompt =
            dynamic_cast<eng::Label*>(table()->effectLayer->getChildByTag(HelloWorld::kTapToContinueTag));
        ASSERT_NE(prompt, nullptr);
        EXPECT_EQ(prompt->getString(), c.tapToContinue);
    }
}

TEST_F(DesktopTest, TheHelpEndsWithAPageOfTheKeysOnTheDesktopOnly) {
    for (bool desktop : {true, false}) {
        SCOPED_TRACE(desktop);
        start(desktop);
        openSettingsRow("Common_Help");
        std::string body = fileText("Help_Content1") + fileText("Help_Content2") + fileText("Help_Content3");
        // The label must equal the whole body, not just contain it, so on the phone a label with
        // the keys page added would not match.
        if (desktop) body += fileText("Help_Keys");
        EXPECT_NE(find([&](eng::Node* n) {
                      auto* label = dynamic_cast<eng::Label*>(n);
                      return label && label->getString() == body;
                  }),
                  nullptr);
    }
    // Every key the desktop offers is on the page.
    const std::string keys = fileText("Help_Keys");
    // The search is for plain, case-sensitive text, so the colon in "H:" and "R:" keeps a capital
    // letter inside some other word from counting.
    for (const char* name : {"Esc", "Ctrl+Q", "Ctrl+Z", "F2", "Ctrl+N", "F1", "F11", "H:", "R:", "Arrows",
                             "Tab", "Shift+Tab", "Space", "Enter", "Mouse"})
        EXPECT_NE(keys.find(name), std::string::npos) << name;
}

// The help opened by F1 and turned by the wheel to its end, the keys page: help-keys.png in the test's
// folder (with FREECELL_UPDATE_DOCS set, also under docs/), and the Chinese one as help-keys-zh.png in the
// test's folder only.
TEST_F(DesktopTest, HelpKeysPicture) {
    for (const char* language : {"zh", "en"}) {
        SCOPED_TRACE(language);
        start(true, language, true);
        key(eng::KeyCode::F1);
        driver->stepSeconds(0.3f);
        ASSERT_NE(find(isA<TextLayer>), nullptr);
        driver->wheel(320, 600, -200);
        driver->stepSeconds(0.5f);
        // Turned into a std::string so that the text is compared; two char pointers would compare
        // addresses.
        if (std::string(language) == "en")
            EXPECT_TRUE(screenshot("help-keys.png"));
        else
            EXPECT_TRUE(driver->screenshot("help-keys-zh.png"));
    }
}

} // namespace
