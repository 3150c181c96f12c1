// Set-up shared by the card table tests: the app dealt and at rest, hand-laid tables, card names.
#pragma once

#include "AppTest.h"
#include "TableBuilder.h"

#include "MenuAdvance.h"

#include "Audio.h"
#include "AudioRecord.h"
#include "Director.h"
#include "Label.h"
#include "Scene.h"
#include "Sprite.h"

class TableTest : public fctest::AppTest {
  protected:
    void SetUp() override {
        createApp();
        launch();
    }

    // Replaces the table with the given piles, laid out at rest, in play. Small hand-made tables are
    // often ordered: the offer to finish by itself is taken as already made, so no sheet covers them.
    void setTable(const TableState& piles) {
        HelloWorld* t = table();
        t->clearCardAndStatus();
        t->state = piles;
        t->layOutCards();
        t->gameState = HelloWorld::kStatePlaying;
        t->autoCompleteOffered = true;
        t->refreshStatusMenu();
        driver->step();
        eng::AudioRecord::clear();
    }

    static float lastGain(const std::string& name) { return fctest::lastGain(name); }
};
