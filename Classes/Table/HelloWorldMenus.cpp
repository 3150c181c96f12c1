// The card table's game and settings sheets, the back, undo, hint and rewind keys, leaving the app and the
// background.
#include "HelloWorld.h"

#include "BottomMenu.h"
#include "DesktopConventions.h"
#include "DesktopPlay.h"
#include "Global.h"
#include "TextLayer.h"
#include "Toast.h"
#include "Utility.h"

#include "Director.h"

#include <cstdio>

namespace {
// Names the pending call that disarms the exit, while kExitWindow is how long the first Back press
// stays valid.
constexpr const char* kExitKey = "exitSch";
constexpr float kExitWindow = 3.0f;

// Callers get the chosen row back as its text, so whatever builds a row must look up the same
// strings as the callback that compares them. A caller that passes no sound switch gets an empty
// one.
void openSheet(HelloWorld* table, const std::vector<std::string>& items, BottomMenu::Callback callback,
               BottomMenu::SoundSwitch sound = BottomMenu::SoundSwitch{}) {
    auto* sheet = new BottomMenu(items, Global::GetInstance()->getString("Common_Cancel"), "",
                                 std::move(callback), std::move(sound));
    // A quick table does not wait for the sheet to slide away before it deals.
    sheet->setExitTime(table->controller.options.paced(BottomMenu::kSlideTime));
    table->addChild(sheet, BottomMenu::kZOrder);
    // The new sheet starts with a reference held here. Once addChild has taken its own, this one
    // is given up, so the sheet lives as long as the node tree keeps it.
    sheet->release();
}

// Packs two texts into one row around a marker. The exit row, for example, carries Common_Exit and
// Common_ExitAgain, and settingsBottomMenuCB acts on the second alone.
std::string joined(const std::string& first, const char* marker, const std::string& second) {
    return first + marker + second;
}

// Serves both to label the speed row and to recognise it when chosen, so the two cannot drift
// apart. Normal leaves the switch and shares the final return with any value outside the enum.
const char* speedKey(PlayOptions::Speed speed) {
    switch (speed) {
    case PlayOptions::Speed::Fast:
        return "Common_SpeedFast";
    case PlayOptions::Speed::Off:
        return "Common_SpeedOff";
    case PlayOptions::Speed::Normal:
        break;
    }
    return "Common_SpeedNormal";
}
} // namespace

void HelloWorld::gameCB(eng::Ref*) {
    Global* global = Global::GetInstance();
    // Runs before the counts are read, so the daily row is built from the lists as this check
    // leaves them.
    global->checkDaily();

    std::string daily;
    const size_t done = global->dailyDone.size();
    const size_t total = global->dailyCodes.size();
    // With 2 of 5 dailies done the row ends in "(2/5)". Once all are done, or there are none, it
    // shows the completed text instead, and choosing it deals nothing.
    if (done < total) {
        char text[256];
        std::snprintf(text, sizeof text, "%s(%d/%d)", global->getString("Common_NewDaily").c_str(),
                      static_cast<int>(done), static_cast<int>(total));
        daily = text;
    } else {
        daily = global->getString("Common_DailyHasCom");
    }
    // The choice is matched by text and not by position, so rows can be reordered here without
    // touching gameBottomMenuCB.
    openSheet(this,
              {global->getString("Common_NewReplay"), global->getString("Common_NewHard"),
               global->getString("Common_NewEasy"), global->getString("Common_NewSelect"),
               global->getString("Common_NewRandom"), daily},
              [this](const std::string& text) { gameBottomMenuCB(text); });
}

void HelloWorld::gameBottomMenuCB(const std::string& text) {
    Global* global = Global::GetInstance();
    // Searches for the text instead of comparing it, because the row has its count appended, as in
    // "(2/5)". This test comes first, so another row whose text contained the daily one would end
    // up here.
    if (text.find(global->getString("Common_NewDaily")) != std::string::npos) {
        // Counts again at the moment of choice, so no daily is generated when none is left.
        if (global->dailyDone.size() < global->dailyCodes.size()) {
            global->genGameCode(3);
            reset();
        }
    } else if (text == global->getString("Common_NewRandom")) {
        // The game code is generated before reset(), here and in the other branches that change
        // the game. Swapping the two would reset the table while the previous code is still
        // current.
        global->genGameCode(0);
        reset();
    } else if (text == global->getString("Common_NewEasy")) {
        global->genGameCode(1);
        reset();
    } else if (text == global->getString("Common_NewHard")) {
        global->genGameCode(2);
        reset();
    } else if (text == global->getString("Common_NewReplay")) {
        // No new code is generated, so curGameCode stays the same and the same game starts over.
        reset();
    } else if (text == global->getString("Common_NewSelect")) {
        // The entry sets curGameCode and deals it when the player confirms.
        if (screens.numberEntry) screens.numberEntry();
    }
}

void HelloWorld::settingsCB(eng::Ref*) {
    Global* global = Global::GetInstance();
    std::vector<std::string> items{joined(global->getString("Common_Exit"), BottomMenu::kPressAgainMarker,
                                          global->getString("Common_ExitAgain")),
                                   joined(global->getString("Common_Sound_On"), BottomMenu::kCheckboxMarker,
                                          global->getString("Common_Sound_Off")),
                                   global->getString("Common_Help"), global->getString("Common_Scoring"),
                                   global->getString("Common_Record")};
    // Rows added here are answered by statistics.onSettingsChoice, which settingsBottomMenuCB asks
    // before its own comparisons.
    statistics.addSettingsRow(items);
    // The desktop's settings of play: each row says how it is now; choosing it switches it.
    if (DesktopPlay::enabled()) {
        // The label gives the present state, not the one that choosing it leads to.
        // settingsBottomMenuCB looks for these same texts, so a new key here needs a matching one
        // there.
        items.push_back(
            global->getString(controller.options.autoMoves ? "Common_AutoMovesOn" : "Common_AutoMovesOff"));
        items.push_back(global->getString(speedKey(controller.options.speed)));
    }
    // The sheet receives the current mute state and the function that changes it, which is why
    // settingsBottomMenuCB has no branch for the sound row.
    openSheet(this, items, [this](const std::string& text) { settingsBottomMenuCB(text); },
              {Utility::isSFXMuted(), &Utility::setSFXMuted});
}

namespace {
void openTextPanel(HelloWorld* table, const std::string& body, const std::string& title) {
    TextLayer* panel = new TextLayer(body, title, Global::GetInstance()->getString("Common_Cancel"),
                                     [](bool show) { Global::GetInstance()->showHideBanner(show, false); });
    // The panel is made with new, so its init() is called by hand, before it joins the table.
    panel->init();
    table->addChild(panel, TextLayer::kZOrder);
    panel->release();
}
} // namespace

void HelloWorld::settingsBottomMenuCB(const std::string& text) {
    Global* global = Global::GetInstance();
    // A true result means the row belonged to the statistics and has been dealt with, so none of
    // the comparisons below run.
    if (statistics.onSettingsChoice(text)) return;
    if (text == global->getString("Common_Help")) {
        std::string body = global->getString("Help_Content1") + global->getString("Help_Content2") +
                           global->getString("Help_Content3");
        if (DesktopConventions::enabled()) body += global->getString(DesktopConventions::kKeysHelp);
        openTextPanel(this, body, global->getString("Common_Help"));
    } else if (text == global->getString("Common_Scoring")) {
        openTextPanel(this, global->getString("Scoring_Content"), global->getString("Common_Scoring"));
    } else if (text == global->getString("Common_Record")) {
        global->showLayer_record();
        global->showInters(false);
    } else if (text == global->getString("Common_ExitAgain")) {
        saveAndExitGame();
    } else if (DesktopPlay::enabled() && (text == global->getString("Common_AutoMovesOn") ||
                                          text == global->getString("Common_AutoMovesOff"))) {
        // Flips first, so that the remembered value and the toast both describe the new state.
        // Either label leads here, since the row shows whichever state was current.
        controller.options.autoMoves = !controller.options.autoMoves;
        DesktopPlay::rememberAutoMoves(controller.options.autoMoves);
        Toast::showToast(
            global->getString(controller.options.autoMoves ? "Common_AutoMovesOn" : "Common_AutoMovesOff"),
            4.0f, 116.0f);
    } else if (DesktopPlay::enabled() && text == global->getString(speedKey(controller.options.speed))) {
        // The row is recognised by the speed it was built with, so the comparison has to come
        // before this change. Saving and the toast then use the new speed.
        controller.options.speed = DesktopPlay::nextSpeed(controller.options.speed);
        DesktopPlay::rememberSpeed(controller.options.speed);
        Toast::showToast(global->getString(speedKey(controller.options.speed)), 4.0f, 116.0f);
    }
}

// The keyboard play and then the statistics may claim the key by returning true, and a claimed key
// does nothing further here.
void HelloWorld::onKeyReleased(eng::KeyCode key) {
    if (keyboard.onKeyReleased(key)) return;
    if (statistics.onKeyReleased(key)) return;
    if (key == eng::KeyCode::Back) {
        if (exitArmed) {
            saveAndExitGame();
            return;
        }
        // The first Back press only arms the exit. A second one after 2 seconds leaves the app,
        // while one after 4 seconds finds exitArmed cleared by exitSch and arms it again.
        exitArmed = true;
        Toast::showToast(Global::GetInstance()->getString("Sys_Exit"), 4.0f, 116.0f);
        scheduleOnce([this](float dt) { exitSch(dt); }, kExitWindow, kExitKey);
        releaseTrackedTouch();
    } else if (key == eng::KeyCode::Undo) {
        rollBack();
    } else if (key == eng::KeyCode::Redo) {
        play(PlayInput::redo());
    } else if (key == eng::KeyCode::H) {
        hint.showHint();
    } else if (key == eng::KeyCode::R) {
        hint.rewind();
    }
}

void HelloWorld::exitSch(float) {
    exitArmed = false;
}

void HelloWorld::saveAndExitGame() {
    // Saving comes before the director is told to end, while the table still holds the game.
    // Without a game in play, save() leaves the file alone.
    save();
    eng::Director::getInstance()->end();
}

// The system may end an app in the background without further notice, so the game is written now.
// The timer flag is cleared first, which marks the clock as stopped while the player is away.
void HelloWorld::onDidEnterBackground(eng::Ref*) {
    timerRunning = false;
    save();
}
