/*
 * Detects seats that jump in a game of three and derives from that evaluation terms, a move filter
 * and a time budget. All but the move filter rest on one test: a seat jumps once its placement is
 * finished and its piece count satisfies the jump option. The evaluation terms then look for mills
 * by point, either through the mill table or over the board's mill list, and give 0 where their
 * phase does not apply.
 */
#include "opponents/search/JumpPhase.h"

#include "opponents/search/Evaluation.h"
#include "opponents/search/MillTable.h"

namespace quarnix::search {

namespace {

bool jumps(const SearchPosition& position, int seat) {
    const MillBoard& board = position.board();
    return board.StonesSet[static_cast<std::size_t>(seat)] >= board.PlayerStones &&
           jumpsWith(board.CurrentPlayerStones[static_cast<std::size_t>(seat)], position.options().Jump);
}

int jumpers(const SearchPosition& position) {
    int count = 0;
    for (int seat = 0; seat < position.seats(); ++seat) count += jumps(position, seat) ? 1 : 0;
    return count;
}

// A point `seat` closes a mill on by a step of a piece beside it that is not in that mill.
bool closesBySliding(const MillBoard& board, int seat, int point) {
    for (const MillPartners& mill : MillTable::of(board).through(point)) {
        if (board.ownerOf(mill.first) != seat || board.ownerOf(mill.second) != seat) continue;
        // The stepping piece must come from outside the mill: moving one of the two partners in
        // would empty the point it left.
        for (int n : board.FieldToMove[static_cast<std::size_t>(point)])
            if (n != -1 && n != mill.first && n != mill.second && board.ownerOf(n) == seat) return true;
    }
    return false;
}

// Neighbours are not looked at, so the answer fits only a seat whose pieces can reach any empty
// point.
bool canCloseAMill(const MillBoard& board, int jumper) {
    for (int point = 0; point < board.FieldSize; ++point)
        if (board.ownerOf(point) == -1 && closesMill(board, jumper, point)) return true;
    return false;
}

// Whether `jumper` has a closed mill with a point no piece of `slider` can step into.
bool millOutOfReach(const MillBoard& board, int jumper, int slider) {
    for (const MillRow& mill : board.NormalMills) {
        if (board.ownerOf(mill[0]) != jumper || board.ownerOf(mill[1]) != jumper ||
            board.ownerOf(mill[2]) != jumper)
            continue;
        // One uncovered point is enough, so the flag starts afresh for each of the three.
        for (int point : mill) {
            bool reached = false;
            for (int n : board.FieldToMove[static_cast<std::size_t>(point)])
                if (n != -1 && board.ownerOf(n) == slider) reached = true;
            if (!reached) return true;
        }
    }
    return false;
}

constexpr int RunningMillOfAJumper = 80;
constexpr int PerPointToCover = 25;
constexpr int UnstoppableMill = 4 * PieceValue;

} // namespace

int pressureOnTwoJumpers(const SearchPosition& position, int seat) {
    if (!opponentsMoveInTurn(position, seat)) return 0;
    const MillBoard& board = position.board();
    int open = 0, pinned = 0;
    for (int point = 0; point < board.FieldSize; ++point) {
        // A point held by the seat itself counts as neither open nor pinned, since no opponent
        // piece is tied to it.
        const int owner = board.ownerOf(point);
        if (owner == seat || !closesBySliding(board, seat, point)) continue;
        ++(owner == -1 ? open : pinned);
    }
    int score = PerPointToCover * (open + pinned);
    if (position.removing()) return score;
    // Unless an opponent that moves first closes a mill of its own: that takes a piece of the seat
    // and puts the other jumper out.
    const int movesBefore = (seat - position.toMove() + 3) % 3;
    // With seat 0 asking and seat 1 to move, movesBefore is (0 - 1 + 3) % 3 = 2, so seats 1 and 2
    // are tested; when the seat itself is to move, nobody is.
    for (int turn = 0; turn < movesBefore; ++turn)
        if (canCloseAMill(board, (position.toMove() + turn) % 3)) return score;
    // With two opponent moves to come, three open points give 75 + 400 = 475, but two give only
    // 50.
    if (open > movesBefore) score += UnstoppableMill;
    return score;
}

int millsOfAJumper(const SearchPosition& position, int seat) {
    if (position.seats() != 3) return 0;
    int other = -1;
    for (int s = 0; s < 3; ++s)
        if (s != seat && position.board().CurrentPlayerStones[static_cast<std::size_t>(s)] >= 3) other = s;
    // Two jumpers or two sliders cancel out; past this line exactly one side jumps, so testing one
    // of them settles the sign.
    if (other < 0 || jumps(position, seat) == jumps(position, other)) return 0;
    const MillBoard& board = position.board();
    if (jumps(position, other)) return millOutOfReach(board, other, seat) ? -RunningMillOfAJumper : 0;
    return millOutOfReach(board, seat, other) ? RunningMillOfAJumper : 0;
}

bool opponentsMoveInTurn(const SearchPosition& position, int seat) {
    if (position.seats() != 3 || jumps(position, seat) ||
        position.board().CurrentPlayerStones[static_cast<std::size_t>(seat)] < 3)
        return false;
    for (int other = 0; other < 3; ++other)
        if (other != seat && !jumps(position, other)) return false;
    return true;
}

bool blocksOrCloses(const SearchPosition& position, const Move& move) {
    if (move.kind == MoveKind::Removal || move.to < 0) return false;
    const MillBoard& board = position.board();
    // The start point goes along because the moving piece cannot also serve as a partner in the
    // mill it closes.
    if (closesMill(board, move.seat, move.to, move.from)) return true;
    for (int other = 0; other < position.seats(); ++other)
        if (other != move.seat && closesMill(board, other, move.to)) return true;
    return false;
}

// A single jumper in any seat, the mover included, raises the budget to 1.8 times the usual.
int threeSeatBudgetTenths(const SearchPosition& position) {
    return jumpers(position) >= 1 ? 18 : 10;
}

} // namespace quarnix::search
