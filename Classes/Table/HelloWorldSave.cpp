// The card table's game in progress: written to "save.adv" and laid out again at the next start.
#include "HelloWorld.h"

#include "Global.h"
#include "SavedGame.h"

void HelloWorld::save() {
    // A table without a game, or one already won, keeps the file as it was.
    if (!session.inPlay()) return;
    writeSave();
}

void HelloWorld::writeSave() {
    SavedGame game;
    game.foundations = state.foundations;
    game.freeCells = state.freeCells;
    game.columns = state.columns;
    game.gameCode = Global::GetInstance()->curGameCode;
    game.scoreText = scoreText;
    game.elapsedSeconds = session.seconds();
    game.movesText = movesText;
    game.history = state.history;
    game.save();
}

bool HelloWorld::restore() {
    SavedGame game;
    if (!game.load()) return false;

    state.foundations = game.foundations;
    state.freeCells = game.freeCells;
    state.columns = game.columns;
    state.history = game.history;
    layOutCards();

    Global::GetInstance()->curGameCode = game.gameCode;
    status.showGameNumber(game.gameCode);

    // A damaged file may hold a negative time; the clock then starts from zero.
    session.restore(game.scoreText, game.elapsedSeconds, game.movesText);
    setScoreText(scoreText);
    showElapsedTime();
    setMovesText(movesText);
    refreshStatusMenu();
    return true;
}
