#include "game/BoardControl.h"
#include "game/GameWidgets.h"
#include "game/Main.h"
#include "online/RemoteCalls.h"
#include "platform/Platform.h"
#include "rules/Move.h"
#include "storage/SessionData.h"

namespace quarnix {

bool Main::CanThisPlayerMove() {
    if (Playerturn == -2) Playerturn = RealPlayerTurn;
    return canMove(Playerturn, SessionData::Jump);
}

void Main::PlayPlaceSound() {
    if (SessionData::Soundeffecs) playSound("Place", 4.0f);
}

void Main::SetStoneTo(int StoneNumber, int NewFieldPos, int PlayerNumber, bool undo, bool DOAnim) {
    // Callers only ask for legal changes; anything that does not fit the board is dropped silently,
    // before it has changed anything.
    if (!isPiece(StoneNumber) || (NewFieldPos != -1 && !isPoint(NewFieldPos)) || PlayerNumber < 0 ||
        PlayerNumber > 2)
        return;
    const int before = stonePos[StoneNumber];
    if (before != -1 && !isPoint(before)) return;
    const bool played = DOAnim && NewFieldPos != -1 && !undo && !StartContinueGame;
    Move move = moveFor(*this, PlayerNumber, before, NewFieldPos);
    move.piece = StoneNumber;
    // Seat 0's very first placement is kept by the room for players who arrive later.
    const bool firstOfGame = before == -1 && PlayerNumber == 0 && StonesSet[0] == 0;
    // A move of the game is the rules' to make; this presents it and keeps the books around it.
    if (played && (before != -1 || (PlayerNumber == Playerturn && !isStealed(StoneNumber)))) {
        bookMove(move);
        const bool mill = applyMove(*this, move, ruleOptions());
        presentPlacing(StoneNumber, NewFieldPos);
        passAfterMove(move, mill, firstOfGame);
        return;
    }

    // Undo, the restore of a saved game, and calls that fit no move of the rules.
    if (NewFieldPos == -1) {
        if (before == -1) return;
        const int owner = Field[before][0];
        if (owner < 0 || owner > 2) return;
        --StonesSet[owner];
        Field[before] = {-1, -1};
    } else if (before != -1) {
        Field[before] = {-1, -1};
    } else if (!isStealed(StoneNumber)) {
        // The seat whose turn it is counts the placement (in a placement the two are one seat).
        if (Playerturn < 0 || Playerturn > 2) return;
        ++StonesSet[Playerturn];
    }
    if (DOAnim && !StartContinueGame) {
        if (played) bookMove(move);
        // Counting with the piece lifted lowers the stored count when it leaves a mill, so closing
        // that mill again, or moving straight into another, counts as new.
        NewMill(PlayerNumber);
    }
    stonePos[StoneNumber] = NewFieldPos;
    if (NewFieldPos != -1) Field[NewFieldPos] = {PlayerNumber, StoneNumber};
    if (DOAnim) presentPlacing(StoneNumber, NewFieldPos);
    if (played) passAfterMove(move, NewMill(PlayerNumber), firstOfGame);
}

void Main::bookMove(const Move& move) {
    UndoActions.push_back({move.piece, move.from, move.seat, {}});
    recordMove(move);
}

void Main::presentPlacing(int StoneNumber, int NewFieldPos) {
    after(platform::Millis(300), [this] { PlayPlaceSound(); });
    const platform::Vec2 target = NewFieldPos == -1 ? OriginalStonePos[StoneNumber] : FieldPos[NewFieldPos];
    sprites[StoneNumber].visible = true;
    sprites[StoneNumber].glideTo(target, AnimSpeed, platform::engine().scheduler().now());
}

void Main::passAfterMove(const Move& move, bool newMill, bool firstOfGame) {
    announceMove(move.piece, move.to, move.seat, firstOfGame);
    if (newMill) {
        removalPending_ = true;
        WaitVoid(true);
    } else {
        NextPlayer();
    }
}

bool Main::NewMill(int PlayerNumber) {
    return countNewMill(PlayerNumber, ruleOptions());
}

RemovalRights Main::PlayerToSteal(int Min) {
    return removalInformation(Playerturn, Min, ruleOptions());
}

void Main::StealStone(int StoneNumber, bool NextPlayerB, bool DOAnim) {
    const int remover = Playerturn;
    const bool applies = DOAnim && isPiece(StoneNumber);
    removeStone(StoneNumber, NextPlayerB, DOAnim);
    if (applies) announceRemoval(StoneNumber, NextPlayerB, remover);
}

// The one place where this device's moves and removals go to the room, once they are made here:
// those of the person playing on this device and, on the master, those of a computer seat. Moves
// that came from the room are not sent back. A person's calls carry every argument, a computer's
// leave out the ones that take their defaults, as the other devices have always received them.
void Main::announceMove(int StoneNumber, int NewFieldPos, int PlayerNumber, bool firstOfGame) {
    if (!SessionData::onlinegame || !room) return;
    if (PlayerNumber == boardControl.myPlayerNumber)
        room->sendToOthers(online::calls::SetStoneTo{StoneNumber, NewFieldPos, PlayerNumber, false, true},
                           firstOfGame);
    else if (sendsComputerMove(PlayerNumber))
        room->sendToOthers(online::calls::SetStoneTo{StoneNumber, NewFieldPos, PlayerNumber, false, {}});
}

void Main::announceRemoval(int StoneNumber, bool NextPlayerB, int remover) {
    if (!SessionData::onlinegame || !room) return;
    if (remover == boardControl.myPlayerNumber)
        room->sendToOthers(online::calls::StealStone{StoneNumber, NextPlayerB, true});
    else if (sendsComputerMove(remover))
        room->sendToOthers(online::calls::StealStone{StoneNumber, NextPlayerB, {}});
}

void Main::removeStone(int StoneNumber, bool NextPlayerB, bool DOAnim) {
    if (!isPiece(StoneNumber)) {
        logError("StealStone: no piece " + std::to_string(StoneNumber));
        return;
    }
    const int point = stonePos[StoneNumber];
    const bool onBoard = isPoint(point);
    const int owner = onBoard ? Field[point][0] : -1;
    // The boards where the information line counts down the pieces still owed.
    const bool countsDown = !NextPlayerB && Playerturn == boardControl.myPlayerNumber &&
                            (SessionData::Field == 2 || SessionData::Field == 3);

    if (DOAnim && !StartContinueGame && !gameHasEnd && onBoard) {
        // A removal of the game is the rules' to make; this keeps the books around it and shows it.
        const Move removal = Move::removal(Playerturn, StoneNumber, point);
        bookRemoval(removal, owner);
        applyRemoval(*this, removal);
        if (countsDown) showRemovalPrompt();
    } else {
        // The restore of a saved game, the pieces of a seat that is out after the end, and the
        // silent calls.
        if (DOAnim && !StartContinueGame && onBoard) {
            bookRemoval(Move::removal(Playerturn, StoneNumber, point), owner);
            if (CountOfStealedStones < 2 * FieldSize) StealedStones[CountOfStealedStones++] = StoneNumber;
        }
        if (DOAnim && !gameHasEnd && onBoard) {
            if (StonesToStealAdditional > 0) --StonesToStealAdditional;
            if (countsDown) showRemovalPrompt();
        }
        if (onBoard) liftPiece(*this, point, StoneNumber);
    }
    if (!DOAnim) return;

    sprites[StoneNumber].glideTo({1800, 1800}, 2 * AnimSpeed, platform::engine().scheduler().now());
    if (owner < 0 || owner > 2) {
        if (NextPlayerB) NextPlayer();
        return;
    }
    if (SessionData::Soundeffecs) playSound("Steal", 1.8f);
    if (CurrentPlayerStones[owner] == 2 && !GameEnd) {
        eliminate(owner);
        if (SessionData::CountofPlayer == 2) NextPlayer();
    }
    if (NextPlayerB) NextPlayer();
}

void Main::bookRemoval(const Move& removal, int owner) {
    if (!UndoActions.empty())
        UndoActions.back().stealedstones.push_back({removal.piece, removal.from, owner});
    recordRemoval(removal);
}

void Main::showRemovalPrompt() {
    const int l = lang();
    switch (StonesToStealAdditional) {
    case 1:
        setInfoLine(texts.Steal2Stone[l]);
        break;
    case 2:
        setInfoLine(texts.Steal3Stone[l]);
        break;
    case 3:
        setInfoLine(texts.Steal4Stone[l]);
        break;
    default:
        setInfoLine(texts.StealAStone[l]);
        break;
    }
}

void Main::eliminate(int seat) {
    const NameBar& bar = nameBar(seat);
    show(bar.cross, true);
    if (labelText(bar.reason).empty()) setLabel(bar.reason, texts.LessThanThreePieces[lang()]);
    if (SessionData::CountofPlayer == 3 && !gameOverByPieces(CurrentPlayerStones)) seatGoesOut(seat);
    WaitAndRemove(seat);
}

bool Main::sendsComputerMove(int seat) const {
    return SessionData::onlinegame && room && room->isMaster() && isComputerSeat(seat);
}

} // namespace quarnix
