// The shared position tests on small boards. Board 0 is drawn ring by ring: outer 0-7, middle 8-15,
// inner 16-23, corners at the even points.
#include "RuleFixture.h"

namespace quarnix::testing {
namespace {

class PositionTests : public RuleFixture {};

// O's mill 8-9-10 is locked in: every neighbour of its points is taken.
constexpr const char* lockedMillNextTo1 = "XXX..... OOOO...O .O......";

TEST_F(PositionTests, InMillCheckKeepsProtectedPiecesAndPiecesBesideALockedMill) {
    // Four pieces: the mill 0-1-2 is protected, 20 is free to go.
    arrange(0, "XXX..... O....... ....X...", 0, 3);
    EXPECT_EQ(ai->InMillCheck(pieceAt(1), -1), -1) << "protected";
    EXPECT_EQ(ai->InMillCheck(pieceAt(20), 7), pieceAt(20));
    EXPECT_EQ(ai->InMillCheck(pieceAt(1), 7), 7) << "a failing piece gives back the old number";

    // Three pieces in one complete mill: any of them may go, even beside O's locked mill.
    arrange(0, lockedMillNextTo1, 0, 3);
    EXPECT_EQ(ai->InMillCheck(pieceAt(1), -1), pieceAt(1));
    // With a fourth piece the same piece stays, already at the lowest level.
    arrange(0, "XXX..... OOOO...O .O..X...", 0, 1);
    EXPECT_EQ(ai->InMillCheck(pieceAt(1), -1), -1);
    // Not protected, but leaving 1 would open O's locked mill.
    arrange(0, ".X...X.. OOOO...O .O..X.X.", 0, 3);
    EXPECT_EQ(ai->InMillCheck(pieceAt(1), -1), -1);
}

TEST_F(PositionTests, InMillCheckKeepsABlockerThatOtherPiecesCouldReplace) {
    // X at 9 stands in O's row 8-9-10; O's 17 could step in behind it.
    arrange(0, "...X.OO. OXO..... .O..X..X", 0, 3);
    EXPECT_EQ(ai->InMillCheck(pieceAt(9), -1), -1);
    arrange(0, "...X.OO. OXO..... ....X..X", 0, 3);
    EXPECT_EQ(ai->InMillCheck(pieceAt(9), -1), pieceAt(9));
}

TEST_F(PositionTests, AllowedToCloseAMillHoldsBackOnlyWhereItIsTested) {
    // X could build the mill 0-1-2 with 9 and 3; nothing threatens it.
    const char* quiet = "X..X.O.. .X.OX.O. O...O..X";
    for (int level : {1, 3}) {
        arrange(0, quiet, 0, level);
        ai->startTurn();
        EXPECT_EQ(ai->AllowedToCloseAMill(), level == 1) << "level " << level;
    }
    arrange(0, quiet, 0, 3, {2, 2, 0});
    ai->startTurn();
    EXPECT_TRUE(ai->AllowedToCloseAMill()) << "while placing";
}

TEST_F(PositionTests, OpponentMillOpenLooksForACloserBesideTheGap) {
    struct Case {
        const char* board;
        bool open;
        const char* what;
    };
    for (const Case& c : {
             Case{"X.X.X.X. ..O..O.. OO......", false, "only the mill's own pieces touch the gap at 18"},
             Case{"X.X.X.X. ..O..O.. OO.O....", true, "O's 19 can step into 18"},
             Case{"X.X.X.X. .....O.. OO......", true, "O jumps with three pieces"},
         }) {
        arrange(0, c.board, 0, 3);
        EXPECT_EQ(ai->OpponentMillOpen(), c.open) << c.what;
    }
    SessionData::Jump = false;
    arrange(0, "X.X.X.X. .....O.. OO......", 0, 3);
    EXPECT_FALSE(ai->OpponentMillOpen()) << "without jumping";
}

TEST_F(PositionTests, SmallTestsOfMillsAroundAPoint) {
    arrange(0, "XXX....X ........ OOO.O...", 0, 3);
    EXPECT_TRUE(ai->MyMillCantbeBlock());
    EXPECT_TRUE(ai->canIOpenAnExtraMill(-2, -2)) << "0-1-2 can open towards 3";
    EXPECT_FALSE(ai->canIOpenAnExtraMill(0, -2)) << "the only mill is excluded";
    arrange(0, "XXX....X ........ OOO.O...", 0, 1);
    EXPECT_FALSE(ai->canIOpenAnExtraMill(-2, -2)) << "never at level 1";

    arrange(1, "XXX......... .........OOO ............", 0, 3);
    main->PlayerMills[1] = 0;
    EXPECT_FALSE(ai->MyMillCantbeBlock()) << "never on the hexagon";

    // O's 0-1-2 is locked by X's 3, 7 and 9.
    arrange(0, "OOOX...X .X...... ........", 0, 3);
    EXPECT_TRUE(ai->blockopponentMill(3)) << "3 touches the locked mill";
    EXPECT_FALSE(ai->blockopponentMill(11));
    arrange(0, "X....... OXO..... ..O.....", 0, 3);
    EXPECT_TRUE(ai->inOpponentMillWithouAnyOtherChecks(pieceAt(9)));
    EXPECT_FALSE(ai->inOpponentMillWithouAnyOtherChecks(pieceAt(0)));
}

} // namespace
} // namespace quarnix::testing
