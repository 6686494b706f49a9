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

RemovalInformation MillBoard::removalInformation(int mover, int Min, const RuleOptions& options,
                                                 bool fullVariant) {
    RemovalInformation info;
    for (int seat = 0; seat < 3; ++seat) {
        // The seat's points in closed mills, in mill-row order, each once.
        std::array<bool, MaxFieldSize> inMill{};
        std::array<int, MaxFieldSize> millPoints{};
        int millPointCount = 0;
        for (const MillRow& mill : NormalMills) {
            if (Field[mill[0]][0] != seat || Field[mill[1]][0] != seat || Field[mill[2]][0] != seat) continue;
            for (int point : mill)
                if (!inMill[point]) {
                    inMill[point] = true;
                    millPoints[millPointCount++] = point;
                }
        }
        int pieces = 0;
        for (int point = 0; point < FieldSize; ++point)
            if (Field[point][0] == seat) ++pieces;

        const char digit = static_cast<char>('0' + seat);
        if (pieces >= millPointCount + Min) {
            for (int i = 0; i < millPointCount; ++i) info[1] += std::to_string(millPoints[i]) + ",";
            if (seat != mover) info[0] += digit;
        } else if (fullVariant && seat != mover && CurrentPlayerStones[seat] > Min + 1) {
            StonesToStealAdditional = Min - 1;
        }
        // A seat without pieces (the empty third seat, or one that is out) is never robbed.
        if (pieces > 0 && pieces == millPointCount && options.crackMillAllowed() && seat != mover &&
            info[0].find(digit) == std::string::npos)
            info[0] += digit;
    }
    if (!info[1].empty() && info[1].back() == ',') info[1].pop_back();
    return info;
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
