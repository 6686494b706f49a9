#include "game/BoardControl.h"
#include "game/Main.h"
#include "storage/SessionData.h"

namespace quarnix {

void Main::Undoclick() {
    UndoLastAction();
}

int Main::previousSeat(int seat) const {
    const int seats = seatCount(SessionData::CountofPlayer);
    return seat <= 0 ? seats - 1 : seat - 1;
}

void Main::undoStep() {
    if (UndoActions.empty()) return;
    const int seats = seatCount(SessionData::CountofPlayer);
    if (StonesSet[seats - 1] == PlayerStones) --RoundWithoutMills;
    if (!OldRounds.empty()) OldRounds.pop_back();

    const Actions last = UndoActions.back();
    SetStoneTo(last.StoneNumber, last.from, last.playernumber, true, true);
    if (last.from == -1) {
        // The piece is back in the supply: its seat has one more to place.
        if (last.playernumber == AI1PlayerNumber && AIOpponent[0])
            AIOpponent[0]->setPiecesToPlace_(AIOpponent[0]->PiecesToPlace_() + 1);
        else if (last.playernumber == AI2PlayerNumber && AIOpponent[1])
            AIOpponent[1]->setPiecesToPlace_(AIOpponent[1]->PiecesToPlace_() + 1);
        else if (last.playernumber >= 0 && last.playernumber <= 2)
            boardControl.returnToSupply(last.playernumber);
    }
    // Every removed piece goes back while all of them are still listed as removed, so that none of
    // them counts as a new placement; only then are they struck from the list.
    for (const Actions::stealed& removal : last.stealedstones) {
        SetStoneTo(removal.stealedStone, removal.stealedfrom, removal.steaedfromPlayer, true, true);
        if (removal.steaedfromPlayer >= 0 && removal.steaedfromPlayer <= 2)
            ++CurrentPlayerStones[removal.steaedfromPlayer];
    }
    for (std::size_t k = 0; k < last.stealedstones.size() && CountOfStealedStones > 0; ++k)
        StealedStones[--CountOfStealedStones] = -1;
    UndoActions.pop_back();
    unrecordLastMove();
    removalPending_ = false;
}

void Main::UndoLastAction() {
    if (GameEnd) return;
    boardControl.unFocusSelected();
    if (UndoActions.empty() || Playerturn < 0 || Playerturn > 2) return;
    if (againstComputer() && StonesSet[Playerturn] == 0) return;
    if (AIOpponent[0]) AIOpponent[0]->forgetLastPlanStep();
    undoStep();

    if (boardControl.CanSteal) {
        // Undo inside a removal phase takes back the move that closed the mill: the same seat moves again.
        boardControl.cancelRemoval();
        setInfoLine("");
        return;
    }
    // Back to the previous person, taking back every computer move in between. Each seat is visited
    // at most twice, so a game without any person on this device cannot loop here.
    const int seats = seatCount(SessionData::CountofPlayer);
    for (int visited = 0; visited < 2 * seats + 1; ++visited) {
        Playerturn = previousSeat(Playerturn);
        if (CurrentPlayerStones[Playerturn] < 3) continue;
        if (isComputerSeat(Playerturn)) {
            undoStep();
            continue;
        }
        RealPlayerTurn = Playerturn;
        setInfoLine("");
        SignalPlayer(Playerturn, true);
        return;
    }
}

} // namespace quarnix
