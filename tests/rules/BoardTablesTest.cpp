/*
 * Checks the board tables for size and consistent wiring, board by board. The parametrised test
 * fetches a geometry by number, walks the neighbour slots of its points, then checks that its
 * mills run along neighbouring points and do not repeat. Two plain tests cover a point listed as
 * its own neighbour and board numbers out of range.
 */
#include "rules/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace quarnix {
namespace {

struct BoardShape {
    int board;
    int points;
    int mills;
};

class BoardTables : public ::testing::TestWithParam<BoardShape> {};

TEST_P(BoardTables, HaveTheirSizeAndAConsistentWiring) {
    const BoardShape shape = GetParam();
    const BoardGeometry& g = geometryOf(shape.board);
    ASSERT_EQ(g.FieldSize, shape.points);
    ASSERT_EQ(static_cast<int>(g.FieldToMove.size()), shape.points);
    ASSERT_EQ(static_cast<int>(g.NormalMills.size()), shape.mills);

    auto lists = [&](int a, int b) {
        const auto& slots = g.FieldToMove[a];
        return std::find(slots.begin(), slots.end(), b) != slots.end();
    };
    for (int point = 0; point < g.FieldSize; ++point) {
        const auto& slots = g.FieldToMove[point];
        // Unused slots hold -1 and may only fill the tail: 1, 7, -1, -1 passes, while 1, -1, 7, -1
        // fails.
        bool seenEmpty = false;
        for (int neighbour : slots) {
            if (neighbour == -1) {
                seenEmpty = true;
                continue;
            }
            EXPECT_FALSE(seenEmpty) << "board " << shape.board << " point " << point
                                    << ": -1 before a neighbour";
            // These bounds stop the test on failure because the neighbour is used as an index just
            // below.
            ASSERT_GE(neighbour, 0);
            ASSERT_LT(neighbour, g.FieldSize);
            EXPECT_TRUE(lists(neighbour, point))
                << "board " << shape.board << ": " << point << "->" << neighbour;
        }
    }
    // Inner sets ignore order, so 0-1-2 and 2-1-0 count as the same mill.
    std::set<std::set<int>> distinct;
    for (const MillRow& mill : g.NormalMills) {
        EXPECT_TRUE(lists(mill[0], mill[1]) && lists(mill[1], mill[2]))
            << "board " << shape.board << " mill " << mill[0] << " " << mill[1] << " " << mill[2];
        distinct.insert({mill.begin(), mill.end()});
    }
    EXPECT_EQ(static_cast<int>(distinct.size()), shape.mills) << "a mill is listed twice";
}

INSTANTIATE_TEST_SUITE_P(AllBoards, BoardTables,
                         ::testing::Values(BoardShape{0, 24, 16}, BoardShape{1, 36, 24},
                                           BoardShape{2, 29, 22}, BoardShape{3, 32, 24},
                                           BoardShape{4, 24, 20}, BoardShape{5, 24, 16}));

TEST(BoardTables, Board2Point28ListsItselfButMovesOnlyTo21And27) {
    const BoardGeometry& g = geometryOf(2);
    EXPECT_EQ(g.FieldToMove[28][0], 28);
    MillBoard board;
    board.useGeometry(g, 12);
    // With all twelve pieces placed, canMove has to look for a real move; a piece still in supply
    // would be a move in itself.
    board.StonesSet = {12, 12, 0};
    board.CurrentPlayerStones = {12, 12, 0};
    board.Field[28] = {0, 0};
    // Occupy everything but 21 and 27: the piece on 28 can still move, to exactly those.
    for (int p = 0; p < g.FieldSize; ++p)
        if (p != 28 && p != 21 && p != 27) board.Field[p] = {1, 13};
    EXPECT_TRUE(board.canMove(0, false));
    // With both exits taken, the entry of 28 for itself must not count as a move, since its own
    // piece stands there.
    board.Field[21] = board.Field[27] = {1, 13};
    EXPECT_FALSE(board.canMove(0, false));
}

TEST(BoardTables, UnknownBoardIsAnError) {
    EXPECT_THROW(geometryOf(6), std::out_of_range);
    EXPECT_THROW(geometryOf(-1), std::out_of_range);
}

} // namespace
} // namespace quarnix
