/*
 * Turns taps on board points into placements, moves and removals for the seat in myPlayerNumber.
 * YourTurn or Steal sets up what the next taps mean, FieldClick checks each tap against the rules,
 * and the result is handed to Main through SetStoneTo or StealStone. CanSteal sends taps to the
 * removal phase; otherwise the seat places while it has supply left, and after that selects a
 * piece and then its destination.
 */
#include "game/BoardControl.h"

#include "game/GameWidgets.h"
#include "game/Main.h"
#include "rules/Move.h"
#include "storage/SessionData.h"

namespace quarnix {

namespace {
constexpr platform::Millis noticeShownFor{2000};
}

void BoardControl::YourTurn() {
    CanSteal = false;
    oldpos = -1;
    actionTaken = false;
    // The seat's supply is copied once a turn; FieldClick tests this copy but lowers the per-seat
    // count. A seat outside 0 to 2 leaves the old copy in place.
    if (myPlayerNumber >= 0 && myPlayerNumber <= 2) stonesToPlace = stonesToPlacePlayer[myPlayerNumber];
}

void BoardControl::Steal() {
    actionTaken = false;
    // One piece is always owed, plus the additional ones: StonesToStealAdditional of 1 allows two.
    removal.begin(removalOverAllOwed(main_, main_.Playerturn, main_.ruleOptions()),
                  main_.StonesToStealAdditional + 1);
    CanSteal = true;
    if (removal.over()) showNoPiecesNotice();
}

void BoardControl::cancelRemoval() {
    CanSteal = false;
    actionTaken = false;
}

// Only the per-seat count grows; stonesToPlace follows at the next YourTurn.
void BoardControl::returnToSupply(int seat) {
    if (seat >= 0 && seat <= 2) ++stonesToPlacePlayer[static_cast<std::size_t>(seat)];
}

void BoardControl::restore(int me, const std::array<int, 3>& toPlace) {
    myPlayerNumber = me;
    stonesToPlacePlayer = toPlace;
}

void BoardControl::unFocusSelected() {
    Main* main = &main_;
    if (!main->isPoint(oldpos)) return;
    if (main->Field[oldpos][1] != -1) drawSelected(oldpos, 1.0f);
}

void BoardControl::drawSelected(int point, float scale) {
    Main* main = &main_;
    const int stone = main->Field[point][1];
    if (main->isPiece(stone)) main->sprites[stone].scale = scale;
}

void BoardControl::showNoPiecesNotice() {
    Main* main = &main_;
    main->show(widgets::NoPiecesNotice, true);
    main->after(noticeShownFor, [main] { main->show(widgets::NoPiecesNotice, false); });
}

void BoardControl::FieldClick(int Number) {
    Main* main = &main_;
    if (!main->isPoint(Number)) return;
    if (main->Playerturn != myPlayerNumber || main->GameEnd) return;
    // Comes before the actionTaken test, so removal taps do not depend on that flag.
    if (CanSteal) {
        removalTap(Number);
        return;
    }
    // The turn's action is handed over; until the controller passes the turn, taps do nothing.
    if (actionTaken) return;
    const bool offline = !SessionData::onlinegame;

    if (stonesToPlace != 0) {
        // Pieces are numbered in blocks of PiecesPerSeatSlot and placed in ascending order: seat 1
        // with PlayerStones 9 and 7 left to place gets PiecesPerSeatSlot + 2.
        const int stone = PiecesPerSeatSlot * myPlayerNumber + main->PlayerStones - stonesToPlace;
        if (!isLegal(*main, Move::placement(myPlayerNumber, stone, Number), main->ruleOptions())) return;
        if (offline && SessionData::Undo) main->show(widgets::UndoButton, false);
        --stonesToPlacePlayer[myPlayerNumber];
        // Set before the hand-over, so a reset by YourTurn or Steal during SetStoneTo would not be
        // overwritten.
        actionTaken = true;
        main->SetStoneTo(stone, Number, myPlayerNumber, false, true);
        return;
    }

    // With nothing selected, or on an occupied point, the tap can only select. Another seat's
    // piece or an empty point is ignored and any earlier selection stays.
    if (oldpos == -1 || main->Field[Number][0] != -1) {
        if (main->Field[Number][0] != myPlayerNumber) return;
        if (oldpos != -1 && main->isPiece(main->Field[oldpos][1])) drawSelected(oldpos, 1.0f);
        oldpos = Number;
        drawSelected(Number, 1.3f);
        return;
    }

    const Move move = moveFor(*main, myPlayerNumber, oldpos, Number);
    if (!isLegal(*main, move, main->ruleOptions())) return;
    const int stone = move.piece;
    if (offline && SessionData::Undo) main->show(widgets::UndoButton, false);
    drawSelected(oldpos, 1.0f);
    actionTaken = true;
    main->SetStoneTo(stone, Number, myPlayerNumber, false, true);
}

void BoardControl::removalTap(int Number) {
    Main* main = &main_;
    const int owner = main->Field[Number][0];
    if (!removal.mayTake(owner, Number)) return;
    const bool done = removal.take(owner, main->ruleOptions());
    // The phase can end early, for example after one piece when two were allowed; the notice tells
    // the player why no more can be taken.
    if (done && removal.StonesStealed < removal.StonesAllowToSteal) showNoPiecesNotice();
    const int stone = main->Field[Number][1];
    // The phase is over with its last piece: an undo from now on takes back a whole turn.
    if (done) CanSteal = false;
    main->StealStone(stone, done, true);
}

} // namespace quarnix
