/*
 * Checks what GetFieldData and the counts built on it say about hand-made positions: the points
 * each side holds and can reach, open lines, shuttle pieces, pieces that may be taken, and the
 * right to jump. Each test calls prepare with a board and a piece count, builds a grid with
 * position from my points and theirs, and analyses it for the seat given to side. Options are
 * switched through ai.context.
 */
#include "RatingFixture.h"

#include <vector>

namespace quarnix::testing {
namespace {

// As a vector the list is compared in order, so the expectations below fix the order of the points
// too.
std::vector<int> listOf(const rating::PointList& list) {
    return {list.begin(), list.end()};
}

class Analysis : public RatingTest {};

TEST_F(Analysis, ListsPiecesEmptyPointsAndReachablePoints) {
    prepare(0, 9);
    const FieldGrid grid = position({1, 3}, {20});
    const auto data = ai.GetFieldData(grid, side(0), true);
    EXPECT_EQ(listOf(data.MyStonePositions), (std::vector<int>{1, 3}));
    EXPECT_EQ(listOf(data.OpponentStonePositions), (std::vector<int>{20}));
    // Board 0 has 24 points, and three are taken.
    EXPECT_EQ(data.freeFields.size(), 21);
    // 2 is reachable from both pieces and listed once, where 1 reaches it first.
    EXPECT_EQ(listOf(data.MyMovePos), (std::vector<int>{0, 2, 9, 11, 4}));
    EXPECT_EQ(listOf(data.OpponentMovePos), (std::vector<int>{19, 21}));

    const auto placing = ai.GetFieldData(grid, side(0, 3), true);
    EXPECT_TRUE(placing.MyMovePos.empty()) << "no steps while I still place";
    EXPECT_TRUE(placing.OpponentMovePos.empty()) << "nor for an opponent with more than one piece to place";
    EXPECT_EQ(placing.MyMoveOptions.size(), 21) << "one placement per empty point";
}

TEST_F(Analysis, OpenLinesCountClosersOrAJump) {
    prepare(0, 9);
    // 0-1 with the gap 2 and nothing next to 2 that could close it.
    const FieldGrid grid = position({0, 1, 20}, {10, 12, 14, 22});
    // 1 stands next to 2 but belongs to the line itself, so only 20 can fill the gap, and only by
    // a jump.
    auto data = ai.GetFieldData(grid, side(0), false);
    EXPECT_EQ(ai.MyMillOpenCount(data, side(0)), 1) << "three pieces and jumping on";
    ai.context.Jump = false;
    data = ai.GetFieldData(grid, side(0), false);
    EXPECT_EQ(ai.MyMillOpenCount(data, side(0)), 0) << "no piece can step into the gap";
    EXPECT_EQ(ai.OpponentMillOpenCount(data, side(0)), 0);
}

TEST_F(Analysis, ShuttlePiecesAreCounted) {
    prepare(0, 9);
    // 2 stands in the closed 0-1-2 and can step to 3, the gap of 19-11-3, and back.
    const FieldGrid grid = position({0, 1, 2, 19, 11}, {6, 8, 14, 22, 16});
    const auto moving = ai.GetFieldData(grid, side(0), false);
    EXPECT_EQ(FieldRatingAI::getQuandaryCount(moving, moving.myMills, moving.MyStonePositions), 1);
    const auto placing = ai.GetFieldData(grid, side(0, 2), false);
    EXPECT_EQ(FieldRatingAI::getQuandaryCount(placing, placing.myMills, placing.MyStonePositions), 0)
        << "closers are linked only in the moving phase";
    // Seen from seat 1 the same pieces are the opponent's, and the count must not change.
    const auto theirView = ai.GetFieldData(grid, side(1), false);
    EXPECT_EQ(
        FieldRatingAI::getQuandaryCount(theirView, theirView.OpponentMills, theirView.OpponentStonePositions),
        1);
}

struct StealCase {
    const char* what;
    int board;
    int stones;
    std::initializer_list<int> mine;
    std::initializer_list<int> theirs;
    bool crackMills;
    bool multiSteal;
    // In ascending order of points: the hexagon case places 11, 0, 1 and expects 0, 1, 11.
    std::vector<int> expected;
};

TEST_F(Analysis, PiecesInClosedMillsAreProtectedUnlessCrackMillFreesThem) {
    // A piece outside a mill goes first: with 20 on the board, 0, 1 and 2 stay protected even with
    // crack-mill on. With multi-removal on as well, boards 2, 3 and 4 list nothing, while boards 1
    // and 5 still list the mill.
    const StealCase cases[] = {
        {"closed mill, crack-mill off", 0, 9, {5}, {0, 1, 2}, false, false, {}},
        {"closed mill, crack-mill on", 0, 9, {5}, {0, 1, 2}, true, false, {0, 1, 2}},
        {"a fourth piece outside the mill", 0, 9, {5}, {0, 1, 2, 20}, true, false, {20}},
        {"hexagon, crack-mill on", 1, 13, {5}, {11, 0, 1}, true, true, {0, 1, 11}},
        {"board 2, crack-mill with multi-removal", 2, 12, {5}, {1, 2, 3}, true, true, {}},
        {"board 2, crack-mill without multi-removal", 2, 12, {5}, {1, 2, 3}, true, false, {1, 2, 3}},
        {"board 3, crack-mill with multi-removal", 3, 12, {5}, {0, 1, 2}, true, true, {}},
        {"board 4, crack-mill with its multi-removal", 4, 12, {5}, {0, 1, 2}, true, true, {}},
        {"board 4, crack-mill without", 4, 12, {5}, {0, 1, 2}, true, false, {0, 1, 2}},
        {"board 5, crack-mill on", 5, 9, {5}, {0, 1, 2}, true, true, {0, 1, 2}},
    };
    for (const StealCase& c : cases) {
        prepare(c.board, c.stones);
        // All three are set for each case, so nothing carries over; both multi-removal flags get
        // one value, whichever of them a board goes by.
        ai.context.CrackMills = c.crackMills;
        ai.context.MultiSteal = c.multiSteal;
        ai.context.MorabarabaMultiSteal = c.multiSteal;
        const auto data = ai.GetFieldData(position(c.mine, c.theirs), side(0), false);
        EXPECT_EQ(listOf(data.OpponentStonesToSteal), c.expected) << c.what;
    }
}

TEST_F(Analysis, JumpingNeedsExactlyThreePiecesAndTheOption) {
    prepare(0, 9);
    const FieldGrid grid = position({0, 5, 20}, {10, 12, 14});
    auto data = ai.GetFieldData(grid, side(0), false);
    EXPECT_TRUE(ai.canIJump(data, side(0)));
    EXPECT_TRUE(ai.canOpponentJump(data, side(0)));
    EXPECT_FALSE(ai.canIJump(data, side(0, 1))) << "not while placing";
    ai.context.Jump = false;
    // data is the same as before, so the option must be read when canIJump is called.
    EXPECT_FALSE(ai.canIJump(data, side(0)));
}

} // namespace
} // namespace quarnix::testing
