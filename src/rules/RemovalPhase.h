#pragma once

#include "rules/Board.h"

#include <string>
#include <vector>

namespace quarnix {

// The removal information over every removal one move has earned: the seats to rob of each owed
// removal one after another (the first, then one per extra mill), the protected points of the first.
RemovalInformation removalOverAllOwed(const MillBoard& board, int mover, const RuleOptions& options);

// How many pieces a move's removal phase takes, given the seats to rob over all owed removals: one
// per digit, except on the hexagon without fair play, where one piece of either opponent ends it.
int removalsOwed(const std::string& seatsToRob, const RuleOptions& options);

// The protected points of removal information, as the comma list splits (an empty list gives one
// empty entry, which protects nothing).
std::vector<std::string> splitProtectedPoints(const RemovalInformation& info);

// One removal phase of the seat that closed a mill: whom it may still rob, which points are
// protected, and how many removals it was owed and has made. The board input, the rule opponent and
// the match referee all count removals with it.
struct RemovalPhase {
    // The digits of the seats still to rob, then "9999": a '9' in front means the phase is over.
    std::string PlayerToStealNumber;
    std::vector<std::string> FieldPosNotToSteal;
    int StonesStealed = 0;
    int StonesAllowToSteal = 0;

    void begin(const RemovalInformation& allOwed, int owedRemovals);
    bool over() const { return PlayerToStealNumber.empty() || PlayerToStealNumber.front() == '9'; }
    // Whether `seat` is among those still to rob.
    bool mayRob(int seat) const;
    bool isProtected(int point) const;
    bool mayTake(int owner, int point) const { return mayRob(owner) && !isProtected(point); }
    // Counts the removal of a piece of `owner`; true when that was the phase's last.
    bool take(int owner, const RuleOptions& options);
    void end() { PlayerToStealNumber = "9"; }
};

} // namespace quarnix
