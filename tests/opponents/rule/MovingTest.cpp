// The rules once every piece is placed. Boards 0 and 4 are drawn ring by ring: outer 0-7, middle
// 8-15, inner 16-23, corners at the even points.
#include "RuleFixture.h"

#include <set>

namespace quarnix::testing {
namespace {

class Moving : public RuleFixture {};

// X's open mill 8-9-10 can be closed by 1; O's 17 sits next to the gap but threatens nothing.
constexpr const char* closable = ".X..O... X.X....O .O.OX.O.";

TEST_F(Moving, TheLowestLevelAlwaysClosesAndTheMiddleOneSometimesHoldsBack) {
    int closed = 0;
    int heldBack = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        arrange(0, closable, 0, 1, {0, 0, 0}, seed);
        ai->startTurn();
        ASSERT_TRUE(ai->FieldToCloseAMill());
        EXPECT_EQ(main->Field[9][0], 0);

        arrange(0, closable, 0, 2, {0, 0, 0}, seed);
        ai->startTurn();
        if (ai->FieldToCloseAMill())
            ++closed;
        else
            ++heldBack;
    }
    EXPECT_GT(closed, 0);
    EXPECT_GT(heldBack, 0);
}

TEST_F(Moving, PrefersClosingTwoMillsAtOnceWhereTheBoardPaysForBoth) {
    // Board 4: 0 into 8 closes 8-9-10 and 8-15-14; 0 into 7 closes only 23-15-7.
    const char* twoAtOnce = "X.O..O.. .XX...XX .O..XX.X";
    std::set<int> multi;
    std::set<int> single;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SessionData::MorabarabaMultiSteal = true;
        arrange(4, twoAtOnce, 0, 3, {0, 0, 0}, seed);
        const int piece = pieceAt(0);
        const auto change = turn();
        EXPECT_EQ(change->piece, piece);
        multi.insert(change->to);
        SessionData::MorabarabaMultiSteal = false;
        arrange(4, twoAtOnce, 0, 3, {0, 0, 0}, seed);
        single.insert(turn()->to);
    }
    EXPECT_EQ(multi, (std::set<int>{8}));
    EXPECT_TRUE(single.count(7)) << "without multi-removal both mills count alike";
}

TEST_F(Moving, BreaksAnotherOpenMillToCloseOneOnlyWhenItIgnoresItsPreferences) {
    // 11 could close 2-3-4, but it belongs to the open mill 10-11-12, which 9 can close.
    const char* board = "..X.X.O. .X.XX... O....O..";
    std::set<int> movedAtLevel3;
    std::set<int> movedAtLevel1;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        arrange(0, board, 0, 3, {0, 0, 0}, seed);
        movedAtLevel3.insert(turn()->from);
        arrange(0, board, 0, 1, {0, 0, 0}, seed);
        movedAtLevel1.insert(turn()->from);
    }
    EXPECT_EQ(movedAtLevel3, (std::set<int>{9}));
    EXPECT_TRUE(movedAtLevel1.count(11)) << "level 1 ignores the preference one time in three";
}

TEST_F(Moving, BlocksAMillThatWouldCloseNextMoveWithAnyPieceBesideTheGap) {
    // O's 17 can step into 9; X's only piece beside 9 stands in its protected mill.
    arrange(0, "XXX..O.O O.O..... .O..X.X.", 0, 3);
    const int piece = pieceAt(1);
    EXPECT_EQ(ai->InMillCheck(piece, -1), -1);
    EXPECT_EQ(turn(), (Change{piece, 1, 9}));
}

TEST_F(Moving, WithThreePiecesEachNeverLetsGoOfAPieceThatShutsAMillOfTheOther) {
    // X's 9 stands in O's row 8-9-10.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        arrange(0, "X....... OXO..... ....O.X.", 0, 3, {0, 0, 0}, seed);
        const int blocker = pieceAt(9);
        ai->startTurn();
        const MillBoard before = *main;
        ASSERT_TRUE(ai->EndgameSetPreMill());
        EXPECT_NE(changeSince(before)->piece, blocker);
    }
}

TEST_F(Moving, WhileJumpingRecordsABlockOnlyForItsFirstPiece) {
    // O's 21 and 14 make a second-table combo; X jumps with three pieces.
    arrange(0, "OOO..... ..X...O. ..X..OX.", 0, 3);
    ai->startTurn();
    EXPECT_FALSE(ai->PreventAMill());
    EXPECT_EQ(ai->PreventStone, pieceAt(10));
    EXPECT_NE(ai->PreventStonePos, -1);
    EXPECT_EQ(main->Field[ai->PreventStonePos][0], -1);

    // Now its first piece, 3, helps to lock O's mill 0-1-2 and may not leave: nothing is recorded.
    arrange(0, "OOOX...X .X....O. .....O..", 0, 3);
    ai->startTurn();
    EXPECT_FALSE(ai->PreventAMill());
    EXPECT_EQ(ai->PreventStonePos, -1);
}

} // namespace
} // namespace quarnix::testing
