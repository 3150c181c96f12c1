// The text box on its own: taps and focus, what typing may add, the caret, and what the delegate hears.
#include "EditBox.h"
#include "AppTestOptions.h"
#include "Director.h"
#include "LayerColor.h"
#include "Scene.h"
#include "TestDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives two text boxes in a bare scene and compares what they show and report with what was typed
// or tapped. Each box reports to its own recorder, which turns every callback into a short string,
// so a test can compare the whole sequence, order included. The fixture builds the driver, the
// scene and both boxes and runs one frame before each test. Keyboard input goes through static
// calls that act on whichever box has the focus, so a test has to tap a box or open its keyboard
// before it types.
struct Heard : eng::EditBoxDelegate {
    std::vector<std::string> events;
    void editBoxEditingDidBegin(eng::EditBox*) override { events.push_back("began"); }
    void editBoxEditingDidEnd(eng::EditBox*) override { events.push_back("ended"); }
    void editBoxTextChanged(eng::EditBox*, const std::string& text) override {
        events.push_back("text " + text);
    }
    void editBoxReturn(eng::EditBox*) override { events.push_back("return"); }
};

class EditBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::TestDriver::Options options = appTestOptions();
        options.rendering = false;
        driver = std::make_unique<eng::TestDriver>(options);
        scene = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene);
        for (int i = 0; i < 2; ++i) {
            boxes[i] = eng::EditBox::create(eng::Size(200, 60),
                                            eng::LayerColor::create(eng::Color4B::black(), 10, 10));
            // Centres of interest are y 300 and y 500; at 60 high the boxes cannot overlap, so a
            // tap hits one at most.
            boxes[i]->setPosition(320, 300 + 200.0f * static_cast<float>(i));
            boxes[i]->setDelegate(&heard[i]);
            scene->addChild(boxes[i]);
        }
        driver->step();
    }
    // Members are destroyed in reverse order, which would end the recorders before the driver;
    // resetting it here keeps the delegates alive while it shuts down.
    void TearDown() override { driver.reset(); }

    std::unique_ptr<eng::TestDriver> driver;
    eng::Scene* scene = nullptr;
    eng::EditBox* boxes[2] = {};
    Heard heard[2];
};

TEST_F(EditBoxTest, ATapTakesTheKeyboardFromTheOtherBoxAndATapElsewhereGivesItUp) {
    driver->tap(320, 300);
    EXPECT_TRUE(boxes[0]->isEditing());
    driver->tap(320, 500);
    EXPECT_FALSE(boxes[0]->isEditing());
    EXPECT_TRUE(boxes[1]->isEditing());
    driver->tap(50, 50);
    EXPECT_EQ(eng::EditBox::getFocused(), nullptr);
    EXPECT_EQ(heard[0].events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(heard[1].events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_FALSE(eng::EditBox::insertTextIntoFocused("x")) << "no box has the keyboard";
}

TEST_F(EditBoxTest, TypingRespectsTheModeTheLengthInCharactersAndDropsBrokenText) {
    struct Case {
        eng::EditBox::InputMode mode;
        int maxLength;
        std::string typed, expected;
    };
    // A length of 0 sets no limit. With 3, two three-byte characters and "x" fit, seven bytes in
    // all. In the third case the "z" that cuts a sequence short is kept. The fourth literal is
    // split so that the digit 3 is not read as part of the hex escape before it.
    const Case cases[] = {
        {eng::EditBox::InputMode::Any, 0, "ab\ncd\x7f", "abcd"},
        {eng::EditBox::InputMode::Any, 3, "\xe4\xb8\xad\xe6\x96\x87xyz", "\xe4\xb8\xad\xe6\x96\x87x"},
        {eng::EditBox::InputMode::Any, 0, "a\xff\xe4\xb8z\xe4", "az"},
        {eng::EditBox::InputMode::Numeric, 6,
         "1a2\xd9\xa3"
         "3 4.5-6789",
         "123456"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        boxes[0]->setText("");
        boxes[0]->setInputMode(c.mode);
        boxes[0]->setMaxLength(c.maxLength);
        boxes[0]->openKeyboard();
        driver->typeText(c.typed);
        EXPECT_EQ(boxes[0]->getText(), c.expected);
    }
    // Backspace takes a whole character.
    boxes[0]->setInputMode(eng::EditBox::InputMode::Any);
    boxes[0]->setText("a\xe4\xb8\xad");
    eng::EditBox::deleteBackward();
    EXPECT_EQ(boxes[0]->getText(), "a");
    eng::EditBox::deleteBackward();
    // One more than there are characters: on an empty box it changes nothing.
    eng::EditBox::deleteBackward();
    EXPECT_EQ(boxes[0]->getText(), "");
}

TEST_F(EditBoxTest, TheCaretBlinksWhileEditingAndReturnEndsIt) {
    EXPECT_FALSE(boxes[0]->getCaret()->isVisible());
    boxes[0]->openKeyboard();
    EXPECT_TRUE(boxes[0]->getCaret()->isVisible());
    // The caret has switched once by 0.55 s and a second time by 1.05 s.
    driver->stepSeconds(0.55f);
    EXPECT_FALSE(boxes[0]->getCaret()->isVisible());
    driver->stepSeconds(0.5f);
    EXPECT_TRUE(boxes[0]->getCaret()->isVisible());
    driver->typeText("7");
    eng::EditBox::returnPressed();
    EXPECT_FALSE(boxes[0]->isEditing());
    EXPECT_FALSE(boxes[0]->getCaret()->isVisible());
    EXPECT_EQ(heard[0].events, (std::vector<std::string>{"began", "text 7", "return", "ended"}));
}

TEST_F(EditBoxTest, ARemovedBoxLetsGoOfTheKeyboard) {
    boxes[1]->openKeyboard();
    boxes[1]->removeFromParent();
    // From here on the test asks only the static functions, not the removed box.
    driver->step();
    EXPECT_EQ(eng::EditBox::getFocused(), nullptr);
    EXPECT_FALSE(eng::EditBox::insertTextIntoFocused("1"));
}

} // namespace
