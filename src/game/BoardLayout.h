#pragma once

#include "platform/Sprites.h"
#include "rules/Board.h"

#include <array>

namespace quarnix {

// Where the point buttons of each board sit, in the pieces' coordinate space (0…1000 square, y down),
// and where the pieces wait in the supply.
struct BoardLayout {
    static std::array<platform::Vec2, MaxFieldSize> pointPositions(int board);
    // Seat p's supply is a row below the board, centred under it for the `pieces` each seat has;
    // piece k of the seat is the k-th in the row.
    static platform::Vec2 supplyPosition(int stone, int pieces = PiecesPerSeatSlot);
    // The height of the whole space, the board with the supply rows of `seats` seats under it.
    static float spaceHeight(int seats);
    // The drawn width of a piece on that board, in the same space: no two points of the board are
    // closer than this, so pieces on neighbouring points never overlap.
    static float pieceSize(int board);
};

} // namespace quarnix
