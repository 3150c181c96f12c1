// The game-number entry as a player meets it: the keyboard, typing limits, the check, the deal, closing.
#include "Screens.h"

#include "FreeCellDealer.h"
#include "Global.h"
#include "InputLayer.h"

#include "EditBox.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

using namespace fctest;

namespace {

// Opens the number dialog over a table with no game and checks what a typed or preset text leads
// to: a deal, a message or no change. Setup launches the app, plants 4242 as the current game code
// and opens the dialog, so a code still at 4242 shows that nothing was accepted. Tests fill the
// box by typing, which is filtered, or by setting its text directly, then press a button found by
// name. Closing the dialog ends the use of the entry pointer, so loops open a new one before their
// next pass.
class NumberEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        app.putPlayed({5}); // a known player: the table starts empty
        app.launch();
        Global::GetInstance()->curGameCode = 4242;
        entry = screens::openNumberEntry(app);
        app.stepSeconds(0.3f); // the keyboard opens by itself
    }
    bool open() {
        return app.driver().find([](eng::Node* n) { return dynamic_cast<InputLayer*>(n) != nullptr; }) !=
               nullptr;
    }
    // Empties the box with Backspace, then types.
    void retype(const std::string& typed) {
        // Ten is more than the longest opening number, 1000000 with its seven digits; the surplus
        // presses do nothing.
        for (int i = 0; i < 10; ++i)
            eng::EditBox::deleteBackward();
        app.driver().typeText(typed);
        app.step();
    }
    void tapButton(const char* name) {
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(app.driver().tapNode(app.driver().findByName(name)));
        app.step();
    }

    AppRun app;
    InputLayer* entry = nullptr;
};

TEST_F(NumberEntry, OpensWithARandomGameNumberAndTheKeyboard) {
    const std::string& shown = entry->editBox->getText();
    const long long n = InputLayer::readNumber(shown);
    EXPECT_GE(n, 1);
    EXPECT_LE(n, 1000000);
    // Comparing the text as well rules out leading zeros, signs and spaces, which the number
    // reader would let through.
    EXPECT_EQ(shown, std::to_string(n));
    EXPECT_TRUE(entry->editBox->isEditing());
    EXPECT_EQ(eng::EditBox::getFocused(), entry->editBox);
}

TEST_F(NumberEntry, TypingTakesOnlyDigitsAndAtMostSix) {
    retype("12a 3-4");
    EXPECT_EQ(entry->editBox->getText(), "1234");
    // Four digits are already there, so only 5 and 6 still fit.
    app.driver().typeText("56789");
    EXPECT_EQ(entry->editBox->getText(), "123456");
    eng::EditBox::deleteBackward();
    EXPECT_EQ(entry->editBox->getText(), "12345");
}

TEST_F(NumberEntry, OutOfRangeOrNonNumericEntriesShowTheToastAndChangeNothing) {
    // Typed entries, and texts a phone keyboard could still hand over.
    for (const char* text : {"0", "", "000000", "x12", "-7", " +0", "1000001", "99999999999999999999"}) {
        SCOPED_TRACE(text);
        // Set directly, because typing would drop the letters and signs and stop at six digits.
        // The letter in "x12" makes it read as 0, and the twenty nines must count as too large
        // instead of wrapping into the range.
        entry->editBox->setText(text);
        tapButton("ok");
        EXPECT_EQ(app.toastText(), fctest::text("Common_InputWrong"));
        EXPECT_TRUE(open());
        EXPECT_EQ(Global::GetInstance()->curGameCode, 4242);
        // Waits until the message is gone, so that the next text has to raise its own.
        app.stepSeconds(4.1f);
        EXPECT_EQ(app.toastText(), "");
    }
}

TEST_F(NumberEntry, AcceptedNumbersDealThatGameAndClose) {
    struct Case {
        const char* typed;
        int code;
    };
    for (const Case& c : {Case{"1", 1}, Case{"999999", 999999}, Case{"000017", 17}}) {
        SCOPED_TRACE(c.typed);
        // The first pass uses the dialog from the setup; each accepted number closes it, so later
        // passes need a new one.
        if (!open()) {
            entry = screens::openNumberEntry(app);
            app.stepSeconds(0.3f);
        }
        retype(c.typed);
        tapButton("ok");
        EXPECT_FALSE(open());
        EXPECT_EQ(Global::GetInstance()->curGameCode, c.code);
        EXPECT_EQ(app.toastText(), "");
        app.stepSeconds(3.0f);
        app.settle();
        EXPECT_EQ(app.table()->state.columns, dealColumns(c.code));
        EXPECT_EQ(eng::EditBox::getFocused(), nullptr);
    }
    // The range itself runs to 1,000,000, which only a longer text can say.
    entry = screens::openNumberEntry(app);
    // Seven characters, one more than typing allows.
    entry->editBox->setText("1000000");
    tapButton("ok");
    EXPECT_EQ(Global::GetInstance()->curGameCode, 1000000);
}

TEST_F(NumberEntry, CancelAndTheBackKeyCloseWithoutChangingTheGame) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "back key" : "cancel");
        if (!open()) {
            entry = screens::openNumberEntry(app);
            app.stepSeconds(0.3f);
        }
        retype("77");
        if (byKey) {
            app.driver().keyPress(eng::KeyCode::Back);
            app.driver().keyRelease(eng::KeyCode::Back);
            app.step();
        } else {
            tapButton("cancel");
        }
        EXPECT_FALSE(open());
        EXPECT_EQ(Global::GetInstance()->curGameCode, 4242);
        // The launch left the table without a game, and closing the dialog must not start one.
        EXPECT_EQ(app.table()->gameState, HelloWorld::kStateNoGame);
        EXPECT_EQ(eng::EditBox::getFocused(), nullptr) << "the keyboard goes with the dialog";
        app.driver().typeText("5"); // nowhere to go
    }
}

TEST_F(NumberEntry, ReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        long long n;
    };
    // Leading white space and one sign are skipped, then digits are read up to the first other
    // character. "- 5" gives 0 because a space parts the sign from the digit.
    for (const Case& c : {Case{"42", 42}, Case{"  42abc", 42}, Case{"+7", 7}, Case{"-3", -3}, Case{"abc", 0},
                          Case{"", 0}, Case{"\t\n9", 9}, Case{"- 5", 0}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(InputLayer::readNumber(c.text), c.n);
    }
    // Thirty digits do not fit in 64 bits; the result must still lie above the range so that the
    // check refuses it.
    EXPECT_GT(InputLayer::readNumber("123456789012345678901234567890"), 1000000);
}

TEST_F(NumberEntry, NumberEntryPicture) {
    // A fixed number replaces the random one, so the picture shows the same text on each run.
    retype("1234");
    // Into the test's folder; with FREECELL_UPDATE_DOCS set, also over the picture under docs/.
    EXPECT_TRUE(app.screenshot("number-entry.png"));
}

} // namespace

// From the table: the game sheet's row opens the entry, and a typed number is dealt.
TEST(NumberEntryFromTheTable, GameSheetRowOpensItAndTheTypedGameIsDealt) {
    AppRun app;
    app.putPlayed({5});
    app.launch();
    app.chooseGame(text("Common_NewSelect"));
    app.stepSeconds(0.3f);
    ASSERT_NE(app.driver().find([](eng::Node* n) { return dynamic_cast<InputLayer*>(n) != nullptr; }),
              nullptr);
    // The entry opens with a random number, and without this the typed digits would be added to
    // its end.
    for (int i = 0; i < 10; ++i)
        eng::EditBox::deleteBackward();
    app.driver().typeText("617");
    app.step();
    ASSERT_TRUE(app.driver().tapNode(app.driver().findByName("ok")));
    app.stepSeconds(3.0f);
    app.settle();
    EXPECT_EQ(Global::GetInstance()->curGameCode, 617);
    EXPECT_EQ(app.table()->state.columns, dealColumns(617));
}
