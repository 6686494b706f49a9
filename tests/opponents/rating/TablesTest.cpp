/*
 * Checks the arithmetic of the awards and the combo tables that the ratings are built on. Boards
 * are looked up by number, and each table is compared with its expected size, the masks made from
 * it and, for board 0, the rows generated from the mills. No opponent or shared setting is
 * involved, so the tests need no fixture.
 */
#include "opponents/rating/BoardCombos.h"
#include "opponents/rating/PointTable.h"
#include "rules/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace quarnix::rating {
namespace {

struct AwardCase {
    int points;
    float scaling;
    int expected;
};

TEST(Award, IsASinglePrecisionProductTruncatedTowardZero) {
    // The product has to be rounded to a float before it is cut: 0.9f lies slightly below 0.9, so
    // in double precision 100 × 0.9f would be 89.999998 and give 89 instead of 90. Cutting goes
    // toward zero on both sides: 212.5 becomes 212 and -23.4 becomes -23.
    const AwardCase cases[] = {
        {94, 1.0f / 3.0f, 31}, {94, -0.8f, -75}, {100, -0.56f, -56}, {100, 0.9f, 90},   {100, 0.05f, 5},
        {4, 0.48f, 1},         {1, 0.48f, 0},    {5, 0.2f, 1},       {5, 0.5f, 2},      {250, 0.85f, 212},
        {250, 0.18f, 45},      {250, 0.25f, 62}, {150, 0.49f, 73},   {-90, 0.26f, -23}, {120, 1.2f, 144},
        {120, 0.6f, 72},       {34, 2.2f, 74},   {34, 1.2f, 40},     {131, 0.55f, 72},
    };
    for (const AwardCase& c : cases)
        EXPECT_EQ(award(c.points, c.scaling), c.expected) << c.points << " x " << c.scaling;
}

TEST(Award, ReadsTheWeightsByName) {
    EXPECT_EQ(award(avoidOpponentMill, 0.9f), 90);
    EXPECT_EQ(award(blockOpponentMillToOpen, 0.5f), 47);
    EXPECT_EQ(award(SoftForceBySecondPieceInEmptyRow, 1.0f), 20);
    EXPECT_EQ(award(onMoveCloseMIllButNotAllow, 1.0f), -250);
}

// A combo row with the order inside each of its two pairs dropped; which pair comes first stays.
using UnorderedRow = std::tuple<std::set<int>, std::set<int>, int>;

UnorderedRow unordered(const ComboRow& row) {
    return {{row[0], row[1]}, {row[2], row[3]}, row[4]};
}

TEST(ComboTables, EachBoardHasItsTables) {
    const std::size_t rows[] = {96, 72, 180, 107, 192, 96};
    for (int board = 0; board < 6; ++board) {
        const BoardCombos combos = combosForBoard(board);
        EXPECT_EQ(combos.DangerComboPos.size(), rows[board]) << board;
        EXPECT_EQ(combos.comboMasks.size(), rows[board]) << board;
        EXPECT_EQ(combos.Center.size(), board == 1 ? 6u : 4u) << board;
    }
    // Compares addresses, so it proves that the same table is handed out and not just an equal
    // one.
    EXPECT_EQ(combosForBoard(7).DangerComboPos.data(), Field1DangerComboPos.data())
        << "any other number: hexagon";
    // The hexagon's two tables are read as one.
    EXPECT_EQ(Field1DangerComboPos[0], (ComboRow{1, 5, 2, 4, 3}));
    EXPECT_EQ(Field1DangerComboPos[36], (ComboRow{11, 13, 26, 1, 0}));
}

TEST(ComboTables, BoardZeroRowsAreTheCrossingMillsUpToOrderInsidePairs) {
    // Every use of the table sums over its rows and reads each pair unordered, so this is all that matters.
    const auto generated = rule::combosCrossingIn<96>(tables::Board0NormalMills);
    // Multisets ignore the order of the rows but still count them, so a row that is missing or
    // entered twice fails the comparison.
    std::multiset<UnorderedRow> fromMills;
    std::multiset<UnorderedRow> table;
    for (const ComboRow& row : generated) fromMills.insert(unordered(row));
    for (const ComboRow& row : Field0DangerComboPos) table.insert(unordered(row));
    EXPECT_EQ(table, fromMills);
}

TEST(ComboTables, MasksHoldTheRowsPoints) {
    for (int board = 0; board < 6; ++board) {
        const BoardCombos combos = combosForBoard(board);
        for (std::size_t r = 0; r < combos.DangerComboPos.size(); ++r) {
            const ComboRow& row = combos.DangerComboPos[r];
            const ComboMasks& masks = combos.comboMasks[r];
            // The shifted one is 64 bits wide to leave room for every point of a board. The
            // hexagon's first row 1, 5, 2, 4, 3 gives 2 + 32 = 34 for the first pair, 4 + 16 = 20
            // for the second and, with 8 for the shared point, 62 for all.
            EXPECT_EQ(masks.first, (1ull << row[0]) | (1ull << row[1]));
            EXPECT_EQ(masks.second, (1ull << row[2]) | (1ull << row[3]));
            EXPECT_EQ(masks.all, masks.first | masks.second | (1ull << row[4]));
        }
    }
}

} // namespace
} // namespace quarnix::rating
