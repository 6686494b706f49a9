// Removing pieces after a mill, and what the opponent tells the other devices online. Boards 0 and 4
// are drawn ring by ring (outer 0-7, middle 8-15, inner 16-23), the hexagon ring by ring of twelve.
#include "RuleFixture.h"

#include "online/RemoteCalls.h"

namespace quarnix::testing {
namespace {

class Removal : public RuleFixture {
  protected:
    int piecesOf(int seat) const {
        int n = 0;
        for (int p = 0; p < main->FieldSize; ++p) n += main->Field[static_cast<std::size_t>(p)][0] == seat;
        return n;
    }
};

TEST_F(Removal, TwoMillsAtOnceOnTheTwelveMenBoardTakeTwoPiecesOfHis) {
    arrange(4, "..O..O.. XXX...XX .O..O.O.", 0, 3);
    main->StonesToStealAdditional = 1;
    ai->Steal(2);
    EXPECT_EQ(piecesOf(1), 3);
    EXPECT_EQ(main->Playerturn, -2) << "the turn passed once the removals were made";
}

TEST_F(Removal, OnTheHexagonFairPlayTakesFromEachOpponentAndOtherwiseOnce) {
    SessionData::CountofPlayer = 3;
    const char* board = "XX.........X .O.O.O...... .#.#.#......";
    for (bool fair : {false, true}) {
        SessionData::FairPlay = fair;
        arrange(1, board, 0, 3);
        ai->Steal(1);
        EXPECT_EQ(piecesOf(1) + piecesOf(2), fair ? 4 : 5) << "fair play " << fair;
        if (fair) {
            EXPECT_EQ(piecesOf(1), 2);
        }
        EXPECT_EQ(main->Playerturn, -2);
    }
}

TEST_F(Removal, NobodyToRobTakesNothingAndLeavesTheTurnToTheController) {
    arrange(0, "XXX..X.. ........ OOO.....", 0, 3);
    const MillBoard before = *main;
    ai->Steal(1);
    EXPECT_FALSE(changeSince(before));
    EXPECT_EQ(main->Playerturn, 0);
}

TEST_F(Removal, LeavesPiecesThatHemInALockedMillAtTheTopLevelOnceAllIsPlaced) {
    // O's 3 keeps his mill 0-1-2 locked; taking it would give that mill a way out.
    const char* board = "OOOO...X .X...... ....X...";
    for (int level : {2, 3}) {
        arrange(0, board, 0, level);
        EXPECT_EQ(ai->AllowedToStealPiece(pieceAt(3)), level == 2) << "level " << level;
    }
    arrange(0, board, 0, 3, {1, 0, 0});
    EXPECT_TRUE(ai->AllowedToStealPiece(pieceAt(3))) << "while it still places";
}

TEST_F(Removal, TakesTheLastPieceThatCanStillMove) {
    // Only O's 20 has a free neighbour.
    arrange(0, "OXOXOX.X ........ ....O...", 0, 3);
    const int mobile = pieceAt(20);
    ai->Steal(1);
    EXPECT_EQ(main->stonePos[mobile], -1);
    EXPECT_EQ(piecesOf(1), 3);
}

} // namespace
} // namespace quarnix::testing
