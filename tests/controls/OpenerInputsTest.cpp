// The controls take what the game would give them from their opener: the text panel its Cancel caption
// and banner switch, the action sheet its sound switch; with no game behind them they store nothing.
#include "BottomMenu.h"
#include "MenuAdvance.h"
#include "MenuItemSpritePro.h"
#include "Stage.h"
#include "TextLayer.h"

#include "Label.h"
#include "Settings.h"

namespace {

using OpenerInputs = Stage;

// Injects taps into a text panel and an action sheet on a headless stage and records what each
// reports through the callback given to its constructor. Both tests add the control to the scene,
// drop their own reference, let frames pass and tap the centre of an item. The recorded booleans
// are compared as a whole sequence, so a doubled or lost call fails as well as a wrong one.
TEST_F(OpenerInputs, TheTextPanelShowsItsCancelTextAndSwitchesTheBannerItIsGiven) {
    std::vector<bool> banner;
    auto* panel = new TextLayer("Body", "Title", "Close", [&banner](bool show) { banner.push_back(show); });
    panel->init();
    scene->addChild(panel, TextLayer::kZOrder);
    // Released only after addChild: from here the scene's hold keeps the panel alive.
    panel->release();
    frame();
    EXPECT_EQ(banner, std::vector<bool>{true});
    auto* cancel = dynamic_cast<MenuItemSpritePro*>(driver->findByName("cancel"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(cancel->getLabel(), nullptr);
    EXPECT_EQ(cancel->getLabel()->getString(), "Close");
    tap(centre(worldRect(cancel)));
    run(0.2f);
    EXPECT_EQ(driver->findByName("cancel"), nullptr);
    EXPECT_EQ(banner, (std::vector<bool>{true, false}));
}

TEST_F(OpenerInputs, TheSoundRowStartsFromTheGivenStateAndTellsEachTap) {
    const std::string row = std::string("On") + BottomMenu::kCheckboxMarker + "Off";
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "opened muted" : "opened with sound");
        std::vector<bool> told;
        auto* sheet = new BottomMenu({row}, "Cancel", "", nullptr,
                                     {muted, [&told](bool nowMuted) { told.push_back(nowMuted); }});
        scene->addChild(sheet, BottomMenu::kZOrder);
        sheet->release();
        run(0.4f);
        MenuItemSpritePro* sound = nullptr;
        for (eng::Node* n : sheet->getMenu()->getChildren())
            if (auto* item = dynamic_cast<MenuItemSpritePro*>(n); item && item->getName() == row)
                sound = item;
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->getLabel()->getString(), muted ? "Off" : "On");
        tap(centre(worldRect(sound)));
        tap(centre(worldRect(sound)));
        // With muted false the two taps must report true, then false, ending at the state the row
        // was given.
        EXPECT_EQ(told, (std::vector<bool>{!muted, muted}));
        // The default coming back shows that the taps stored nothing under this key.
        EXPECT_EQ(eng::Settings::getInstance()->getStringForKey("UD_SFX", "unset"), "unset");
        sheet->removeFromParentAndCleanup(true);
    }
}

} // namespace
