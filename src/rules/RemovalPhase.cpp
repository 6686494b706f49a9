/*
 * Turns the removals a move has earned into a list of seats, then counts them off as pieces are
 * taken. settleOwedRemovals may change the board's owed extras, so it runs before a phase begins.
 */
#include "rules/RemovalPhase.h"

#include <cassert>

namespace quarnix {

RemovalRights removalOverAllOwed(const MillBoard& board, int mover, const RuleOptions& options) {
    RemovalRights rights = board.removalRights(mover, 1, options);
    for (int extra = 0; extra < board.StonesToStealAdditional; ++extra)
        rights.appendSeatsOf(board.removalRights(mover, extra + 2, options));
    return rights;
}

RemovalRights settleOwedRemovals(MillBoard& board, int mover, const RuleOptions& options) {
    RemovalRights owed = board.removalInformation(mover, 1, options);
    // The bound is read afresh each round because removalInformation may lower it: if 2 extras
    // drop to 1 at k = 2, the loop stops before k = 3.
    for (int k = 2; k - 2 < board.StonesToStealAdditional; ++k)
        owed.appendSeatsOf(board.removalInformation(mover, k, options));
    return owed;
}

int removalsOwed(const RemovalRights& allOwed, const RuleOptions& options) {
    if (allOwed.empty()) return 0;
    return options.board == 1 && !options.FairPlay ? 1 : allOwed.seats.size();
}

void RemovalPhase::begin(const RemovalRights& allOwed, int owedRemovals) {
    left = allOwed;
    ended = false;
    StonesStealed = 0;
    StonesAllowToSteal = owedRemovals;
}

bool RemovalPhase::take(int owner, const RuleOptions& options) {
    assert(!over() && "a removal after the phase ended");
    ++StonesStealed;
    // Only one entry goes, so a seat listed twice can be robbed once more.
    if (options.board != 1 || options.FairPlay)
        left.seats.removeFirst(owner);
    else
        end(); // one piece from either opponent ends the phase
    return over();
}

} // namespace quarnix
