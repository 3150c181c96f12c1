// The card table's moves: the controller makes and carries them out, the table shows their outcome.
#include "HelloWorld.h"

#include "BottomMenu.h"
#include "Global.h"
#include "Toast.h"
#include "Utility.h"

bool HelloWorld::play(const PlayInput& input) {
    const TableOutcome outcome = controller.execute(controller.interpret(input));
    show(outcome);
    return outcome.moved;
}

bool HelloWorld::carry(const PileRef& to) {
    return play(PlayInput::send(to));
}

void HelloWorld::show(const TableOutcome& outcome) {
    // The first move makes the game one that counts, won or left.
    if (outcome.moved) statistics.onMove();
    if (outcome.explainLimit)
        Toast::showToast(Global::GetInstance()->getString("Common_NoEmptySlots"), 4.0f, 116.0f);
    for (const SoundCue& sound : outcome.sounds)
        Utility::playSFX(sound.name.c_str(), false, sound.gain, 1.0f);
    cards.show(outcome.flights);
    status.show(outcome);
    if (outcome.offer) openAutoComOffer();
}
