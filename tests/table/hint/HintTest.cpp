// The solver's help at the desktop table as a player meets it: a deal won by following hints alone,
// the winnable line of the title, the toast of a lost win, the rewind, and a table left idle.
#include "AppRun.h"
#include "AppTestOptions.h"
#include "SolverBoards.h"

#include "Global.h"
#include "TableHint.h"
#include "WindowTitle.h"

#include "Director.h"
#include "Sprite.h"
#include "View.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace fctest;

namespace {

using Verdict = SolverWatch::Verdict;

class Hint : public ::testing::Test {
  protected:
    void SetUp() override { TableHint::setEnabled(true); }
    void TearDown() override {
        run.reset();
        TableHint::setEnabled(false);
        TableHint::setFrameBudget(TableHint::kFrameBudget);
        TableHint::setSearchLimits({});
    }
    // The app launched on the saved game or a new deal, its cards dealt and at rest. The titles the
    // window showed on the way, each once.
    AppRun& start(const std::optional<SaveLayout>& save = std::nullopt, bool rendering = false) {
        launch(save, rendering);
        for (int i = 0; i < 600 && table()->cardLayer->getChildren().size() < kCardCount; ++i)
            step();
        while (run->anyCardMoving())
            step();
        return *run;
    }
    // Until the table is up, or with untilChecking until the solver is first at work on it.
    AppRun& launch(const std::optional<SaveLayout>& save = std::nullopt, bool rendering = false,
                   bool untilChecking = false) {
        run = std::make_unique<AppRun>("", rendering);
        if (save) run->putSave(*save);
        run->launchOnly();
        titles.clear();
        for (int i = 0; i < 120; ++i) {
            if (untilChecking && table() && hint().watch.verdict() == Verdict::Checking) break;
            if (!untilChecking && table() && table()->isRunning() &&
                !eng::Director::getInstance()->isTransitioning())
                break;
            step();
        }
        if (!table()) throw std::runtime_error("the table never came up");
        return *run;
    }
    void step() {
        run->step();
        if (!title().empty() && (titles.empty() || title() != titles.back())) titles.push_back(title());
    }
    HelloWorld* table() const { return run->table(); }
    TableHint& hint() const { return table()->hint; }
    std::string title() const { return eng::Director::getInstance()->getView()->getTitle(); }
    std::string titleFor(const char* key) const {
        return WindowTitle::compose(Global::GetInstance()->curGameCode, key ? text(key) : "");
    }
    // Steps until the solver has answered on the position now (bounded by frames, not time).
    void answer(int frames = 3600) {
        for (int i = 0; i < frames && hint().watch.verdict() == Verdict::Checking; ++i)
            step();
        ASSERT_NE(hint().watch.verdict(), Verdict::Checking);
        step(); // the title follows on the next frame
    }
    // Presses H and steps until the highlights are up; the move they show.
    SolverMove pressHint() {
        run->driver().keyRelease(eng::KeyCode::H);
        for (int i = 0; i < 3600 && !hint().shown(); ++i)
            step();
        if (!hint().shown()) throw std::runtime_error("no hint shown");
        return *hint().shown();
    }
    static eng::Rect box(eng::Node* layer, int i) {
        return layer->getChildren().at(static_cast<size_t>(i))->getBoundingBox();
    }

    std::unique_ptr<AppRun> run;
    std::vector<std::string> titles;
};

TEST_F(Hint, ADealIsWonByFollowingTheHintsAlone) {
    // A few positions a frame: the title says the solver is at work until it answers.
    TableHint::setFrameBudget(std::chrono::nanoseconds(0));
    AppRun& app = start();
    HelloWorld* t = table();
    const int code = Global::GetInstance()->curGameCode;
    answer();
    EXPECT_EQ(titles, (std::vector<std::string>{titleFor(nullptr), titleFor("Hint_Checking"),
                                                titleFor("Hint_Winnable")}));
    TableHint::setFrameBudget(TableHint::kFrameBudget);

    int moves = 0;
    while (t->gameState == HelloWorld::kStatePlaying) {
        ASSERT_LT(moves, 300) << "game " << code;
        // The offer to finish by itself covers the table: declined, the hints go on.
        if (app.sheet()) {
            app.choose(app.cancelRow());
            continue;
        }
        const TableState before = t->state;
        const SolverMove move = pressHint();
        eng::Node* layer = hint().blinkLayer();
        ASSERT_EQ(layer->getChildren().size(), 2u)
            << "the card and its destination " << move.describe() << " "
            << (t->findCardSp(move.code) != nullptr) << " " << layer->getParent() << " " << t->cardSize.width;
        // The card's box is where the card lies; nothing moved by itself.
        const eng::Rect from = box(layer, 0);
        eng::Sprite* card = t->findCardSp(move.code);
        EXPECT_TRUE(from.containsPoint(eng::TestDriver::worldCenter(card))) << move.describe();
        EXPECT_EQ(t->state.columns, before.columns);
        EXPECT_EQ(t->state.freeCells, before.freeCells);
        EXPECT_FALSE(app.anyCardMoving());

        // The player drags the card onto the lit destination.
        const eng::Rect to = box(layer, 1);
        app.dragCardTo(move.code, {to.getMinX(), to.getMaxY()});
        app.settle();
        ASSERT_EQ(t->state.history.size(), before.history.size() + 1)
            << "move " << moves << " " << move.describe() << " refused";
        if (move.to.kind == PileRef::Foundation)
            EXPECT_EQ(t->state.foundations[move.to.index].back(), move.code);
        else if (move.to.kind == PileRef::Cell)
            EXPECT_EQ(t->state.freeCells[move.to.index], move.code);
        else
            EXPECT_NE(std::find(t->state.columns[move.to.index].begin(),
                                t->state.columns[move.to.index].end(), move.code),
                      t->state.columns[move.to.index].end());
        EXPECT_EQ(layer->getChildren().size(), 0u) << "a move ends the hint";
        ++moves;
    }
    app.stepSeconds(1);
    EXPECT_TRUE(t->state.isWon());
    EXPECT_EQ(t->gameState, HelloWorld::kStateWon);
    EXPECT_EQ(title(), titleFor(nullptr)) << "no line once the game is over";
}

TEST_F(Hint, TheHighlightsBlinkAWhileAndGoWithoutMovingAnything) {
    start(std::nullopt, true);
    HelloWorld* t = table();
    answer();
    t->timerRunning = false;
    const SolverMove move = pressHint();
    eng::Node* layer = hint().blinkLayer();
    const int statusTag = t->statusBar->getTag();
    const eng::Vec2 statusAt = t->statusBar->getPosition();
    int shown = 0, hidden = 0;
    for (float s = 0; s < TableHint::kBlinkSeconds + 0.1f; s += 1.0f / 60) {
        if (layer->getChildren().empty()) break;
        (layer->getChildren()[0]->isVisible() ? shown : hidden)++;
        if (shown == 3) {
            EXPECT_TRUE(run->screenshot("hint-blink.png"));
        }
        run->step();
    }
    EXPECT_GT(shown, 10);
    EXPECT_GT(hidden, 10);
    EXPECT_TRUE(layer->getChildren().empty()) << "gone after the blink";
    EXPECT_FALSE(run->anyCardMoving());
    EXPECT_TRUE(t->state.history.empty());
    EXPECT_EQ(t->statusBar->getTag(), statusTag) << "the status bar stays as it is";
    EXPECT_EQ(t->statusBar->getPosition(), statusAt);
    EXPECT_EQ(run->sheet(), nullptr);
    (void)move;
}

// The highlights stand where the piles lay the cards, a squeezed column as squeezed, whatever the
// sprites are named.
TEST_F(Hint, TheHighlightsStandWhereThePilesLayTheCards) {
    AppRun& app = start(blackEndgameLayout());
    HelloWorld* t = table();
    answer();
    app.tapGrip(card('s', 5)); // squeezes the seven of spades up to it
    app.settle();
    ASSERT_EQ(t->controller.squeezed[1], 1);
    for (eng::Node* node : t->cardLayer->getChildren())
        node->setName("0.00,0.00");

    const SolverMove move = pressHint();
    eng::Node* layer = hint().blinkLayer();
    ASSERT_EQ(layer->getChildren().size(), 2u);
    const auto topLeft = [](const eng::Rect& r) { return eng::Vec2(r.getMinX(), r.getMaxY()); };
    const auto sprite = [t](int code) { return t->findCardSp(code)->getPosition(); };
    EXPECT_EQ(topLeft(box(layer, 0)), sprite(move.code)) << move.describe();
    // The destination's top card, or the empty pile's place.
    eng::Vec2 to = t->cellSlotPosition(move.to.index);
    if (move.to.kind == PileRef::Column)
        to = t->state.columns[move.to.index].empty() ? t->laidPosition(move.to.index, 0)
                                                     : sprite(t->state.columns[move.to.index].back());
    else if (move.to.kind == PileRef::Foundation)
        to = t->state.foundations[move.to.index].empty() ? t->foundationSlotPosition(move.to.index)
                                                         : sprite(t->state.foundations[move.to.index].back());
    EXPECT_EQ(topLeft(box(layer, 1)), to) << move.describe();
}

TEST_F(Hint, ALosingMoveIsToldAndTheRewindUndoesBackToTheLastWinnablePosition) {
    AppRun& app = start(blackEndgameLayout());
    HelloWorld* t = table();
    const TableState winnable = t->state;
    answer();
    EXPECT_EQ(title(), titleFor("Hint_Winnable"));

    // R on a winnable position undoes nothing.
    app.driver().keyRelease(eng::KeyCode::R);
    app.step();
    EXPECT_EQ(app.toastText(), text("Hint_StillWinnable"));
    EXPECT_TRUE(t->state.history.empty());

    // The queen of spades into the last free cell loses the game: the title and a toast say so.
    app.stepSeconds(TableHint::kToastSeconds + 0.5f);
    app.tapCard(card('s', 12));
    app.step();
    ASSERT_EQ(t->state.freeCells[3], card('s', 12));
    answer();
    EXPECT_EQ(title(), titleFor("Hint_NotWinnable"));
    EXPECT_EQ(app.toastText(), text("Hint_Lost"));
    app.driver().keyRelease(eng::KeyCode::H);
    app.step();
    EXPECT_EQ(app.toastText(), text("Hint_None"));
    EXPECT_TRUE(hint().blinkLayer()->getChildren().empty());

    // Home with the 5 of clubs: still lost, and no second toast of a lost win.
    app.stepSeconds(TableHint::kToastSeconds + 0.5f);
    app.tapCard(card('c', 5));
    app.settle();
    ASSERT_EQ(t->state.foundations[2].back(), card('c', 5));
    answer();
    EXPECT_EQ(title(), titleFor("Hint_NotWinnable"));
    EXPECT_EQ(app.toastText(), "");

    // R: two undos through the normal undo, each with its sound and its cost, back to the winnable one.
    const std::string scoreBefore = t->scoreText;
    const std::string movesBefore = t->movesText;
    app.clearSounds();
    app.driver().keyRelease(eng::KeyCode::R);
    for (int i = 0; i < 600 && !t->state.history.empty(); ++i)
        app.step();
    app.settle();
    EXPECT_EQ(t->state.columns, winnable.columns);
    EXPECT_EQ(t->state.freeCells, winnable.freeCells);
    EXPECT_EQ(t->state.foundations, winnable.foundations);
    EXPECT_EQ(app.sounds(), (std::vector<std::string>{"undo.wav", "undo.wav"}));
    EXPECT_EQ(t->movesText, std::to_string(std::stoi(movesBefore) + 2)) << "an undo counts as a move";
    EXPECT_LT(std::stoi(t->scoreText), std::stoi(scoreBefore)) << "the foundation card's points go back";
    app.step();
    EXPECT_EQ(title(), titleFor("Hint_Winnable")) << "known already: no checking";
    EXPECT_EQ(app.toastText(), "");
}

TEST_F(Hint, ALostPositionWithNothingWinnableBeforeItHasNoRewind) {
    SaveLayout lost = blackEndgameLayout();
    lost.cells[3] = lost.columns[3].back(); // the queen of spades, with no move on record
    lost.columns[3].pop_back();
    AppRun& app = start(lost);
    answer();
    EXPECT_EQ(title(), titleFor("Hint_NotWinnable"));
    EXPECT_EQ(app.toastText(), "") << "no move lost it";
    app.driver().keyRelease(eng::KeyCode::R);
    app.step();
    EXPECT_EQ(app.toastText(), text("Hint_NoRewind"));
}

TEST_F(Hint, AfterARestartTheFirstHintDoesNotUndoTheLastMove) {
    // The hint's move from this position, made before the game was left: a fresh search from the
    // position it leads to starts by taking it back.
    TableState t = undoingPosition();
    SolverWatch before;
    before.look(t);
    while (before.step(std::chrono::milliseconds(10))) {
    }
    ASSERT_TRUE(before.nextMove());
    const TableState left = t;
    ASSERT_TRUE(t.applyMove(before.nextMove()->code, before.nextMove()->to).moved);

    start(SaveLayout::fromTable(t, 1));
    answer();
    EXPECT_EQ(title(), titleFor("Hint_Winnable"));
    const SolverMove move = pressHint();
    TableState after = table()->state;
    ASSERT_TRUE(after.applyMove(move.code, move.to).moved);
    EXPECT_NE(SolverWatch::positionKey(after), SolverWatch::positionKey(left))
        << move.notation() << " undoes " << before.nextMove()->notation();
    EXPECT_LT(hint().watch.line().size(), before.line().size()) << "the rest of the line from before";
}

TEST_F(Hint, APositionSlowToProveLostIsToldNotWinnableAndRSaysThereIsNoWayBack) {
    // More of each frame to the solver: fewer frames for the same search.
    TableHint::setFrameBudget(std::chrono::milliseconds(20));
    AppRun& app = start(SaveLayout::fromTable(hardLostPosition(), 172962));
    answer(100000);
    EXPECT_EQ(title(), titleFor("Hint_NotWinnable"));
    EXPECT_NE(std::find(titles.begin(), titles.end(), titleFor("Hint_Checking")), titles.end());
    EXPECT_EQ(app.toastText(), "");
    app.driver().keyRelease(eng::KeyCode::R);
    app.step();
    EXPECT_EQ(app.toastText(), text("Hint_NoRewind"));
    EXPECT_TRUE(table()->state.history.empty());
}

TEST_F(Hint, APositionLeftOpenAtTheSearchLimitsIsUndecidedAndRSaysSoUndoingNothing) {
    SolverWatch::Limits small;
    small.positions = 1000;
    small.deepPositions = 3000;
    TableHint::setSearchLimits(small);
    TableState t = hardLostPosition();
    ASSERT_TRUE(t.applyMove(card("5d"), {PileRef::Cell, 0}).moved);
    AppRun& app = start(SaveLayout::fromTable(t, 172962), true);
    answer();
    EXPECT_EQ(title(), titleFor("Hint_Undecided"));
    app.driver().keyRelease(eng::KeyCode::R);
    app.stepSeconds(1);
    EXPECT_EQ(app.toastText(), text("Hint_RewindUndecided"));
    EXPECT_EQ(table()->state.history.size(), 1u) << "nothing undone";
    EXPECT_TRUE(run->screenshot("hint-undecided.png"));
    app.stepSeconds(TableHint::kToastSeconds);
    app.driver().keyRelease(eng::KeyCode::H);
    app.step();
    EXPECT_EQ(app.toastText(), text("Hint_None"));
}

TEST_F(Hint, TheKeysWaitForAnAnswerAndDoNothingUnderASheet) {
    // Pressed before the answer, even before the deal has made its cards: the hint comes once both are
    // there.
    TableHint::setFrameBudget(std::chrono::nanoseconds(0));
    AppRun& app = launch(std::nullopt, false, true);
    HelloWorld* t = table();
    ASSERT_EQ(hint().watch.verdict(), Verdict::Checking);
    ASSERT_LT(t->cardLayer->getChildren().size(), static_cast<size_t>(kCardCount));
    app.driver().keyRelease(eng::KeyCode::H);
    answer();
    for (int i = 0; i < 600 && !hint().shown(); ++i)
        step();
    ASSERT_TRUE(hint().shown());
    EXPECT_EQ(t->cardLayer->getChildren().size(), static_cast<size_t>(kCardCount));
    app.stepSeconds(TableHint::kBlinkSeconds + 0.1f);
    ASSERT_TRUE(hint().blinkLayer()->getChildren().empty());

    app.tapStatusButton(HelloWorld::kButtonGame);
    ASSERT_NE(app.sheet(), nullptr);
    app.driver().keyRelease(eng::KeyCode::H);
    app.step();
    EXPECT_TRUE(hint().blinkLayer()->getChildren().empty()) << "the sheet stays over an untouched table";
    app.choose(app.cancelRow());
    EXPECT_EQ(t->gameState, HelloWorld::kStatePlaying);
}

TEST_F(Hint, AnAnsweredTableIdlesDrawingNothing) {
    AppRun& app = start(blackEndgameLayout(), true);
    HelloWorld* t = table();
    t->timerRunning = false;
    answer();
    app.stepSeconds(1);
    EXPECT_TRUE(hint().watch.idle());
    const unsigned long long drawn = app.driver().view()->getDrawnFrames();
    const std::string shown = title();
    app.stepSeconds(2);
    EXPECT_EQ(app.driver().view()->getDrawnFrames(), drawn) << "the answer changed nothing on the table";
    EXPECT_EQ(title(), shown);
    EXPECT_FALSE(hint().watch.step(std::chrono::milliseconds(1))) << "nothing left to search";
}

TEST_F(Hint, SpeaksChineseInTheTitleAndTheToasts) {
    eng::TestDriver::Options o = appTestOptions();
    o.language = "zh";
    run = std::make_unique<AppRun>(o);
    run->putSave(blackEndgameLayout());
    run->launch();
    answer();
    EXPECT_EQ(title(), titleFor("Hint_Winnable"));
    EXPECT_EQ(text("Hint_Winnable"), "可以获胜");
    run->tapCard(card('s', 12));
    answer();
    EXPECT_EQ(title(), WindowTitle::compose(Global::GetInstance()->curGameCode, "无法获胜"));
    EXPECT_EQ(text("Hint_Undecided"), "无法判定");
    EXPECT_EQ(run->toastText(), "已无法获胜，按 R 键退回");
    run->stepSeconds(0.5f);
    EXPECT_TRUE(run->screenshot("hint-lost-zh.png"));
}

TEST(HintOff, OnAPhoneNothingShowsAndTheKeysDoNothing) {
    TableHint::setEnabled(false);
    AppRun app;
    app.putSave(blackEndgameLayout());
    app.launch();
    app.settle();
    app.stepSeconds(1);
    HelloWorld* t = app.table();
    EXPECT_EQ(eng::Director::getInstance()->getView()->getTitle(),
              WindowTitle::compose(Global::GetInstance()->curGameCode, ""));
    EXPECT_EQ(t->hint.watch.verdict(), Verdict::Unknown) << "the solver never ran";
    app.driver().keyRelease(eng::KeyCode::H);
    app.driver().keyRelease(eng::KeyCode::R);
    app.step(60);
    EXPECT_FALSE(t->hint.shown());
    EXPECT_EQ(app.toastText(), "");
    app.tapCard(card('s', 12));
    app.stepSeconds(1);
    EXPECT_EQ(app.toastText(), "");
    EXPECT_EQ(eng::Director::getInstance()->getView()->getTitle(),
              WindowTitle::compose(Global::GetInstance()->curGameCode, ""));
}

} // namespace
