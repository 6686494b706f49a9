#include "rules/Board.h"

#include <algorithm>
#include <cassert>

namespace quarnix {

MillBoard::MillBoard() {
    clearField();
    clearStonePositions();
    clearStealedStones();
}

void MillBoard::useGeometry(const BoardGeometry& geometry, int playerStones) {
    // The tables are ours and fixed: a board larger than the grid, or a piece count beyond a seat's
    // slot of numbers, is a fault in them, not in a game.
    assert(geometry.FieldSize <= MaxFieldSize);
    assert(geometry.FieldToMove.size() == static_cast<std::size_t>(geometry.FieldSize));
    assert(playerStones >= 0 && playerStones <= PiecesPerSeatSlot);
    FieldNumberInUse = geometry.number;
    FieldSize = geometry.FieldSize;
    FieldToMove = geometry.FieldToMove;
    NormalMills = geometry.NormalMills;
    PlayerStones = playerStones;
}

void MillBoard::clearField() {
    for (auto& row : Field) row = {-1, -1};
}

void MillBoard::clearStonePositions() {
    stonePos.fill(-1);
}

void MillBoard::clearStealedStones() {
    StealedStones.fill(-1);
    CountOfStealedStones = 0;
}

bool MillBoard::areNeighbours(int a, int b) const {
    if (!isPoint(a)) return false;
    const auto& slots = FieldToMove[static_cast<std::size_t>(a)];
    return std::find(slots.begin(), slots.end(), b) != slots.end() && b != -1;
}

int MillBoard::closedMills(int seat) const {
    int count = 0;
    for (const MillRow& mill : NormalMills)
        if (Field[mill[0]][0] == seat && Field[mill[1]][0] == seat && Field[mill[2]][0] == seat) ++count;
    return count;
}

bool MillBoard::countNewMill(int seat, const RuleOptions& options) {
    if (seat < 0 || seat > 2) return false;
    const int count = closedMills(seat);
    if (count <= PlayerMills[seat]) {
        // Remember a count that dropped, so that closing the same mill again counts as new.
        PlayerMills[seat] = count;
        return false;
    }
    if (options.multiRemoval()) StonesToStealAdditional = count - PlayerMills[seat] - 1;
    PlayerMills[seat] = count;
    RoundWithoutMills = 0;
    return true;
}

bool MillBoard::canMove(int seat, bool jump) const {
    if (seat < 0 || seat > 2) return false;
    if (StonesSet[seat] < PlayerStones) return true;
    if (CurrentPlayerStones[seat] <= 3 && jump) return true;
    for (int point = 0; point < FieldSize; ++point) {
        if (Field[point][0] != seat) continue;
        for (int neighbour : FieldToMove[static_cast<std::size_t>(point)])
            if (neighbour != -1 && Field[neighbour][0] == -1) return true;
    }
    return false;
}

namespace {

// Both readings of the removal rights; `lowerOwed` is the game's own, which may lower the extra
// removals owed when a seat has too few pieces outside its mills.
RemovalRights rightsFor(const MillBoard& board, int mover, int Min, const RuleOptions& options,
                        int* lowerOwed) {
    RemovalRights rights;
    for (int seat = 0; seat < 3; ++seat) {
        std::bitset<MaxFieldSize> inMill;
        for (const MillRow& mill : board.NormalMills)
            if (board.Field[mill[0]][0] == seat && board.Field[mill[1]][0] == seat &&
                board.Field[mill[2]][0] == seat)
                for (int point : mill) inMill.set(static_cast<std::size_t>(point));
        const int millPointCount = static_cast<int>(inMill.count());
        int pieces = 0;
        for (int point = 0; point < board.FieldSize; ++point)
            if (board.Field[point][0] == seat) ++pieces;

        if (board.seatLeaving[seat]) continue;
        bool named = false;
        if (pieces >= millPointCount + Min) {
            rights.protectedPoints |= inMill;
            if (seat != mover) {
                rights.seats.push_back(seat);
                named = true;
            }
        } else if (lowerOwed && seat != mover && board.CurrentPlayerStones[seat] > Min + 1) {
            *lowerOwed = Min - 1;
        }
        // Crack-mill: a seat with every piece in a closed mill may lose any of them. A seat without
        // pieces (the empty third seat, or one that is out) is never robbed.
        if (pieces > 0 && pieces == millPointCount && options.crackMillAllowed() && seat != mover && !named)
            rights.seats.push_back(seat);
    }
    return rights;
}

} // namespace

RemovalRights MillBoard::removalInformation(int mover, int Min, const RuleOptions& options) {
    return rightsFor(*this, mover, Min, options, &StonesToStealAdditional);
}

RemovalRights MillBoard::removalRights(int mover, int Min, const RuleOptions& options) const {
    return rightsFor(*this, mover, Min, options, nullptr);
}

bool MillBoard::isStealed(int stone) const {
    for (int i = 0; i < CountOfStealedStones && i < MaxStealed; ++i)
        if (StealedStones[i] == stone) return true;
    return false;
}

int piecesPerSeat(int board, int seats, bool tenPieces, int morabarabaPieces) {
    switch (board) {
    case 0:
    case 5:
        return tenPieces ? 10 : 9;
    case 1:
        return seats == 3 ? 9 : 13;
    case 2:
    case 3:
        return 12;
    case 4:
        return morabarabaPieces;
    default:
        return 9;
    }
}

} // namespace quarnix
