/*
 * Checks which opponent piece is taken after a mill, first through the ratings of the candidates
 * and then through the choice itself. A test analyses a grid from the remover's side and hands
 * that record either to the rating helper or to a search snapshot, which picks by rating or by
 * looking ahead. The snapshot is taken from the opponent's current context, so jumps, seat and
 * level have to be set before it is made. The choice of several removals clears the chosen points
 * on the grid it is given, so a grid that is used again is copied first.
 */
#include "RatingFixture.h"
#include "opponents/rating/HighestFirst.h"

#include <climits>
#include <map>
#include <vector>

// Which opponent piece to remove, on board 0. The remover is seat 0.

namespace quarnix::testing {
namespace {

class Removal : public RatingTest {
  protected:
    void SetUp() override {
        // Resets the shared settings before prepare() writes the board into them; the other order
        // would lose it.
        RatingTest::SetUp();
        prepare(0, 9);
    }
    // Runs the full analysis first because the candidate rating reads its record. A point missing
    // from the candidates fails the test, and INT_MIN then can't pass for a real rating.
    int ratingOf(const FieldGrid& grid, int piecesToPlace, int point) {
        const auto view = side(0, piecesToPlace);
        const auto data = ai.GetFieldData(grid, view, false);
        for (const auto& record :
             rating::StealHelper::getStealPositionByRating(grid, ai.context, data, view, ai.DangerComboPos))
            if (record.Field == point) return record.rating;
        ADD_FAILURE() << point << " is no candidate";
        return INT_MIN;
    }
};

TEST_F(Removal, CandidatesAreRatedByWhatTheyDo) {
    struct Case {
        const char* what;
        FieldGrid grid;
        bool jump;
        int piecesToPlace;
        int point;
        int expected;
    };
    // A piece's awards add up: blocking and four combo rows make 131 + 48 = 179, and the save-mill
    // helper makes 72 + 40 + 48 = 160. A poor piece can end above zero through its combos, as -70
    // + 96 = 26 shows. In the first case 4 is held by 3 and 5, and 12 by 11 and 13, while 0 can
    // still step to 7.
    const Case cases[] = {
        {"the one piece that can still move", position({1, 3, 5, 11, 13}, {0, 4, 12}), true, 0, 0, 1800},
        {"blocking my line, alone; and two combos with 6", position({0, 1, 20, 22}, {2, 10, 14, 6}), true, 0,
         2, 131 + 4 * 12},
        {"blocking with a neighbour behind it, a save-mill helper, four combos",
         position({17, 9, 20, 22}, {1, 0, 6, 14, 12}), true, 0, 1, 72 + 40 + 4 * 12},
        {"one of three pieces that keep my mill shut", position({0, 1, 2}, {3, 7, 9, 20, 22}), true, 0, 9,
         30},
        {"the only opponent next to a mill point that could open", position({17, 9, 1}, {8, 20, 22, 5, 6}),
         true, 0, 8, 25},
        {"could close the opponent's open line, and a combo", position({9, 13}, {0, 1, 3, 20}), true, 5, 3,
         130 + 100},
        {"in the opponent's open line, and a combo", position({9, 13}, {0, 1, 3, 20}), true, 5, 0, 150 + 100},
        {"stuck next to a shut opponent mill, and combos", position({3, 7}, {0, 1, 2, 9}), false, 0, 9,
         -70 + 8 * 12},
    };
    for (const Case& c : cases) {
        // Set for every case, since the context carries over from one case to the next.
        ai.context.Jump = c.jump;
        EXPECT_EQ(ratingOf(c.grid, c.piecesToPlace, c.point), c.expected) << c.what;
    }
}

TEST_F(Removal, TakesTheBestRatedPieceAndStopsWhenNothingIsLeft) {
    FieldGrid grid = position({1, 3, 5, 11, 13}, {0, 4, 12});
    auto data = ai.GetFieldData(grid, side(0), false);
    // The result is a point number: 0 is the corner that was chosen, while -10 stands for no
    // removable piece.
    EXPECT_EQ(search().NextSteal(grid, side(0), data, false), 0);

    grid = position({5}, {0, 1, 2});
    data = ai.GetFieldData(grid, side(0), false);
    EXPECT_EQ(search().NextSteal(grid, side(0), data, false), -10) << "every piece stands in a closed mill";
    EXPECT_TRUE(search().getStealPositions(grid, side(0), 1, data, true).empty());

    // Only 20 stands outside the mill 0-1-2. Once it is gone the three left are all in that mill,
    // so the second removal finds nothing and the list stays at one entry.
    grid = position({5}, {0, 1, 2, 20});
    data = ai.GetFieldData(grid, side(0), false);
    const auto taken = search().getStealPositions(grid, side(0), 2, data, false);
    ASSERT_EQ(taken.size(), 1) << "two owed, one removable";
    EXPECT_EQ(taken[0], 20);
    EXPECT_EQ(grid[20][0], -1) << "the chosen point is cleared on the given grid";
}

TEST_F(Removal, StartsFromTheGridWhenTheRecordHasNoPieceList) {
    FieldGrid grid = position({1, 3, 5, 11, 13}, {0, 4, 12});
    // A default record, without any analysis; the choice has to fill in the opponent's pieces
    // itself.
    rating::FieldData never;
    const auto taken = search().getStealPositions(grid, side(0), 1, never, false);
    EXPECT_TRUE(never.opponentStonesSet);
    // Still three although one piece was taken: the list is read from the grid before the removal
    // and isn't shortened afterwards.
    EXPECT_EQ(never.OpponentStonePositions.size(), 3);
    EXPECT_EQ(taken.size(), 1);
}

TEST_F(Removal, SimulationTakesARemovalThatLeavesNoMoveAtOnce) {
    // Taking 0 leaves 4 and 12 boxed in; no look-ahead is needed.
    ai.context.Jump = false;
    const FieldGrid grid = position({1, 3, 5, 11, 13, 7}, {0, 4, 12});
    const auto data = ai.GetFieldData(grid, side(0), false);
    EXPECT_EQ(search().NextSteal(grid, side(0), data, true), 0);
}

TEST_F(Removal, SimulationMaximisesForTheAIAndMinimisesForTheOtherSide) {
    const FieldGrid grid = position({0, 1, 2, 9, 20, 22}, {3, 5, 10, 12, 15, 18, 19});
    // The AI stays seat 0 while the remover changes, so the values keep the same sign and only the
    // direction of the choice turns.
    for (int remover : {0, 1}) {
        ai.context.aiPlayerNumber = 0;
        const auto view = side(remover);
        const auto data = ai.GetFieldData(grid, view, false);
        const auto candidates =
            rating::StealHelper::getStealPositionByRating(grid, ai.context, data, view, ai.DangerComboPos);
        // With a single candidate the comparison below would prove nothing.
        ASSERT_GE(candidates.size(), 2);
        // The value of each of the first four candidates, as the removal choice computes it.
        std::vector<int> values;
        const rating::GameData other = side(view.OpponentPlayerNumber, 0);
        for (int i = 0; i < candidates.size() && i < 4; ++i) {
            FieldGrid copy = grid;
            copy[candidates[i].Field] = {-1, -1};
            // After the removal it is the other side's turn, so the reply is analysed from its
            // view, with its move options filled in.
            auto reply = ai.GetFieldData(copy, other, true);
            ASSERT_FALSE(reply.MyMoveOptions.empty());
            rating::sortHighestFirst(reply.MyMoveOptions,
                                     [](const rating::MoveOption& o) { return o.points; });
            // The bounds are wide open so that no value is cut short; each one has to be exact to
            // be compared.
            values.push_back(
                search().simulateMove(copy, other, reply.MyMoveOptions[0], reply, 4, -1, INT_MIN, INT_MAX));
        }
        std::size_t best = 0;
        // The strict comparison keeps the earlier candidate on equal values. For values 5, 9, 9, 2
        // the AI takes the second and the other side the fourth.
        for (std::size_t i = 1; i < values.size(); ++i)
            if (remover == 0 ? values[i] > values[best] : values[i] < values[best]) best = i;
        EXPECT_EQ(search().NextSteal(grid, view, data, true), candidates[best].Field)
            << "remover " << remover;
    }
}

TEST_F(Removal, OnlyTheHighestLevelSimulates) {
    const FieldGrid grid = position({0, 1, 2, 9, 20, 22}, {3, 5, 10, 12, 15, 18, 19});
    auto data = ai.GetFieldData(grid, side(0), false);
    // Both choices are made at level 5, which SetUp prepared, and differ only in the last
    // argument.
    const int rated = search().NextSteal(grid, side(0), data, false);
    const int simulated = search().NextSteal(grid, side(0), data, true);
    ASSERT_NE(rated, simulated) << "the fixture needs a position where the look-ahead changes the choice";
    for (int level : {4, 5}) {
        prepare(0, 9, 0, 0, level);
        FieldGrid copy = grid;
        auto start = ai.GetFieldData(copy, side(0), false);
        // Look-ahead is asked for at both levels, so a different result can only come from the
        // level. The grid is a copy because the removal clears a point on it.
        const auto taken = search().getStealPositions(copy, side(0), 1, start, true);
        ASSERT_EQ(taken.size(), 1);
        EXPECT_EQ(taken[0], level == 5 ? simulated : rated) << "level " << level;
    }
}

// Board 2's point 28 lists itself among its neighbours: a piece blocking there is not backed up by
// itself. Seat 1 holds 25, 26, 27 and removes; seat 0 holds 20, 22, 28; moving, without jumps.
TEST_F(Removal, ABlockerIsNeverBackedUpByItsOwnPoint) {
    prepare(2, 12, 1);
    ai.context.Jump = false;
    const FieldGrid grid = position({20, 22, 28}, {25, 26, 27});
    const auto view = side(1);
    const auto data = ai.GetFieldData(grid, view, false);
    // A map makes the comparison independent of the candidates' order and also fails if a point is
    // missing or extra. 28 leads the others by 15, which decides the choice below.
    std::map<int, int> ratings;
    for (const auto& record :
         rating::StealHelper::getStealPositionByRating(grid, ai.context, data, view, ai.DangerComboPos))
        ratings[record.Field] = record.rating;
    EXPECT_EQ(ratings, (std::map<int, int>{{20, 2046}, {22, 2046}, {28, 2061}}));
    EXPECT_EQ(search().NextSteal(grid, view, data, false), 28);
}

} // namespace
} // namespace quarnix::testing
