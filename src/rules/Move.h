#pragma once

#include "rules/Board.h"
#include "rules/FixedList.h"

#include <cstdint>

namespace quarnix {

// What a seat does on its turn. A jump is a move that ignores the lines; a removal takes a piece of
// another seat off the board after a mill.
enum class MoveKind : std::uint8_t { Placement, Move, Jump, Removal };

struct Move {
    MoveKind kind = MoveKind::Placement;
    int seat = -1;
    int from = -1;  // the point the piece leaves; −1 for a placement
    int to = -1;    // the point it reaches; −1 for a removal
    int piece = -1; // the piece placed, moved or removed

    static Move placement(int seat, int piece, int to) { return {MoveKind::Placement, seat, -1, to, piece}; }
    static Move removal(int seat, int piece, int from) { return {MoveKind::Removal, seat, from, -1, piece}; }
    friend bool operator==(const Move&, const Move&) = default;
};

// Every placement, move or jump one seat can have: 36 points to place on, or three jumping pieces
// times 36 points.
inline constexpr int MaxMoves = 3 * MaxFieldSize;
using MoveList = FixedList<Move, MaxMoves>;

// The piece a seat places next: its pieces are placed in number order.
inline int nextPieceOf(const MillBoard& board, int seat) {
    return PiecesPerSeatSlot * seat + board.StonesSet[static_cast<std::size_t>(seat)];
}

// The placement, move or jump from `from` to `to` for `seat` as the position makes it: a placement
// when `from` is −1, a jump when the points are not neighbours.
Move moveFor(const MillBoard& board, int seat, int from, int to);

// The placements, moves and jumps `seat` may make in this position (removals come from the
// removal phase, below).
void legalMoves(const MillBoard& board, int seat, const RuleOptions& options, MoveList& out);
// Why `move` (a placement, move or jump) is not legal for its seat here; nullptr when it is.
const char* illegalBecause(const MillBoard& board, const Move& move, const RuleOptions& options);
inline bool isLegal(const MillBoard& board, const Move& move, const RuleOptions& options) {
    return illegalBecause(board, move, options) == nullptr;
}
// Applies a legal placement, move or jump: the grid, where the piece is, the seat's placements, and
// the mill count with the piece lifted and set down. True when it closed a new mill; the owed extra
// removals are then in StonesToStealAdditional.
bool applyMove(MillBoard& board, const Move& move, const RuleOptions& options);
// Takes a piece off its point, its owner one piece the poorer; nothing else is counted.
void liftPiece(MillBoard& board, int point, int piece);
// Takes a removed piece off: its owner has one piece less, it is listed as removed, and one extra
// removal fewer is owed.
void applyRemoval(MillBoard& board, const Move& removal);

} // namespace quarnix
