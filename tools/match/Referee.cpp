/*
 * Judges an opponent by comparing two boards, without needing to see how it played. checkMove
 * expects exactly one piece to have changed place, and checkRemovals expects pieces only to have
 * left the board. Each reads the piece positions first, then compares the grid of points through
 * strayChange, so that the two views of the board must agree. The removal rules come from
 * RemovalPhase and its rights rather than being written again here. Nothing is kept between calls.
 */
#include "Referee.h"

#include "rules/RemovalPhase.h"

#include <algorithm>

namespace quarnix::match {

namespace {

std::string n(int value) {
    return std::to_string(value);
}

// Points whose cells differ, other than the ones the change may touch.
std::optional<int> strayChange(const MillBoard& before, const MillBoard& after,
                               const std::vector<int>& allowed) {
    for (int point = 0; point < before.FieldSize; ++point) {
        if (std::find(allowed.begin(), allowed.end(), point) != allowed.end()) continue;
        if (before.Field[point] != after.Field[point]) return point;
    }
    return std::nullopt;
}

// Whether the owners can be taken in some order under the removal phase's own rule.
bool consumable(std::vector<int> owners, const RemovalRights& rights, const RuleOptions& options) {
    // next_permutation visits every order only when it starts from the sorted one. Equal owners
    // are not swapped for each other: 1,1,2 gives three orders, not six.
    std::sort(owners.begin(), owners.end());
    do {
        // Each order needs a fresh phase, because take() changes it.
        RemovalPhase phase;
        phase.begin(rights, removalsOwed(rights, options));
        bool fits = true;
        for (int owner : owners) {
            if (phase.over() || !phase.mayRob(owner)) {
                fits = false;
                break;
            }
            phase.take(owner, options);
        }
        if (fits) return true;
    } while (std::next_permutation(owners.begin(), owners.end()));
    return false;
}

} // namespace

std::optional<std::string> Referee::checkMove(const MillBoard& before, const MillBoard& after, int seat,
                                              const RuleOptions& options, MoveSeen& seen) {
    std::vector<int> changed;
    for (int piece = 0; piece < StonePosSize; ++piece)
        if (before.stonePos[piece] != after.stonePos[piece]) changed.push_back(piece);
    // On these two faults seen is left as the caller passed it; from here on it is filled, even
    // when a later check fails.
    if (changed.empty()) return "made no move";
    if (changed.size() > 1) return "changed " + n(static_cast<int>(changed.size())) + " pieces in one move";

    const int piece = changed[0];
    const int from = before.stonePos[piece];
    const int to = after.stonePos[piece];
    seen = {piece, from, to};
    // Piece numbers run in blocks of PiecesPerSeatSlot per seat, so the division gives the owner.
    if (piece / PiecesPerSeatSlot != seat) return "moved piece " + n(piece) + ", which is not its own";
    if (!after.isPoint(to)) return "took piece " + n(piece) + " off the board";
    if (!before.isPoint(to) || before.Field[to][0] != -1)
        return "put piece " + n(piece) + " on the occupied point " + n(to);
    if (after.Field[to][0] != seat || after.Field[to][1] != piece)
        return "left point " + n(to) + " without piece " + n(piece) + " on the board grid";
    // For a placement from is -1, which matches no point, so only the target is exempt from the
    // comparison.
    if (auto stray = strayChange(before, after, {from, to})) return "also changed point " + n(*stray);

    if (from == -1) {
        // Pieces are placed in number order: with 4 already set, seat 1 must place piece
        // PiecesPerSeatSlot + 4. The count comes from the board before the move.
        const int placed = before.StonesSet[seat];
        if (placed >= before.PlayerStones)
            return "placed piece " + n(piece) + " after all its pieces were placed";
        const int next = PiecesPerSeatSlot * seat + placed;
        if (piece != next) return "placed piece " + n(piece) + " instead of its next piece " + n(next);
        if (before.isStealed(piece)) return "placed piece " + n(piece) + ", which was removed";
        return std::nullopt;
    }
    if (before.StonesSet[seat] < before.PlayerStones)
        return "moved piece " + n(piece) + " while it still had pieces to place";
    if (!before.isPoint(from) || before.Field[from][0] != seat || before.Field[from][1] != piece)
        return "moved piece " + n(piece) + ", which the board grid does not show at " + n(from);
    if (after.Field[from][0] != -1) return "left point " + n(from) + " occupied after moving away";
    // The piece count before the move decides whether a jump is allowed; a step to a neighbour
    // passes either way.
    const bool mayJump = jumpsWith(before.CurrentPlayerStones[seat], options.Jump);
    if (!before.areNeighbours(from, to) && !mayJump)
        return "moved piece " + n(piece) + " from " + n(from) + " to " + n(to) + ", which is no neighbour";
    return std::nullopt;
}

std::optional<std::string> Referee::checkRemovals(const MillBoard& before, const MillBoard& after, int seat,
                                                  int extraOwed, const RuleOptions& options,
                                                  std::vector<int>& removedPieces) {
    removedPieces.clear();
    std::vector<int> points;
    // Collects pieces in ascending number, not in the order they were taken. points and
    // removedPieces stay parallel, which the messages below rely on.
    for (int piece = 0; piece < StonePosSize; ++piece) {
        if (before.stonePos[piece] == after.stonePos[piece]) continue;
        if (!before.isPoint(before.stonePos[piece]) || after.stonePos[piece] != -1)
            return "moved piece " + n(piece) + " during its removal";
        removedPieces.push_back(piece);
        points.push_back(before.stonePos[piece]);
    }
    if (auto stray = strayChange(before, after, points))
        return "changed point " + n(*stray) + " during its removal";
    // strayChange skipped these points, so check here that they were really emptied.
    for (int point : points)
        if (after.Field[point][0] != -1)
            return "left point " + n(point) + " occupied after removing its piece";

    // The rights are worked out on a copy, from the board before any piece was taken, with the
    // extra removals the phase began with.
    MillBoard owing = before;
    owing.StonesToStealAdditional = extraOwed;
    const RemovalRights rights = removalOverAllOwed(owing, seat, options);
    std::string digits;
    for (int robbed : rights.seats) digits += std::to_string(robbed);
    RemovalPhase phase;
    phase.begin(rights, removalsOwed(rights, options));

    std::vector<int> owners;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int point = points[i];
        const int owner = before.Field[point][0];
        if (owner == seat) return "removed its own piece " + n(removedPieces[i]) + " at " + n(point);
        if (phase.isProtected(point))
            return "removed the protected piece " + n(removedPieces[i]) + " at " + n(point);
        owners.push_back(owner);
    }
    // Too few removals are as much a fault as too many; taking none passes only when none were
    // owed.
    const int owed = phase.StonesAllowToSteal;
    if (static_cast<int>(owners.size()) != owed)
        return "removed " + n(static_cast<int>(owners.size())) + " pieces where " + n(owed) +
               " were owed (seats \"" + digits + "\")";
    if (!owners.empty() && !consumable(owners, rights, options))
        return "removed pieces of seats that may not be robbed now (seats \"" + digits + "\")";
    return std::nullopt;
}

std::string Referee::positionText(const MillBoard& board) {
    std::string text;
    for (int point = 0; point < board.FieldSize; ++point) {
        switch (board.Field[point][0]) {
        case 0:
            text += 'X';
            break;
        case 1:
            text += 'O';
            break;
        case 2:
            text += '#';
            break;
        default:
            text += '.';
            break;
        }
    }
    return text;
}

} // namespace quarnix::match
