/*
 * Checks the points given to steps and jumps on fixed positions, and when closing a mill is held
 * back. The fixture prepares the board, analyse sets the jump option and lets GetFieldData rate
 * the moves, and the tests then read either the part added by the rules, through moveRulesOf, or
 * the full points in MyMoveOptions. AllowedToCloseAMill is also asked directly.
 */
#include "RatingFixture.h"

// Move ratings on board 0 in the moving phase. Each case gives what the move rules add on top of the
// two point ratings (rating of the target + rating of the starting point).

namespace quarnix::testing {
namespace {

struct MoveCase {
    const char* what;
    FieldGrid grid;
    bool jump;
    int from;
    int to;
    int expected;
};

class MoveRating : public RatingTest {
  protected:
    void SetUp() override {
        RatingTest::SetUp();
        prepare(0, 9);
    }
    // Sets the option on each call, so a case without jumping does not affect the next.
    rating::FieldData analyse(const FieldGrid& grid, bool jump = true) {
        ai.context.Jump = jump;
        return ai.GetFieldData(grid, side(0), true);
    }
};

TEST_F(MoveRating, RulesAddWhatTheMoveDoes) {
    // Sums are left in parts to show what adds up. In the case worth 500 - 3, theirs on 0, 2 and 4
    // could step only to 1, 3, 5 and 7; mine hold the first three, so 6→7 takes the last one, and
    // the 3 is for the neighbour left on 5. Without the piece on 5 two points are open, and taking
    // one gives 45.
    const MoveCase cases[] = {
        {"closing against three pieces while they have an open line", position({0, 1, 3, 21}, {10, 12, 14}),
         true, 3, 2, 960 + 240},
        {"closing against three scattered pieces", position({0, 1, 3, 21}, {10, 14, 22}), true, 3, 2,
         960 + 120},
        {"closing next to a lonely piece, less 3 for the neighbour left behind",
         position({0, 1, 3, 11, 21}, {12, 13, 18}), false, 3, 2, 960 + 120 + 250 - 3},
        {"opening onto the gap of the opponent's only open line", position({0, 1, 2, 22}, {19, 11, 4}), true,
         2, 3, 150 - 3},
        {"the same with an opponent piece next to the mill", position({17, 9, 1, 22}, {11, 12, 8}), true, 9,
         10, 73 - 2 * 3},
        {"taking the opponent's last reachable point", position({1, 3, 5, 6}, {0, 2, 4}), false, 6, 7,
         500 - 3},
        {"one of two last points, the other one open", position({1, 3, 6}, {0, 2, 4}), false, 6, 7, 45},
        {"one of two last points, the other one watched by a pair", position({1, 2, 11, 6}, {0, 3, 4}), false,
         6, 7, 62},
        {"the only way out of a group, and one of the last two points",
         position({1, 2, 11, 6, 20, 22}, {0, 3, 4}), false, 6, 5, 212 + 45},
        {"preparing a line with a piece one step away, and two pre-mills",
         position({0, 5, 15, 17, 19, 20}, {10, 14, 22, 2, 16}), true, 5, 6, 3 * 32 + 2 * 27},
    };
    for (const MoveCase& c : cases) {
        const auto data = analyse(c.grid, c.jump);
        EXPECT_EQ(moveRulesOf(data, c.from, c.to), c.expected) << c.what;
    }
}

TEST_F(MoveRating, PreparedFlagCarriesOverToTheMovesRatedAfterIt) {
    // 5→6 prepares 0-7-6 (the piece on 15 is one step from 7); 17→18, rated later, then closes
    // 18-19-20 at 72 instead of 120.
    const auto prepared = analyse(position({0, 5, 15, 17, 19, 20}, {10, 14, 22, 2, 16}));
    EXPECT_EQ(moveRulesOf(prepared, 17, 18), 72);
    // Without the piece on 15 no spare piece is one step from 7, so 5→6 prepares no line and the
    // closing keeps its full 120.
    const auto plain = analyse(position({0, 5, 17, 19, 20}, {10, 14, 22, 2, 16}));
    EXPECT_EQ(moveRulesOf(plain, 17, 18), 120);
}

TEST_F(MoveRating, JumpingAgainstThreePiecesOnlyClosesTheMill) {
    const auto data = analyse(position({0, 1, 20}, {10, 12, 22}));
    // There are 18 empty points to jump to, yet 20→2, which completes 0-1-2, is the only move
    // listed. ASSERT stops the test before an empty list is indexed.
    ASSERT_EQ(data.MyMoveOptions.size(), 1);
    EXPECT_EQ(data.MyMoveOptions[0].from, 20);
    EXPECT_EQ(data.MyMoveOptions[0].to, 2);
    EXPECT_EQ(data.MyMoveOptions[0].points, 360);
}

TEST_F(MoveRating, JumpsAreTheEightBestAndAClosingJumpIsPreferred) {
    const auto data = analyse(position({0, 1, 20}, {10, 14, 22, 4, 6}));
    // Three pieces and 16 empty points make 48 jumps, of which the list holds 8, best first.
    ASSERT_EQ(data.MyMoveOptions.size(), 8);
    EXPECT_EQ(data.MyMoveOptions[0].from, 20);
    EXPECT_EQ(data.MyMoveOptions[0].to, 2);
    EXPECT_EQ(data.MyMoveOptions[0].points, data.rating(2) + data.rating(20) + 840);
    for (int i = 1; i < 8; ++i) EXPECT_GE(data.MyMoveOptions[i - 1].points, data.MyMoveOptions[i].points);

    const auto noMill = analyse(position({0, 5, 20}, {10, 12, 14, 22}));
    EXPECT_EQ(noMill.MyMoveOptions.size(), 8);
}

TEST_F(MoveRating, ClosingIsHeldBackWhileItWouldLetFourPiecesJump) {
    struct Case {
        const char* what;
        FieldGrid grid;
        bool jump;
        int piecesToPlace;
        bool allowed;
    };
    // Closing takes a piece, and four less one leaves three, the number that may jump. Each
    // further case changes one thing in the first one, and that alone makes closing allowed.
    const Case cases[] = {
        {"four opponent pieces with threats, three of mine", position({0, 1, 20}, {10, 11, 15, 14}), true, 0,
         false},
        {"without jumping the opponent cannot use it", position({0, 1, 20}, {10, 11, 15, 14}), false, 0,
         true},
        {"four of mine", position({0, 1, 20, 22}, {10, 11, 15, 14}), true, 0, true},
        {"five opponent pieces", position({0, 1, 20}, {10, 11, 15, 14, 5}), true, 0, true},
        {"while placing", position({0, 1, 20}, {10, 11, 15, 14}), true, 2, true},
    };
    for (const Case& c : cases) {
        // Not through analyse, which rates for a side with nothing left to place.
        ai.context.Jump = c.jump;
        const auto view = side(0, c.piecesToPlace);
        const auto data = ai.GetFieldData(c.grid, view, false);
        EXPECT_EQ(ai.AllowedToCloseAMill(c.grid, view, data), c.allowed) << c.what;
    }
    // Held back, no jump gets the closing bonus: each is worth its two points only.
    const auto data = analyse(position({0, 1, 20}, {10, 11, 15, 14}));
    // An empty list would let the loop pass without checking a thing.
    ASSERT_FALSE(data.MyMoveOptions.empty());
    for (const auto& option : data.MyMoveOptions)
        EXPECT_EQ(option.points, data.rating(option.to) + data.rating(option.from))
            << option.from << "->" << option.to;
}

} // namespace
} // namespace quarnix::testing
