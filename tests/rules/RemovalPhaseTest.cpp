// One removal phase as the board input, the rule opponent and the referee all count it.
#include "rules/RemovalPhase.h"

#include <gtest/gtest.h>

namespace quarnix {
namespace {

// Seats are appended in the order given and duplicates are kept, since {1, 1} means two removals
// from one player, while protected points go into a set indexed by point number.
RemovalRights robbing(std::initializer_list<int> seats, std::initializer_list<int> guarded = {}) {
    RemovalRights rights;
    for (int seat : seats) rights.seats.push_back(seat);
    for (int point : guarded) rights.protectedPoints.set(static_cast<std::size_t>(point));
    return rights;
}

// Board 1 gets three players, which leaves two different opponents, seats 1 and 2, to rob in one
// phase.
RuleOptions on(int board, bool fairPlay) {
    RuleOptions options;
    options.board = board;
    options.FairPlay = fairPlay;
    options.CountofPlayer = board == 1 ? 3 : 2;
    return options;
}

TEST(RemovalPhase, EachOwedRemovalStrikesOneSeatUntilThePhaseIsOver) {
    struct Case {
        std::vector<int> seats;
        RuleOptions options;
        std::vector<int> takes;
        std::vector<bool> lastAfter;
        int owed;
    };
    // Seats {1, 2} owe 2 removals under FairPlay but only 1 without it, where taking from seat 2
    // also ends the claim on seat 1.
    const std::vector<Case> cases{
        {{1}, on(0, true), {1}, {true}, 1},
        {{1, 1}, on(4, true), {1, 1}, {false, true}, 2}, // two mills at once
        {{1, 2}, on(1, true), {2, 1}, {false, true}, 2}, // fair play: one of each
        {{1, 2}, on(1, false), {2}, {true}, 1},          // without: either one ends it
        {{}, on(0, true), {}, {}, 0},                    // nobody to rob
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("seats " + std::to_string(c.seats.size()) + " board " + std::to_string(c.options.board));
        RemovalRights rights;
        for (int seat : c.seats) rights.seats.push_back(seat);
        RemovalPhase phase;
        phase.begin(rights, removalsOwed(rights, c.options));
        EXPECT_EQ(phase.StonesAllowToSteal, c.owed);
        EXPECT_EQ(phase.over(), c.seats.empty());
        // The takes {2, 1} must return false and then true, as take reports whether the phase has
        // just ended. The assertion stops the test before a take that mayRob refuses.
        for (std::size_t k = 0; k < c.takes.size(); ++k) {
            ASSERT_TRUE(phase.mayRob(c.takes[k]));
            EXPECT_EQ(phase.take(c.takes[k], c.options), c.lastAfter[k]);
        }
        EXPECT_TRUE(phase.over());
        // Without FairPlay seat 1 was never robbed, yet it must be refused too once the phase is
        // over.
        for (int seat = 0; seat < 3; ++seat) EXPECT_FALSE(phase.mayRob(seat)) << "seat " << seat;
    }
}

TEST(RemovalPhase, ProtectedPointsAndOtherSeatsCannotBeTaken) {
    RemovalPhase phase;
    // In the mayTake calls the seat comes first and the point second; both are plain ints, so a
    // swap would still compile.
    phase.begin(robbing({1}, {3, 17, 20}), 1);
    EXPECT_FALSE(phase.mayTake(1, 17));
    EXPECT_TRUE(phase.mayTake(1, 1));
    EXPECT_FALSE(phase.mayTake(0, 1)) << "not a seat to rob";
    EXPECT_FALSE(phase.mayTake(-1, 5)) << "an empty point";
    // Beginning again on the same object, with the earlier removal still owed, must work from the
    // new rights alone.
    phase.begin(robbing({1}), 1);
    EXPECT_FALSE(phase.isProtected(0)) << "an empty list protects nothing";
}

} // namespace
} // namespace quarnix
