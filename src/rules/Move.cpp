/*
 * Builds, lists, checks and applies moves on the rules-level board. moveFor, legalMoves and
 * illegalBecause share one reading of a step: neighbouring points make a move, others a jump. The
 * apply functions check no legality, so callers must settle that first; they update the grid and
 * the piece positions together.
 */
#include "rules/Move.h"

namespace quarnix {

// An off-board point gives piece −1 rather than an index outside the grid; whether the move is
// legal is left to illegalBecause.
Move moveFor(const MillBoard& board, int seat, int from, int to) {
    if (from == -1)
        return Move::placement(seat, board.isPoint(to) || to == -1 ? nextPieceOf(board, seat) : -1, to);
    const int piece = board.isPoint(from) ? board.Field[from][1] : -1;
    const MoveKind kind = board.areNeighbours(from, to) ? MoveKind::Move : MoveKind::Jump;
    return {kind, seat, from, to, piece};
}

void legalMoves(const MillBoard& board, int seat, const RuleOptions& options, MoveList& out) {
    out.clear();
    // The list is already cleared, so an unknown seat gets no moves instead of the previous
    // call's.
    if (seat < 0 || seat > 2) return;
    // While a seat has pieces left to place, placements are its only moves, as illegalBecause also
    // demands.
    if (board.StonesSet[seat] < board.PlayerStones) {
        const int piece = nextPieceOf(board, seat);
        for (int point = 0; point < board.FieldSize; ++point)
            if (board.Field[point][0] == -1) out.push_back(Move::placement(seat, piece, point));
        return;
    }
    const bool jumps = jumpsWith(board.CurrentPlayerStones[seat], options.Jump);
    for (int from = 0; from < board.FieldSize; ++from) {
        if (board.Field[from][0] != seat) continue;
        const int piece = board.Field[from][1];
        if (!jumps) {
            for (int to : board.FieldToMove[static_cast<std::size_t>(from)])
                if (to != -1 && board.Field[to][0] == -1)
                    out.push_back({MoveKind::Move, seat, from, to, piece});
            continue;
        }
        // A jumping seat may still step to a neighbour, and that step must be listed as a move
        // because illegalBecause refuses a jump between neighbours.
        for (int to = 0; to < board.FieldSize; ++to)
            if (board.Field[to][0] == -1)
                out.push_back(
                    {board.areNeighbours(from, to) ? MoveKind::Move : MoveKind::Jump, seat, from, to, piece});
    }
}

const char* illegalBecause(const MillBoard& board, const Move& move, const RuleOptions& options) {
    const int seat = move.seat;
    // The checks run in this order because the seat and the target point index arrays further
    // down.
    if (seat < 0 || seat > 2) return "no such seat";
    if (move.kind == MoveKind::Removal) return "a removal is not a move";
    if (!board.isPoint(move.to)) return "no such point";
    if (board.Field[move.to][0] != -1) return "the point is not free";
    const bool placing = board.StonesSet[seat] < board.PlayerStones;
    if (move.kind == MoveKind::Placement) {
        if (!placing) return "the seat has placed all its pieces";
        if (move.piece != nextPieceOf(board, seat)) return "not the seat's next piece";
        if (board.isStealed(move.piece)) return "the piece was removed";
        return nullptr;
    }
    if (placing) return "the seat still places pieces";
    if (!board.isPoint(move.from) || board.Field[move.from][0] != seat ||
        board.Field[move.from][1] != move.piece)
        return "the seat has no such piece there";
    const bool neighbours = board.areNeighbours(move.from, move.to);
    if (move.kind == MoveKind::Move && !neighbours) return "the points are not neighbours";
    if (move.kind == MoveKind::Jump && neighbours) return "a step along a line is a move, not a jump";
    if (!neighbours && !jumpsWith(board.CurrentPlayerStones[seat], options.Jump))
        return "the seat may not jump";
    return nullptr;
}

bool applyMove(MillBoard& board, const Move& move, const RuleOptions& options) {
    if (move.kind == MoveKind::Placement)
        ++board.StonesSet[move.seat];
    else
        board.Field[move.from] = {-1, -1};
    // Counting with the piece lifted lowers the stored count when it leaves a mill, so closing that
    // mill again, or moving straight into another, counts as new.
    board.countNewMill(move.seat, options);
    // The position and the grid cell must name the same piece, and both must be set before the
    // second count can see it.
    board.stonePos[move.piece] = move.to;
    board.Field[move.to] = {move.seat, move.piece};
    return board.countNewMill(move.seat, options);
}

// The owner is read before the cell is cleared, since the count to lower depends on it.
void liftPiece(MillBoard& board, int point, int piece) {
    const int owner = board.Field[point][0];
    if (owner >= 0 && owner <= 2) --board.CurrentPlayerStones[owner];
    board.Field[point] = {-1, -1};
    board.stonePos[piece] = -1;
}

void applyRemoval(MillBoard& board, const Move& removal) {
    liftPiece(board, removal.from, removal.piece);
    if (board.CountOfStealedStones < 2 * board.FieldSize)
        board.StealedStones[board.CountOfStealedStones++] = removal.piece;
    // The counter holds only the extras and stops at zero: with one extra owed, the first removal
    // takes it from 1 to 0 and the second leaves it there.
    if (board.StonesToStealAdditional > 0) --board.StonesToStealAdditional;
}

} // namespace quarnix
