// The action sheet as a player uses it: sizes, slides, rows, the sound and confirm rows, the report.
#include "BottomMenu.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "Stage.h"

#include "Utility.h"

#include "Label.h"
#include "Settings.h"

namespace {

// One item text carries both captions, joined by a marker that selects the row's behaviour. The
// row shows one half at a time, so the tests find it by the visible half.
const std::string kSound = std::string("Sound: On") + BottomMenu::kCheckboxMarker + "Sound: Off";
const std::string kExit = std::string("Exit") + BottomMenu::kPressAgainMarker + "Press again to exit";

// Each test opens a sheet on the table layer, lets time pass with run(), taps rows where they are
// at that moment, then looks at two things: whether the table still has a child, and which texts
// the sheet's callback put into reports.
class BottomMenuTest : public Stage {
  protected:
    void SetUp() override {
        // The base set-up has to come first, because the table is added to the scene.
        Stage::SetUp();
        table = eng::Layer::create();
        scene->addChild(table);
    }

    // Opens a sheet the way the screens do: construct, add at 101, drop the constructor's reference.
    BottomMenu* open(const std::vector<std::string>& items, const std::string& cancel = "Cancel",
                     const std::string& title = "") {
        // The sound switch as the settings sheet wires it.
        auto* sheet =
            new BottomMenu(items, cancel, title, [this](const std::string& text) { reports.push_back(text); },
                           {Utility::isSFXMuted(), &Utility::setSFXMuted});
        table->addChild(sheet, BottomMenu::kZOrder);
        // From here the table holds the sheet. The returned pointer is good only until the sheet
        // closes or the table drops its children.
        sheet->release();
        return sheet;
    }
    // Counts children of whatever kind, so it speaks for the sheet only while a test puts nothing
    // else on the table.
    bool isOpen() const { return table->getChildrenCount() > 0; }

    // Rows of the sheet's menu, bottom first, and a row by its caption.
    static std::vector<MenuItemSpritePro*> rows(BottomMenu* sheet) {
        std::vector<MenuItemSpritePro*> out;
        for (eng::Node* n : sheet->getMenu()->getChildren())
            if (auto* item = dynamic_cast<MenuItemSpritePro*>(n)) out.push_back(item);
        return out;
    }
    static MenuItemSpritePro* row(BottomMenu* sheet, const std::string& caption) {
        // The first match from the bottom wins, and null means no row shows that caption now. A
        // row whose caption has flipped is no longer found under its old one.
        for (MenuItemSpritePro* item : rows(sheet))
            if (item->getLabel() && item->getLabel()->getString() == caption) return item;
        return nullptr;
    }
    void tapRow(BottomMenu* sheet, const std::string& caption) {
        MenuItemSpritePro* item = row(sheet, caption);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test
        // carries on without the tap.
        ASSERT_NE(item, nullptr) << caption;
        tap(centre(worldRect(item)));
    }

    eng::Layer* table = nullptr;
    std::vector<std::string> reports;
};

// The heights add up from 20 points at the bottom, 100 for Cancel, 92 for each item and 62 for a
// title. Two items with both come to 20 + 100 + 184 + 62 = 366.
struct HeightCase {
    const char* what;
    std::vector<std::string> items;
    std::string cancel, title;
    float height;
};

TEST_F(BottomMenuTest, SheetHeightAddsUpItsRowsAndItSlidesInFromBelow) {
    const HeightCase cases[] = {
        {"two items, cancel and title", {"Easy", "Hard"}, "Cancel", "Pick", 366},
        {"bare", {}, "", "", 20},
        {"three items and cancel", {"a", "b", "c"}, "Cancel", "", 396},
        {"cancel and title only", {}, "Cancel", "Pick", 182},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.what);
        BottomMenu* sheet = open(c.items, c.cancel, c.title);
        EXPECT_FLOAT_EQ(sheet->sheetHeight, c.height);
        EXPECT_EQ(sheet->getLocalZOrder(), BottomMenu::kZOrder);
        // Read before any time has passed: the sheet starts exactly its own height below the
        // screen's lower edge.
        EXPECT_EQ(sheet->getPosition(), eng::Vec2(0, -c.height));
        run(0.15f);
        // At 366 points high, sin(45°) = 0.707 of the way leaves it near -107, well above the
        // half-way mark of -183.
        EXPECT_GT(sheet->getPositionY(), -c.height / 2); // sine ease-out: past half way at half time
        EXPECT_LT(sheet->getPositionY(), 0);
        run(0.15f);
        EXPECT_FLOAT_EQ(sheet->getPositionY(), 0);
        EXPECT_EQ(sheet->dimLayer->getOpacity() > 0, true);
        run(0.1f);
        // The veil needs longer than the slide: it is only required to be visible at 0.3 s and
        // reaches its full opacity by 0.4 s. Other tests run 0.4 s after opening for this reason.
        EXPECT_EQ(sheet->dimLayer->getOpacity(), BottomMenu::kVeilAlpha);
        // Empties the table so that the next case begins without the previous sheet.
        table->removeAllChildren();
        frame();
    }
}

TEST_F(BottomMenuTest, RowsStackFromCancelUpwardsWithTwoPointGaps) {
    BottomMenu* sheet = open({"First", "Second"}, "Cancel", "Title");
    run(0.4f);
    const auto r = rows(sheet);
    ASSERT_EQ(r.size(), 3u);
    // Cancel covers 20 to 110, and a wider gap of 10 sets it apart. The first item covers 120 to
    // 210 and the second starts 2 points above that, at 212.
    const float bottoms[] = {20, 120, 212};
    for (size_t i = 0; i < r.size(); ++i) {
        const eng::Rect box = worldRect(r[i]);
        EXPECT_FLOAT_EQ(box.getMinY(), bottoms[i]);
        EXPECT_FLOAT_EQ(box.size.height, 90);
        EXPECT_FLOAT_EQ(box.getMinX(), 0);
        EXPECT_FLOAT_EQ(box.size.width, win().width);
    }
    EXPECT_EQ(r[0]->normalColor, eng::Color3B::white());
    EXPECT_EQ(r[1]->normalColor, eng::Color3B(215, 245, 220));
    // Items carry their full text as name while Cancel has none, which is how
    // MalformedMarkerTextsNeverCrash tells it apart.
    EXPECT_EQ(r[0]->getName(), "");
    EXPECT_EQ(r[2]->getName(), "Second");
    EXPECT_EQ(r[2]->getLabel()->getString(), "Second");
}

TEST_F(BottomMenuTest, PlainItemReportsItsTextOnceAfterTheSlideOut) {
    BottomMenu* sheet = open({"Easy", "Hard"});
    run(0.4f);
    tapRow(sheet, "Hard");
    // A tap only starts the slide-out; the report and the removal both come between 0.2 and 0.4 s
    // later.
    EXPECT_TRUE(reports.empty());
    run(0.2f);
    EXPECT_TRUE(reports.empty()); // still sliding out
    EXPECT_TRUE(isOpen());
    run(0.2f);
    EXPECT_EQ(reports, std::vector<std::string>{"Hard"});
    EXPECT_FALSE(isOpen());
    // Another second passes to show that the report is not repeated.
    run(1.0f);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(BottomMenuTest, CancelAndBackKeyCloseWithoutAReport) {
    for (bool useBack : {false, true}) {
        SCOPED_TRACE(useBack ? "back key" : "cancel");
        // Each pass needs a new sheet, since the one before was removed when it closed.
        BottomMenu* sheet = open({"Easy"});
        run(0.4f);
        if (useBack)
            backKey();
        else
            tapRow(sheet, "Cancel");
        run(0.5f);
        EXPECT_FALSE(isOpen());
        EXPECT_TRUE(reports.empty());
    }
}

TEST_F(BottomMenuTest, ConfirmRowNeedsTwoTaps) {
    BottomMenu* sheet = open({kExit, "Help"});
    run(0.4f);
    MenuItemSpritePro* exitRow = row(sheet, "Exit");
    ASSERT_NE(exitRow, nullptr);
    // The name holds both halves and the marker, while the label shows just the first half.
    EXPECT_EQ(exitRow->getName(), kExit);
    tap(centre(worldRect(exitRow)));
    run(0.5f);
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(exitRow->getLabel()->getString(), "Press again to exit");
    EXPECT_TRUE(reports.empty());
    tap(centre(worldRect(exitRow)));
    run(0.5f);
    // The report is the caption on show at the second tap, not the item text that was passed in,
    // so a receiver has to compare with the second half.
    EXPECT_EQ(reports, std::vector<std::string>{"Press again to exit"});
    EXPECT_FALSE(isOpen());
}

TEST_F(BottomMenuTest, SoundRowFlipsCaptionStoreAndVolumeAndStaysOpen) {
    // Here true means muted: it goes with volume 0 and the second caption. Switch and volume are
    // both set before opening so that the sheet starts from one consistent state.
    eng::Settings::getInstance()->setBoolForKey("UD_SFX", true);
    Utility::setSFXVolume(0.0f);
    BottomMenu* sheet = open({kSound});
    run(0.4f);
    // The only item is the last row, because Cancel comes first.
    MenuItemSpritePro* sound = rows(sheet).back();
    EXPECT_EQ(sound->getLabel()->getString(), "Sound: Off");

    const struct {
        const char* caption;
        bool stored;
        float volume;
    } afterTap[] = {{"Sound: On", false, 1.0f}, {"Sound: Off", true, 0.0f}, {"Sound: On", false, 1.0f}};
    for (const auto& expect : afterTap) {
        SCOPED_TRACE(expect.caption);
        tap(centre(worldRect(sound)));
        EXPECT_EQ(sound->getLabel()->getString(), expect.caption);
        // The default passed in is the opposite of the expected value, so a key that was never
        // stored fails the check instead of passing by luck.
        EXPECT_EQ(eng::Settings::getInstance()->getBoolForKey("UD_SFX", !expect.stored), expect.stored);
        EXPECT_FLOAT_EQ(Utility::getSFXVolume(), expect.volume);
        // Flushed: a fresh store reads the same value back from the file.
        eng::Settings::getInstance()->reset();
        EXPECT_EQ(eng::Settings::getInstance()->getBoolForKey("UD_SFX", !expect.stored), expect.stored);
    }
    // The click of the row is started even while muted.
    EXPECT_EQ(playedNames().size(), 3u);
    run(1.0f);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(reports.empty());
}

// Sets no switch itself, so it relies on the fixture starting unmuted. The caption is read without
// running a frame, so it has to be right from construction.
TEST_F(BottomMenuTest, SoundRowStartsFromTheStoredSwitch) {
    BottomMenu* sheet = open({kSound});
    EXPECT_NE(row(sheet, "Sound: On"), nullptr);
}

TEST_F(BottomMenuTest, SecondRowDuringTheSlideOutReplacesTheReport) {
    BottomMenu* sheet = open({"Easy", "Hard"});
    run(0.4f);
    // Remembered while the sheet is at rest, to prove below that the second tap hit a row already
    // on its way down.
    const eng::Rect hard = worldRect(row(sheet, "Hard"));
    tapRow(sheet, "Easy");
    run(0.05f);
    // The rows are moving down; tap where the other row is now.
    tap(centre(worldRect(row(sheet, "Hard"))));
    EXPECT_LT(worldRect(row(sheet, "Hard")).getMinY(), hard.getMinY());
    run(0.6f);
    // The later choice wins and there is still just one report; "Easy" is dropped.
    EXPECT_EQ(reports, std::vector<std::string>{"Hard"});
    EXPECT_FALSE(isOpen());
}

TEST_F(BottomMenuTest, VeilSwallowsTouchesAboveTheRows) {
    // Two witnesses sit under the sheet, a plain touch listener and a menu button on the table at
    // a lower z-order. Neither may notice the three taps.
    Below* below = addListenerBelow();
    int tableButton = 0;
    MenuAdvance* tableMenu = MenuAdvance::create();
    auto* button = MenuItemSpritePro::create(eng::LayerColor::create(eng::Color4B::white(), 200, 100),
                                             [&](eng::Ref*) { ++tableButton; });
    button->setPosition(320, 800);
    tableMenu->addChild(button);
    table->addChild(tableMenu, 1);

    open({"Easy"});
    run(0.4f);
    tap({320, 800});              // on the table's button, under the veil
    tap({320, win().height - 5}); // top of the screen
    tap({320, 5});                // the 20-point strip below Cancel
    run(0.5f);
    EXPECT_EQ(tableButton, 0);
    EXPECT_EQ(below->began, 0);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(reports.empty());
}

TEST_F(BottomMenuTest, LongCaptionsAndTitleAreShrunkToFit) {
    const std::string longText(60, 'W');
    BottomMenu* sheet = open({longText}, "Cancel", longText);
    eng::Label* caption = rows(sheet).back()->getLabel();
    // getContentSize() is the unscaled size, so the drawn width is scale times width. Captions
    // leave 32 points of the screen's width free, while the title may use all of it.
    EXPECT_NEAR(caption->getScale() * caption->getContentSize().width, win().width - 32, 1e-3);
    eng::Label* title = nullptr;
    // The title has no accessor here, so it is searched for by text among the sheet's
    // grandchildren. The caption has the same text, but it is reached through its row instead.
    for (eng::Node* n : sheet->getChildren())
        for (eng::Node* m : n->getChildren())
            if (auto* l = dynamic_cast<eng::Label*>(m); l && l->getString() == longText) title = l;
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->getScale() * title->getContentSize().width, win().width, 1e-3);
}

TEST_F(BottomMenuTest, WorksWithoutACallback) {
    // Built directly because open() always passes a callback. The row must still slide out and
    // close the sheet when there is nobody to report to.
    auto* sheet = new BottomMenu({"Easy"}, "Cancel", "", nullptr);
    table->addChild(sheet, BottomMenu::kZOrder);
    sheet->release();
    run(0.4f);
    tapRow(sheet, "Easy");
    run(0.5f);
    EXPECT_FALSE(isOpen());
}

TEST_F(BottomMenuTest, MalformedMarkerTextsNeverCrash) {
    // The cases are a marker with no captions, a confirm row whose second half is empty, and two
    // markers in a row. Nothing is asserted about the outcome; getting through the taps is the
    // check.
    const std::string odd[] = {BottomMenu::kCheckboxMarker, std::string("a") + BottomMenu::kPressAgainMarker,
                               std::string(BottomMenu::kPressAgainMarker) + BottomMenu::kPressAgainMarker};
    BottomMenu* sheet = open({odd[0], odd[1], odd[2]});
    run(0.4f);
    for (MenuItemSpritePro* item : rows(sheet)) {
        if (item->getName().empty()) continue; // Cancel
        tap(centre(worldRect(item)));
        // The row pointers were collected once and belong to the sheet, so they must not be used
        // after it has gone.
        if (!isOpen()) break;
    }
    run(0.5f);
}

TEST_F(BottomMenuTest, ReportMayOpenAnotherSheet) {
    // The callback adds a sheet to the table while the first one is closing. The inner sheet comes
    // from open(), so its choice lands in reports, whereas "Again" is not recorded.
    auto* sheet = new BottomMenu({"Again"}, "Cancel", "", [this](const std::string&) { open({"Second"}); });
    table->addChild(sheet, BottomMenu::kZOrder);
    sheet->release();
    run(0.4f);
    tapRow(sheet, "Again");
    run(0.5f);
    // Exactly one child means the old sheet was removed and the new one survived that removal.
    ASSERT_EQ(table->getChildrenCount(), 1u);
    auto* second = dynamic_cast<BottomMenu*>(table->getChildren()[0]);
    ASSERT_NE(second, nullptr);
    // The second sheet may still be sliding in; tapRow reads the row's position at this moment, so
    // the tap lands anyway.
    tapRow(second, "Second");
    run(0.5f);
    EXPECT_EQ(reports, std::vector<std::string>{"Second"});
}

} // namespace
