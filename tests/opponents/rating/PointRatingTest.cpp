/*
 * Checks what each rating rule awards a single board point, on small hand-built grids. The table
 * tests build a grid with position(), take a seat's view with side(), start from a blank record,
 * run one rule and read one point, so the number read is exactly that rule's award. Another test
 * checks which lines the rules store and link to points, and the last compares the full analysis
 * with the two line rules. Ratings add up in the record they are given, so every grid needs a
 * fresh one.
 */
#include "RatingFixture.h"

// Ratings of single points on board 0, each rule applied alone to a record that starts at zero.
// Board 0: rings 0–7, 8–15, 16–23; mills include 0-1-2, 2-3-4, 17-9-1, 19-11-3, 0-7-6.

namespace quarnix::testing {
namespace {

// The line helpers read only the grid, the seat and the pieces to place; the point and the
// expected rating are for the test loops.
struct PointCase {
    const char* what;
    FieldGrid grid;
    int seat;
    int piecesToPlace;
    int point;
    int expected;
};

class PointRating : public RatingTest {
  protected:
    void SetUp() override {
        // The base must run first: it puts the shared settings back to their defaults, which would
        // undo the board that prepare() stores there.
        RatingTest::SetUp();
        prepare(0, 9);
    }
    // The seat decides whose pieces count as "mine", so the same rule can be checked from either
    // side of the board.
    rating::FieldData myLines(const PointCase& c) {
        const auto view = side(c.seat, c.piecesToPlace);
        auto data = blankRecord(c.grid, view);
        ai.GetMyMills(c.grid, view, data);
        return data;
    }
    rating::FieldData opponentLines(const PointCase& c) {
        const auto view = side(c.seat, c.piecesToPlace);
        auto data = blankRecord(c.grid, view);
        ai.GetOpponentMills(c.grid, view, data);
        return data;
    }
};

TEST_F(PointRating, MyLinesAwardTheirPoints) {
    // An empty line gives each of its points 2, so point 5 on two of them gets 4. With pieces on 0
    // and 9, point 2 takes 20 soft force, 34 as the prepared point and 2 from the empty 2-3-4,
    // together 56; point 1 crosses both one-piece lines and takes 20 twice. While moving, only
    // half of the 34 is left: 17. Jumping awards 74 for each of the two lines through 1, hence
    // 148.
    const PointCase cases[] = {
        {"every point lies on two empty lines", position({}, {}), 0, 9, 5, 4},
        {"second piece: soft force, the prepared point and an empty line", position({0, 9}, {}), 0, 8, 2, 56},
        {"the point next to both pieces only gets the soft force twice", position({0, 9}, {}), 0, 8, 1, 40},
        {"last placement of seat 0", position({0, 9}, {}), 0, 1, 2, 67},
        {"last placement of seat 1: 90 and no soft force", position({}, {0, 9}), 1, 1, 2, 92},
        {"moving phase: half the preparation", position({0, 9}, {}), 0, 0, 2, 17},
        {"jumping: each empty point of a one-piece line", position({0, 9, 20}, {}), 0, 0, 1, 148},
        {"jumping next to an opponent piece", position({0, 9, 20}, {3}), 0, 0, 2, 40},
        {"gap of two pieces while placing", position({0, 1}, {}), 0, 5, 2, 122},
        {"next to the gap, last placement of seat 0", position({0, 1}, {}), 0, 1, 3, 49},
        {"next to the gap while moving: a safe mill", position({0, 1}, {}), 0, 0, 3, 70},
        {"next to a gap an opponent piece touches", position({17, 1}, {8}), 0, 5, 10, 27},
        {"the only free point next to my closed mill", position({0, 1, 2}, {7, 9}), 0, 5, 3, 12},
    };
    for (const PointCase& c : cases) EXPECT_EQ(myLines(c).rating(c.point), c.expected) << c.what;
}

TEST_F(PointRating, OpponentLinesAwardTheirPoints) {
    // The free exits of a closed mill share 94: with 7 and 9 both free each gets 47, and with my
    // piece on 9 point 7 gets it whole. While moving, the last exit of all mills earns 94 once
    // more, so 188. Ratings of my own blockers are negative because a move's points include the
    // rating of the point it leaves, which makes leaving less attractive.
    const PointCase cases[] = {
        {"two ways out of a closed mill: half each", position({3}, {0, 1, 2}), 0, 0, 7, 47},
        {"one way out while placing", position({3, 9}, {0, 1, 2}), 0, 5, 7, 94},
        {"one way out while moving: also the only way out of all mills", position({3, 9}, {0, 1, 2}), 0, 0, 7,
         188},
        {"my piece that keeps a mill shut", position({3, 7, 9}, {0, 1, 2}), 0, 0, 7, -75},
        {"my blocker with a closer behind it", position({2}, {0, 1, 3, 20, 22}), 0, 0, 2, -121},
        {"my blocker while the opponent still places", position({2}, {0, 1, 3, 20, 22}), 0, 5, 2, -65},
        {"gap with a closer next to it", position({10}, {0, 1, 3, 20, 22}), 0, 0, 2, 190},
        {"gap with a closer while I can jump", position({10, 12, 14}, {0, 1, 3, 20, 22}), 0, 0, 2, 390},
        {"gap nobody can reach", position({10}, {0, 1, 3, 20, 22}), 0, 0, 21, 5},
    };
    for (const PointCase& c : cases) EXPECT_EQ(opponentLines(c).rating(c.point), c.expected) << c.what;
}

TEST_F(PointRating, LinesLinkTheirPointsAsTheRulesNeedThem) {
    const FieldGrid blocked = position({0, 1}, {2, 20, 22, 5});
    // The empty text and the two trailing zeros are fillers that the helpers don't read.
    const auto mine = myLines({"", blocked, 0, 0, 0, 0});
    ASSERT_TRUE(mine.myMills.contains(0)) << "two of mine and a blocker still enter my map";
    EXPECT_FALSE(mine.field[0].linkedTo(0));
    EXPECT_FALSE(mine.field[1].linkedTo(0));

    // Same grid seen from seat 1, so seat 0's pair on 0 and 1 is now the opponent's and seat 1's
    // own piece on 2 is the blocker.
    const auto theirsMoving = opponentLines({"", blocked, 1, 0, 0, 0});
    EXPECT_TRUE(theirsMoving.OpponentMills.contains(0));
    EXPECT_TRUE(theirsMoving.field[2].linkedTo(0)) << "the blocker is linked to the line it blocks";
    const auto theirsPlacing = opponentLines({"", blocked, 1, 3, 0, 0});
    EXPECT_FALSE(theirsPlacing.OpponentMills.contains(0)) << "only once the opponent moves";

    // Two pieces and a gap: closers link only while moving.
    const FieldGrid open = position({0, 1, 3}, {10, 12, 14, 22});
    const auto moving = myLines({"", open, 0, 0, 0, 0});
    // The gap 2 has the neighbours 1 and 3; 1 already belongs to the line, which leaves 3 as its
    // one closer.
    EXPECT_EQ(moving.myMills[0].FieldsWithStoneToCloseTheMill.size(), 1);
    EXPECT_TRUE(moving.field[3].linkedTo(0));
    EXPECT_TRUE(moving.field[2].linkedTo(0));
    const auto placing = myLines({"", open, 0, 4, 0, 0});
    EXPECT_EQ(placing.myMills[0].FieldsWithStoneToCloseTheMill.size(), 1);
    // The closer is counted in both phases; only its link depends on the phase.
    EXPECT_FALSE(placing.field[3].linkedTo(0));

    const auto empty = myLines({"", position({}, {}), 0, 9, 0, 0});
    EXPECT_TRUE(empty.myMills.empty()) << "lines of three empty points enter no map";
}

TEST_F(PointRating, NeighbourhoodAward) {
    struct Case {
        const char* what;
        FieldGrid grid;
        int piecesToPlace;
        int expected;
    };
    const Case cases[] = {
        {"placing: neighbours, reach and the first opponent in the way", position({9}, {0, 3}), 5, 15},
        {"moving: opponent neighbours count 1 and the one in the way 0", position({9}, {0, 3}), 0, 7},
        {"reach found at the first free neighbour rewards the later ones", position({6}, {}), 5, 20},
        {"the same while moving", position({6}, {}), 0, 8},
    };
    for (const Case& c : cases) {
        const auto view = side(0, c.piecesToPlace);
        auto data = blankRecord(c.grid, view);
        ai.SetFieldPosRating(c.grid, 1, view, data);
        EXPECT_EQ(data.rating(1), c.expected) << c.what;
    }
}

TEST_F(PointRating, DangerCombos) {
    // Opponent pieces on 1 and 3 make two combos through 2 (one in each pattern), and each alone
    // starts combos on four crossings of 2's lines.
    FieldGrid grid = position({}, {1, 3});
    auto view = side(0);
    auto data = blankRecord(grid, view);
    // The ratings add up over the combo rows: 60 + 32 = 92 for point 2 here, and 62 + 36 = 98 once
    // the same two pieces are mine.
    ai.SetDangerPosPoints(grid, view, data);
    EXPECT_EQ(data.rating(2), 2 * 30 + 16 * 2) << "destroyed twice, and blocked in sixteen pre-combos";
    EXPECT_EQ(data.rating(1), 0) << "never the opponent's own pieces";
    EXPECT_EQ(data.rating(3), 0);

    grid = position({1, 3}, {});
    // The old record still holds the ratings and piece lists of the previous grid, so it has to be
    // replaced before the rule runs again.
    data = blankRecord(grid, view);
    ai.SetDangerPosPoints(grid, view, data);
    EXPECT_EQ(data.rating(2), 2 * 31 + 12 * 3) << "finished twice, and twelve rows started by one piece";
    EXPECT_EQ(data.rating(7), 25 + 2 * 3)
        << "the second piece of a combo of 1 and 0-7-6, and two started rows";
}

TEST_F(PointRating, CentrePoints) {
    struct Case {
        const char* what;
        int board;
        int stones;
        FieldGrid grid;
        int piecesToPlace;
        int point;
        int expected;
    };
    // As many pieces to place as the side has stones means nothing is placed yet: 9 of 9 gives 10,
    // while 8 of 9 gives 5. In the third case 15 is the last free centre point.
    const Case cases[] = {
        {"before my first placement", 0, 9, position({}, {}), 9, 13, 10},
        {"later", 0, 9, position({}, {0}), 8, 13, 5},
        {"three of mine on the centre already", 0, 9, position({9, 11, 13}, {}), 5, 15, -10},
        {"the hexagon has six centre points", 1, 13, position({}, {}), 13, 23, 10},
    };
    for (const Case& c : cases) {
        // The centre belongs to the board, so each case has to prepare its own.
        prepare(c.board, c.stones);
        const auto view = side(0, c.piecesToPlace);
        auto data = blankRecord(c.grid, view);
        ai.SetCenterPoints(c.grid, view, data);
        EXPECT_EQ(data.rating(c.point), c.expected) << c.what;
    }
    // Depends on the last case having left board 1 prepared: there 9 and 11 lie off the centre,
    // and 13 is the other seat's piece. A case for board 0 added at the end would change this
    // count.
    EXPECT_EQ(ai.StonesInCenter(position({9, 11}, {13}), 0), 0) << "board 1's centre is 13, 15, …, 23";
}

TEST_F(PointRating, NeighbourhoodAwardNeedsPlacingOrSixPieces) {
    // The record of the full analysis only differs from the line awards by the neighbourhood award.
    auto lineAwardsOnly = [&](const FieldGrid& grid) {
        const auto view = side(0);
        auto data = blankRecord(grid, view);
        ai.GetMyMills(grid, view, data);
        ai.GetOpponentMills(grid, view, data);
        return data;
    };
    // Both grids are read with nothing left to place, and point 1 is free in both; they differ
    // only in seat 0's sixth piece on 22.
    const FieldGrid five = position({0, 4, 9, 13, 20}, {2, 6, 11, 15, 18});
    const FieldGrid six = position({0, 4, 9, 13, 20, 22}, {2, 6, 11, 15, 18});
    EXPECT_EQ(ai.GetFieldData(five, side(0), false).rating(1), lineAwardsOnly(five).rating(1));
    EXPECT_NE(ai.GetFieldData(six, side(0), false).rating(1), lineAwardsOnly(six).rating(1));
}

} // namespace
} // namespace quarnix::testing
