#pragma once

#include "rules/RemovalPhase.h"

#include <array>
#include <string>

namespace quarnix {

class Main;

// Taps on the board points by the person (or people) on this device. One per game screen; the
// controller resets it at the start of each turn.
class BoardControl {
  public:
    explicit BoardControl(Main& main) : main_(main) {}
    BoardControl(const BoardControl&) = delete;
    BoardControl& operator=(const BoardControl&) = delete;

    int myPlayerNumber = 0;
    int oldpos = -1;
    int stonesToPlace = 9;
    std::array<int, 3> stonesToPlacePlayer{9, 9, 9};
    bool CanSteal = false;
    RemovalPhase removal;
    // Set once a placement or move of this turn was handed over, until the next YourTurn or Steal:
    // taps in the window before the controller passes the turn must not act again.
    bool actionTaken = false;

    void YourTurn();
    void Steal();
    void unFocusSelected();
    void FieldClick(int Number);
    // Whether the selected piece may go to the empty point `Number` (along a line, or a jump).
    bool reaches(int Number) const;

    // Undo inside a removal phase: the phase is gone, the same seat moves again.
    void cancelRemoval();
    // Undo of a placement gives the piece back to the seat's supply.
    void returnToSupply(int seat);
    // A continued game: the seat played here and what each seat still has to place.
    void restore(int me, const std::array<int, 3>& toPlace);

  private:
    void removalTap(int Number);
    void showNoPiecesNotice();
    void drawSelected(int point, float scale);

    Main& main_;
};

} // namespace quarnix
