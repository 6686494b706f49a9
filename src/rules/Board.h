#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

namespace quarnix {

inline constexpr int MaxFieldSize = 36;
inline constexpr int MaxMills = 24;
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

    // Several mills closed by one move earn one removal each.
    bool multiRemoval() const {
        return ((board == 2 || board == 3) && (MultiSteal || onlinegame)) ||
               (board == 4 && (MorabarabaMultiSteal || onlinegame));
    }
    // Multi-removal switches crack-mill off on the boards that have it.
    bool crackMillAllowed() const {
        return CrackMills && !(MultiSteal && (board == 2 || board == 3)) &&
               !(MorabarabaMultiSteal && board == 4);
    }
};

// The seats of a game: three when three are configured, else two (a game never has one).
inline int seatCount(int CountofPlayer) {
    return CountofPlayer == 3 ? 3 : 2;
}

// A seat down to its last three pieces jumps to any empty point, when the option is on.
inline bool jumpsWith(int pieces, bool jumpOption) {
    return jumpOption && pieces == 3;
}

// How many pieces each seat plays with: the board's count, with the options that change it.
int piecesPerSeat(int board, int seats, bool tenPieces, int morabarabaPieces);

// Who may be robbed, as digits; the protected points, as a comma list; an always empty third text.
using RemovalInformation = std::array<std::string, 3>;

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
    // The removal information for `mover` and the removal ordinal `Min`. The full variant may lower
    // the owed extra removals when a seat has too few free pieces.
    RemovalInformation removalInformation(int mover, int Min, const RuleOptions& options, bool fullVariant);
    bool isStealed(int stone) const;
};

} // namespace quarnix
