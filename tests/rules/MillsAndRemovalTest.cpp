#include "common/BoardText.h"
#include "rules/RemovalPhase.h"

#include <gtest/gtest.h>

namespace quarnix {
namespace {

using testing::boardFromText;

RuleOptions optionsFor(int board) {
    RuleOptions o;
    o.board = board;
    return o;
}

// Board 0, outer square: 0 1 2 | 3 4 5 6 7; middle 8..15; inner 16..23.
TEST(NewMill, CountsAgainstTheLastCountSoReclosingAMillIsNew) {
    MillBoard b = boardFromText(0, "XX...... ........ ........", 9);
    const RuleOptions o = optionsFor(0);
    EXPECT_FALSE(b.countNewMill(0, o));
    b.Field[2] = {0, 2};
    EXPECT_TRUE(b.countNewMill(0, o));
    EXPECT_EQ(b.PlayerMills[0], 1);
    EXPECT_EQ(b.RoundWithoutMills, 0);
    // Lift the piece (count drops and is remembered), set it back: a new mill again.
    b.Field[2] = {-1, -1};
    EXPECT_FALSE(b.countNewMill(0, o));
    EXPECT_EQ(b.PlayerMills[0], 0);
    b.Field[2] = {0, 2};
    EXPECT_TRUE(b.countNewMill(0, o));
    EXPECT_FALSE(b.countNewMill(-1, o));
}

struct MultiCase {
    const char* name;
    int board;
    const char* position; // before the move
    int point;            // the placement that closes mills
    bool multiSteal;
    bool online;
    int extra; // StonesToStealAdditional afterwards
};

class MultiRemoval : public ::testing::TestWithParam<MultiCase> {};

TEST_P(MultiRemoval, EarnsOneRemovalPerMillWhereTheBoardHasIt) {
    const MultiCase c = GetParam();
    MillBoard b = boardFromText(c.board, c.position, 12, {1, 0, 0});
    RuleOptions o = optionsFor(c.board);
    o.MultiSteal = o.MorabarabaMultiSteal = c.multiSteal;
    o.onlinegame = c.online;
    b.Field[c.point] = {0, 12};
    EXPECT_TRUE(b.countNewMill(0, o));
    EXPECT_EQ(b.StonesToStealAdditional, c.extra);
}

// Board 0: mills 0-1-2 and 0-7-6 meet at 0. Board 2: mills 1-2-3, 0-1-6 and 1-8-26 meet at 1.
// Board 4: 0-1-2, 0-7-6 and the diagonal 0-8-16 meet at 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiRemoval,
    ::testing::Values(
        MultiCase{"board0_two_mills_one_removal", 0, ".XX...XX ........ ........", 0, true, false, 0},
        MultiCase{"board2_two_mills", 2, "X.XX..X.. .........  .........", 1, true, false, 1},
        MultiCase{"board2_three_mills", 2, "X.XX..X.X .........  ........X", 1, true, false, 2},
        MultiCase{"board2_option_off", 2, "X.XX..X.. .........  .........", 1, false, false, 0},
        MultiCase{"board4_online_option_off", 4, ".XX...XX ........ ........", 0, false, true, 1},
        MultiCase{"board4_three_mills", 4, ".XX...XX X....... X.......", 0, true, false, 2}),
    [](const auto& param) { return std::string(param.param.name); });

struct RemovalCase {
    const char* name;
    int board;
    const char* position;
    int mover;
    int Min;
    bool crackMills;
    const char* robbable;
    const char* guarded;
};

class RemovalInfo : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RemovalInfo, NamesTheSeatsAndTheProtectedPoints) {
    const RemovalCase c = GetParam();
    MillBoard b = boardFromText(c.board, c.position, 9);
    RuleOptions o = optionsFor(c.board);
    o.CrackMills = c.crackMills;
    const RemovalRights rights = b.removalRights(c.mover, c.Min, o);
    std::string seats;
    for (int seat : rights.seats) seats += std::to_string(seat);
    std::string guarded;
    for (int point = 0; point < MaxFieldSize; ++point)
        if (rights.isProtected(point)) guarded += (guarded.empty() ? "" : ",") + std::to_string(point);
    EXPECT_EQ(seats, c.robbable);
    EXPECT_EQ(guarded, c.guarded);
    EXPECT_EQ(b.removalInformation(c.mover, c.Min, o), rights) << "the game's reading names the same";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemovalInfo,
    ::testing::Values(
        // Seat 1: mill 0-1-2 and a free piece on 12: only 12 may go.
        RemovalCase{"free_piece_only", 0, "OOO..... ....O... X.......", 0, 1, false, "1", "0,1,2"},
        // Every piece of seat 1 in a mill: nobody can be robbed, unless crack-mill is on.
        RemovalCase{"all_in_mills", 0, "OOO..... ........ X.......", 0, 1, false, "", ""},
        RemovalCase{"all_in_mills_crack", 0, "OOO..... ........ X.......", 0, 1, true, "1", ""},
        // The second removal needs two free pieces.
        RemovalCase{"second_removal", 0, "OOO..... ....O... X.......", 0, 2, false, "", ""},
        // Both seats' mills are listed, in mill-row order, without repeats; the mover is never robbed.
        RemovalCase{"both_seats_mills", 0, "XXX.O.XX X...O... O.......", 1, 1, false, "0", "0,1,2,6,7"},
        // Three seats on board 1: seats 1 and 2 can both be robbed.
        RemovalCase{"three_seats", 1, "XXX......... O........... #...........", 0, 1, false, "12", ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RemovalInfo, FullVariantLowersTheOwedRemovalsWhenTooFewPiecesAreFree) {
    // Seat 1 has one free piece (12) and three in a mill; the second removal is not possible.
    MillBoard b = boardFromText(0, "OOO..... ....O... X.......", 9);
    b.CurrentPlayerStones[1] = 4;
    b.StonesToStealAdditional = 1;
    b.removalInformation(0, 2, optionsFor(0));
    EXPECT_EQ(b.StonesToStealAdditional, 1); // 4 > 2 + 1 holds: Min - 1 = 1
    b.CurrentPlayerStones[1] = 3;
    b.removalInformation(0, 2, optionsFor(0));
    EXPECT_EQ(b.StonesToStealAdditional, 1); // 3 > 3 fails: unchanged
    b.CurrentPlayerStones[1] = 5;
    b.StonesToStealAdditional = 2;
    b.removalInformation(0, 2, optionsFor(0));
    EXPECT_EQ(b.StonesToStealAdditional, 1);
}

TEST(CanMove, PlacingMovingJumpingAndBlocked) {
    // Seat 0 on 0 and 2 boxed in by seat 1 on 1, 3, 7 and the middle square around it.
    MillBoard b = boardFromText(0, "XOXO...O ........ ........", 9);
    EXPECT_TRUE(b.canMove(1, false));
    b.Field[4] = b.Field[6] = {1, 20};
    b.CurrentPlayerStones[0] = 4;
    b.Field[16] = b.Field[18] = {0, 5};
    b.Field[17] = b.Field[9] = {1, 21};
    b.Field[23] = b.Field[19] = b.Field[15] = b.Field[11] = b.Field[8] = b.Field[10] = {1, 22};
    EXPECT_FALSE(b.canMove(0, true)) << "four pieces never jump";
    b.CurrentPlayerStones[0] = 3;
    EXPECT_TRUE(b.canMove(0, true));
    EXPECT_FALSE(b.canMove(0, false));
    b.StonesSet[0] = 8; // a piece still to place: always a move
    EXPECT_TRUE(b.canMove(0, false));
}

} // namespace
} // namespace quarnix
