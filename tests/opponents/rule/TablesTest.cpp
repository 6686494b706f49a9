// The danger-combo and centre tables against what they are meant to describe: two mills crossing in
// one point, and opposite four-way points.
#include "RuleFixture.h"

#include "opponents/rule/ComboTables.h"
#include "opponents/rule/GeneratedCombos.h"
#include "rules/BoardTables.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace quarnix::testing {
namespace {

using rule::ComboRow;

// A row as the rule reads it when the order inside the pairs does not matter.
using Unordered = std::tuple<int, std::pair<int, int>, std::pair<int, int>>;
Unordered unordered(const ComboRow& r) {
    // Only the order inside each pair is dropped: {1, 21, 2, 9, 0} and {21, 1, 9, 2, 0} become
    // equal, while {2, 9, 1, 21, 0}, with the pairs swapped, stays different.
    return {r[4], std::minmax(r[0], r[1]), std::minmax(r[2], r[3])};
}

// The pairs of mills (row numbers) that cross exactly in c4 and hold c0 to c3 between them.
std::vector<std::pair<int, int>> pairsOf(const ComboRow& row, std::span<const MillRow> mills) {
    std::vector<std::pair<int, int>> found;
    // j starts after i, so each pair is tried once and its first number is the mill listed
    // earlier, which the check on c0 and c2 relies on.
    for (int i = 0; i < static_cast<int>(mills.size()); ++i)
        for (int j = i + 1; j < static_cast<int>(mills.size()); ++j) {
            std::multiset<int> points(mills[i].begin(), mills[i].end());
            points.insert(mills[j].begin(), mills[j].end());
            const std::set<int> distinct(points.begin(), points.end());
            // Two mills of three points give six entries, and five distinct ones mean a single
            // shared point. Mills (0, 1, 2) and (0, 9, 21) give 0 twice, so only a row with c4 = 0
            // gets past this line.
            if (points.count(row[4]) != 2 || distinct.size() != 5) continue;
            std::multiset<int> rest(points);
            // Erasing by value removes both copies of the crossing point, which leaves 1, 2, 9 and
            // 21 in the example.
            rest.erase(row[4]);
            if (rest == std::multiset<int>{row[0], row[1], row[2], row[3]}) found.emplace_back(i, j);
        }
    return found;
}

TEST(ComboTables, GeneratedBoardsFollowTheCrossingRuleWithTheListedRows) {
    EXPECT_EQ(rule::Field2DangerComboPos.size(), 180u);
    EXPECT_EQ(rule::Field4DangerComboPos.size(), 192u);
    EXPECT_EQ(rule::Field5DangerCombos.size(), 96u);
    // Board 5's mills (0, 1, 2) and (0, 9, 21), in this order.
    const std::array<ComboRow, 4> expected{
        {{1, 9, 2, 21, 0}, {1, 21, 2, 9, 0}, {2, 9, 1, 21, 0}, {2, 21, 1, 9, 0}}};
    // The search needs the four rows next to each other and in this order, so it also pins the
    // order in which rows are generated.
    const auto at = std::search(rule::Field5DangerCombos.begin(), rule::Field5DangerCombos.end(),
                                expected.begin(), expected.end());
    EXPECT_NE(at, rule::Field5DangerCombos.end());

    struct Case {
        int board;
        std::span<const ComboRow> rows;
    };
    for (const Case& c : {Case{2, rule::Field2DangerComboPos}, Case{4, rule::Field4DangerComboPos},
                          Case{5, rule::Field5DangerCombos}}) {
        const auto mills = geometryOf(c.board).NormalMills;
        for (const ComboRow& row : c.rows) {
            const auto pairs = pairsOf(row, mills);
            // Has to be an ASSERT, because pairs[0] is read next and would not exist for a row
            // that matches no crossing.
            ASSERT_EQ(pairs.size(), 1u) << "board " << c.board;
            // c0 and c2 on the mill that comes first in the mill table.
            const MillRow& first = mills[static_cast<std::size_t>(pairs[0].first)];
            EXPECT_NE(std::find(first.begin(), first.end(), row[0]), first.end()) << "board " << c.board;
            EXPECT_NE(std::find(first.begin(), first.end(), row[2]), first.end()) << "board " << c.board;
        }
    }
}

TEST(ComboTables, Board0HoldsTheRuleRowsSplitByCornersAndSides) {
    // The local variable shares its name with the namespace, but a name in front of :: is looked
    // up only among namespaces and types, so rule::Field0DangerComboPos below still resolves.
    const auto rule = rule::combosCrossingIn<96>(tables::Board0NormalMills);
    // Multisets keep duplicates, so a row listed twice or left out fails the comparison, while the
    // order of the rows does not matter.
    std::multiset<Unordered> expected;
    for (const ComboRow& row : rule) expected.insert(unordered(row));
    std::multiset<Unordered> listed;
    for (const ComboRow& row : rule::Field0DangerComboPos) {
        EXPECT_EQ(row[4] % 2, 0) << "the first table crosses at the corners";
        listed.insert(unordered(row));
    }
    for (const ComboRow& row : rule::Field0DangerCombopos2) {
        EXPECT_EQ(row[4] % 2, 1) << "the second table crosses at the middle of a side";
        listed.insert(unordered(row));
    }
    EXPECT_EQ(listed, expected);
}

TEST(ComboTables, HandWrittenRowsOfTheHexagonAndBoard3MatchTheirMillsButTheKnownFew) {
    struct Case {
        int board;
        std::vector<std::span<const ComboRow>> tables;
        std::size_t rows;
        // Rows that fit no pair of crossing mills. Those named must be among the strays found, but
        // they need not be all of them: the hexagon names two of its seven.
        std::set<ComboRow> strays;
        std::size_t strayCount;
    };
    const std::vector<Case> cases{
        {1,
         {rule::HexagonDangerComboPos, rule::HexagonDangerComboPos2},
         72,
         {{7, 12, 10, 8, 9}, {33, 25, 23, 34, 35}},
         7},
        {3, {rule::Field3DangerComboPos}, 107, {{1, 24, 2, 22, 21}, {8, 8, 23, 22, 4}}, 2},
    };
    for (const Case& c : cases) {
        const auto mills = geometryOf(c.board).NormalMills;
        std::size_t rows = 0;
        std::set<ComboRow> strays;
        std::size_t strayCount = 0;
        std::set<std::pair<int, int>> pairsWithRows;
        for (auto table : c.tables)
            for (const ComboRow& row : table) {
                ++rows;
                const auto pairs = pairsOf(row, mills);
                // A stray adds to the count each time it is listed, while the set keeps it once.
                if (pairs.empty()) {
                    strays.insert(row);
                    ++strayCount;
                }
                pairsWithRows.insert(pairs.begin(), pairs.end());
            }
        EXPECT_EQ(rows, c.rows) << "board " << c.board;
        EXPECT_EQ(strayCount, c.strayCount) << "board " << c.board;
        for (const ComboRow& stray : c.strays) EXPECT_TRUE(strays.count(stray)) << "board " << c.board;
        if (c.board == 3) {
            // Counts the different crossings that have at least one row, so losing the last row of
            // a crossing shows up here as well as in the row total.
            EXPECT_EQ(pairsWithRows.size(), 34u);
        }
    }
}

TEST(CentreTables, PairOppositeFourWayPointsInBothOrders) {
    struct Case {
        int board;
        std::span<const rule::CenterRow> rows;
    };
    for (const Case& c :
         {Case{0, rule::Field0Center}, Case{1, rule::HexagonCenter}, Case{2, rule::Field2Center},
          Case{3, rule::Field3Center}, Case{4, rule::Field4Center}, Case{5, rule::Field5Center}}) {
        const auto adjacency = geometryOf(c.board).FieldToMove;
        for (const rule::CenterRow& row : c.rows) {
            const auto& slots = adjacency[static_cast<std::size_t>(row[0])];
            // A slot of -1 means no neighbour in that direction, so a point without one has all
            // its ways open.
            EXPECT_EQ(std::count(slots.begin(), slots.end(), -1), 0)
                << "board " << c.board << " point " << row[0];
            // The reversed row has to be listed too, so that a lookup by either point of a pair
            // finds the other.
            EXPECT_NE(std::find(c.rows.begin(), c.rows.end(), rule::CenterRow{row[1], row[0]}), c.rows.end())
                << "board " << c.board;
        }
    }
}

class SetupTest : public RuleFixture {};

TEST_F(SetupTest, PicksTheBoardsTablesAndGivesTheHexagonItsOwnBack) {
    // The reference points to the opponent the fixture owns. Another arrange would destroy it, so
    // the later boards are chosen by calling Setup on it directly.
    Old2AI& opponent = arrange(0, "........ ........ ........", 1, 3);
    // Comparing data() checks that the very same table is used, not just one with equal contents.
    EXPECT_EQ(opponent.DangerComboPos.data(), rule::Field0DangerComboPos.data());
    EXPECT_EQ(opponent.DangerComboPos2.data(), rule::Field0DangerCombopos2.data());
    EXPECT_EQ(opponent.Center.data(), rule::Field0Center.data());
    // The same opponent set up for the hexagon afterwards.
    SessionData::Field = 1;
    // The board is read from SessionData, so Field is set before this call, which must replace all
    // three of board 0's tables.
    opponent.Setup(1);
    EXPECT_EQ(opponent.DangerComboPos.data(), rule::HexagonDangerComboPos.data());
    EXPECT_EQ(opponent.DangerComboPos2.data(), rule::HexagonDangerComboPos2.data());
    EXPECT_EQ(opponent.Center.data(), rule::HexagonCenter.data());
    // The opponent still holds the hexagon's second table when the loop starts, so board 2 passes
    // only if Setup clears it.
    for (int board = 2; board <= 5; ++board) {
        SessionData::Field = board;
        opponent.Setup(2);
        EXPECT_TRUE(opponent.DangerComboPos2.empty()) << "board " << board;
        EXPECT_FALSE(opponent.DangerComboPos.empty()) << "board " << board;
    }
    // No Setup has run on this one; the hexagon's table is what construction alone leaves in
    // place.
    EXPECT_EQ(Old2AI().DangerComboPos.data(), rule::HexagonDangerComboPos.data()) << "a new opponent";
}

} // namespace
} // namespace quarnix::testing
