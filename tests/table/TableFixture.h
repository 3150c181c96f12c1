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

// Column 0: a covered king over the run 9h 8s 7h; column 1 the eight of clubs; column 2 the ten of
// spades; column 3 the ace of diamonds on a five; columns 4 to 6 a king each; column 7 the six of
// diamonds; free cell 0 the five of clubs. Nothing but the ace can go home.
inline TableState sampleTable() {
    TableState t;
    t.columns[0] = {card("Kc"), card("9h"), card("8s"), card("7h")};
    t.columns[1] = {card("8c")};
    t.columns[2] = {card("Ts")};
    t.columns[3] = {card("5d"), card("Ad")};
    t.columns[4] = {card("Kd")};
    t.columns[5] = {card("Kh")};
    t.columns[6] = {card("Ks")};
    t.columns[7] = {card("6d")};
    t.freeCells[0] = card("5c");
    return t;
}
