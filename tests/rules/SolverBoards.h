// Positions the solver's help at the table is tested on, written as solver boards.
#pragma once

#include "TableBuilder.h"

// H blinks 73 here; from the position after it a fresh search's first move is 37, back again.
inline TableState undoingPosition() {
    return tableFromBoard("Foundations: C-0 D-0 H-A S-0\n"
                          "Freecells: 2D 7C QD -\n"
                          ": TS 3C KH 9C 5H 6H 5C 4H\n"
                          ": KD QC JH\n"
                          ": QS QH 8H KC JC TD\n"
                          ": 9D 2S AD 7H 5D 4S 3D\n"
                          ": 8C 9H 4C 3S TC 8D 7S 6D 5S 4D\n"
                          ": AC 8S 2H JD\n"
                          ": 7D 3H KS 6C JS TH 9S\n"
                          ": AS 2C 6S\n");
}

// Lost (met in deal 172962), but a search of 400,000 positions ends before it proves that.
inline TableState hardLostPosition() {
    return tableFromBoard("Foundations: C-A\n"
                          "Freecells: - 9S 2D QH\n"
                          ": AS 8D 7H 4C 4D 2C KD QS JD TS\n"
                          ": AD 3C 5C TD\n"
                          ": 6C 4S 3S 4H KC QD 9H\n"
                          ": 5H 8S JS 3H 6H 7D 9C\n"
                          ": KS 6S 8H QC JH\n"
                          ": KH 3D 2S\n"
                          ": JC 5S 7S 2H TC 9D\n"
                          ": 7C TH 6D 8C AH 5D\n");
}
