#pragma once

#include "rules/RemovalRights.h"

#include <array>
#include <span>

namespace quarnix {

inline constexpr int PiecesPerSeatSlot = 13; // seat p owns the piece numbers 13·p … 13·p + 12
inline constexpr int PieceNumbers = 3 * PiecesPerSeatSlot;
inline constexpr int StonePosSize = 36;             // the highest piece number in use is 34
inline constexpr int MaxStealed = 2 * MaxFieldSize; // StealedStones holds 2·FieldSize entries

// One row per point: owner seat (−1 empty) and piece number (−1 none). Rows past FieldSize stay −1.
using FieldGrid = std::array<std::array<int, 2>, MaxFieldSize>;
using AdjacencyRow = std::array<int, 4>;
using MillRow = std::array<int, 3>;

struct BoardGeometry {
    int number;
    int FieldSize;
    std::span<const AdjacencyRow> FieldToMove;
    std::span<const MillRow> NormalMills;
};

inline constexpr int BoardCount = 6;
// Throws std::out_of_range for a board number outside 0–5.
const BoardGeometry& geometryOf(int boardNumber);

// The rule options of a game, taken from the shared settings by whoever runs the rules.
struct RuleOptions {
    int board = 0;
    int CountofPlayer = 2;
    bool Jump = true;
    bool CrackMills = false;
    bool MultiSteal = true;
    bool MorabarabaMultiSteal = true;
    bool onlinegame = false;
    bool FairPlay = true;

    // The board's own multi-removal setting (see multiStealSetting). The opponents plan by it.
    bool multiStealOption() const { return multiStealSetting(board, MultiSteal, MorabarabaMultiSteal); }
    // Several mills closed by one move earn one removal each: where the board's setting says so, and
    // always online on the boards that have the setting (a room plays with fixed rules).
    bool multiRemoval() const { return multiStealOption() || (onlinegame && hasMultiStealSetting(board)); }
    // The setting, not the online rule, switches crack-mill off on the boards that have multi-removal;
    // an online game has crack-mill off anyway.
    bool crackMillAllowed() const { return CrackMills && !multiStealOption(); }

    static bool hasMultiStealSetting(int board) { return board >= 2 && board <= 4; }
    // Boards 2 and 3 follow MultiSteal, board 4 MorabarabaMultiSteal; the others have no such rule.
    static bool multiStealSetting(int board, bool MultiSteal, bool MorabarabaMultiSteal) {
        return ((board == 2 || board == 3) && MultiSteal) || (board == 4 && MorabarabaMultiSteal);
    }
};

// The seats of a game: three when three are configured, else two (a game never has one).
inline int seatCount(int CountofPlayer) {
    return CountofPlayer == 3 ? 3 : 2;
}

// The game is over by pieces once at most one seat still owns three or more (seats not in the
// game own none).
inline bool gameOverByPieces(const std::array<int, 3>& pieces) {
    int down = 0;
    for (int n : pieces) down += n <= 2 ? 1 : 0;
    return down >= 2;
}

// A seat down to its last three pieces jumps to any empty point, when the option is on.
inline bool jumpsWith(int pieces, bool jumpOption) {
    return jumpOption && pieces == 3;
}

// How many pieces each seat plays with: the board's count, with the options that change it.
int piecesPerSeat(int board, int seats, bool tenPieces, int morabarabaPieces);

// The board state of one game: the grid, where every piece is, and the per-seat counters. The game
// controller derives from it; the opponents copy it to look ahead.
struct MillBoard {
    int FieldNumberInUse = 0;
    int FieldSize = 0;
    int PlayerStones = 0;
    std::span<const AdjacencyRow> FieldToMove;
    std::span<const MillRow> NormalMills;

    FieldGrid Field{};
    std::array<int, StonePosSize> stonePos{};
    std::array<int, MaxStealed> StealedStones{};
    int CountOfStealedStones = 0;
    std::array<int, 3> StonesSet{};
    std::array<int, 3> CurrentPlayerStones{};
    std::array<int, 3> PlayerMills{};
    int StonesToStealAdditional = 0;
    int RoundWithoutMills = 0;
    // A seat of three that is out while its pieces wait out the pause before they leave the board:
    // it has no more turns and nobody robs it.
    std::array<bool, 3> seatLeaving{};

    MillBoard();

    void useGeometry(const BoardGeometry& geometry, int playerStones);
    void clearField();
    void clearStonePositions();
    void clearStealedStones();

    bool isPoint(int point) const { return point >= 0 && point < FieldSize; }
    bool isPiece(int stone) const { return stone >= 0 && stone < StonePosSize; }
    bool areNeighbours(int a, int b) const;
    int ownerOf(int point) const { return Field[point][0]; }

    // Rows of NormalMills whose three points all belong to `seat`.
    int closedMills(int seat) const;
    // Counts the seat's mills against its last count (see Main::NewMill for the whole rule).
    bool countNewMill(int seat, const RuleOptions& options);
    // Whether `seat` has a placement, a move along a line or (with the option) a jump. Not jumpsWith:
    // a seat below three pieces is out by pieces, which the end checks report before any block, so
    // it must never count as blocked here.
    bool canMove(int seat, bool jump) const;
    // Who `mover` may rob for the removal ordinal `Min` (1 for the first piece). The game's own
    // reading also lowers the owed extra removals when a seat has too few free pieces; the plain one
    // changes nothing.
    RemovalRights removalInformation(int mover, int Min, const RuleOptions& options);
    RemovalRights removalRights(int mover, int Min, const RuleOptions& options) const;
    bool isStealed(int stone) const;
};

} // namespace quarnix
