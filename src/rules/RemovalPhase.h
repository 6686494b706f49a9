#pragma once

#include "rules/Board.h"

namespace quarnix {

// The removal rights over every removal one move has earned: the seats of each owed removal one
// after another (the first, then one per extra mill), the protected points of the first.
RemovalRights removalOverAllOwed(const MillBoard& board, int mover, const RuleOptions& options);

// The game's own reading of every removal a move earned, the first and one per extra mill. Unlike
// removalOverAllOwed it may lower the extra removals owed where a seat has too few free pieces
// (removalInformation), so it comes first, and the removal phase then works with the lowered count.
RemovalRights settleOwedRemovals(MillBoard& board, int mover, const RuleOptions& options);

// How many pieces a move's removal phase takes: one per seat entry, except on the hexagon without
// fair play, where one piece of either opponent ends it.
int removalsOwed(const RemovalRights& allOwed, const RuleOptions& options);

// One removal phase of the seat that closed a mill: whom it may still rob, which points are
// protected, and how many removals it was owed and has made. The board input, the rule opponent and
// the match referee all count removals with it. The protected points are fixed when the phase
// begins, not recomputed after each piece.
struct RemovalPhase {
    // The seats still to rob, one entry per removal.
    RemovalRights left;
    bool ended = true;
    int StonesStealed = 0;
    int StonesAllowToSteal = 0;

    void begin(const RemovalRights& allOwed, int owedRemovals);
    bool over() const { return ended || left.empty(); }
    // Whether `seat` is among those still to rob.
    bool mayRob(int seat) const { return !over() && seat >= 0 && left.names(seat); }
    bool isProtected(int point) const { return left.isProtected(point); }
    bool mayTake(int owner, int point) const { return mayRob(owner) && !isProtected(point); }
    // Counts the removal of a piece of `owner`; true when that was the phase's last.
    bool take(int owner, const RuleOptions& options);
    void end() { ended = true; }
};

} // namespace quarnix
