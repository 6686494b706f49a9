// The rules while pieces are still placed. Board 0 is drawn ring by ring: outer 0-7, middle 8-15,
// inner 16-23, corners at the even points.
#include "RuleFixture.h"

#include <set>

namespace quarnix::testing {
namespace {

class Placing : public RuleFixture {};

TEST_F(Placing, ClosesItsOwnOpenMillWhenSomeoneMayBeRobbed) {
    for (int level : {1, 2, 3}) {
        arrange(0, "XX...... .O..O... ........", 0, level, {7, 7, 0});
        EXPECT_EQ(turn(), (Change{2, -1, 2})) << "level " << level;
        EXPECT_EQ(ai->PiecesToPlace, 6);
    }
}

TEST_F(Placing, LeavesTheMillToTheLastRuleWhenNobodyMayBeRobbed) {
    // O's only pieces stand in a closed mill, so nothing could be taken.
    arrange(0, "XX...... OOO..... ........", 0, 3, {7, 6, 0});
    ai->startTurn();
    EXPECT_FALSE(ai->FieldToCloseAMill());
    EXPECT_TRUE(ai->MillclosingFields.empty());
    EXPECT_TRUE(ai->DoSomthingElse());
    EXPECT_EQ(main->Field[2][0], 0) << "the mill is closed all the same";

    SessionData::CrackMills = true;
    arrange(0, "XX...... OOO..... ........", 0, 3, {7, 6, 0});
    ai->startTurn();
    EXPECT_TRUE(ai->FieldToCloseAMill()) << "with crack-mill his mill pieces may be taken";
    EXPECT_EQ(main->Field[2][0], 0);
}

TEST_F(Placing, BlocksAnOpenMillOfTheOtherPlayer) {
    for (int level : {1, 2, 3}) {
        arrange(0, "...X.... OO...... ....X...", 0, level, {7, 7, 0});
        EXPECT_EQ(turn()->to, 10) << "level " << level;
    }
}

TEST_F(Placing, ARuleThatOnlyRecordsLeavesTheCountForTheRulesAfterIt) {
    // O's 0 and 9 share a second-table combo row with 17, 2 and 1 free.
    arrange(0, "O....X.. .O...... ....X...", 0, 3, {7, 7, 0});
    ai->startTurn();
    EXPECT_FALSE(ai->PreventAMill());
    EXPECT_TRUE(std::set<int>({17, 2, 1}).count(ai->PreventStonePos)) << ai->PreventStonePos;
    EXPECT_EQ(ai->PreventStone, 2) << "the next piece";
    EXPECT_EQ(ai->PiecesToPlace, 7);

    arrange(0, "O....X.. .O...... ....X...", 0, 3, {7, 7, 0});
    const auto change = turn();
    ASSERT_TRUE(change);
    EXPECT_EQ(change->from, -1);
    EXPECT_EQ(ai->PiecesToPlace, 6);
}

TEST_F(Placing, OnlyTheFirstSeatSpendsItsRecordedCombos) {
    // 0 and 4 make a combo at 2 (and one at 6).
    for (int seat : {0, 1}) {
        const std::string board = seat == 0 ? "X...X... ........ ....O..O" : "O...O... ........ ....X..X";
        arrange(0, board, seat, 3, {7, 7, 0});
        ai->startTurn();
        ai->PrepareAMill();
        ASSERT_FALSE(ai->MillPrepare1.empty());
        std::set<int> targets;
        for (const auto& combo : ai->MillPrepare1) targets.insert(combo.Field);
        EXPECT_EQ(targets, (std::set<int>{2, 6}));
        if (seat == 1) {
            EXPECT_FALSE(ai->PrepareMillSet()) << "player 1 keeps to its last-piece rules";
            continue;
        }
        ASSERT_TRUE(ai->PrepareMillSet());
        EXPECT_TRUE(main->Field[2][0] == 0 || main->Field[6][0] == 0);
    }
}

TEST_F(Placing, AnswersAnOpeningCornerBesideIt) {
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        arrange(0, "X....... ........ ........", 1, 3, {8, 9, 0}, seed);
        seen.insert(turn()->to);
    }
    EXPECT_EQ(seen, (std::set<int>{9, 13})) << "corner 0 is answered on 9 or 13, not 15";
}

TEST_F(Placing, OpensTheHexagonOnAQuietCentrePointAtTheLowestLevel) {
    const std::set<int> centre{13, 15, 17, 19, 21, 23};
    for (unsigned seed = 1; seed <= 20; ++seed) {
        arrange(1, "............ ............ ............", 0, 1, {13, 13, 0}, seed);
        EXPECT_TRUE(centre.count(turn()->to));
    }
}

TEST_F(Placing, SecondPieceOfTheFirstSeatCompletesItsCentrePair) {
    arrange(0, "....O... .......X ........", 0, 3, {8, 8, 0});
    ai->startTurn();
    ASSERT_TRUE(ai->SetStartStone());
    EXPECT_EQ(main->Field[11][0], 0);
}

TEST_F(Placing, TakesTheOtherPlayersLastFreePoint) {
    // O has placed everything; 2 is the only empty point next to any of his pieces.
    arrange(0, "OO.X...X .X...... OX.....X", 0, 3, {2, 0, 0});
    ai->startTurn();
    ASSERT_TRUE(ai->WinWithBlock());
    EXPECT_EQ(main->Field[2][0], 0);
    // Two of his pieces touch 2: it counts twice, so it is not his last free point.
    arrange(0, "OO.OX..X .X.X.... OX.....X", 0, 3, {2, 0, 0});
    ai->startTurn();
    EXPECT_FALSE(ai->WinWithBlock());
}

} // namespace
} // namespace quarnix::testing
