// Removal phases played through the board input on positions drawn as text ('.', 'X' seat 0,
// 'O' seat 1, '#' seat 2, one character per point).
#include "GameFixture.h"

namespace quarnix::testing {
namespace {

class Removal : public GameFixture {
  protected:
    int pieces(int seat) { return game().CurrentPlayerStones[seat]; }
    bool empty(int point) { return game().Field[point][0] == -1; }
};

// Board 0: outer square 0..7 (0 top left, clockwise), middle 8..15, inner 16..23.
TEST_F(Removal, OnlyPiecesOutsideMillsMayBeTakenAndWrongTapsDoNothing) {
    start();
    arrange("XX.X.... OOO..O.. ....X.X.", 0);
    tap(3);
    tap(2); // closes 0-1-2
    pass();
    ASSERT_TRUE(game().boardControl.CanSteal);
    EXPECT_EQ(game().infoLine(), "Steal a piece");
    for (int wrong : {9, 0, 5}) { // in a mill, own piece, empty point
        tap(wrong);
        EXPECT_TRUE(game().boardControl.CanSteal) << "tap on " << wrong;
    }
    EXPECT_EQ(pieces(1), 4);
    tap(13);
    EXPECT_TRUE(empty(13));
    EXPECT_EQ(pieces(1), 3);
    EXPECT_EQ(game().Playerturn, -2);
    pass();
    EXPECT_EQ(game().Playerturn, 1);
    EXPECT_EQ(game().UndoActions.back().stealedstones.size(), 1u);
    EXPECT_EQ(game().CountOfStealedStones, 1);
}

TEST_F(Removal, NothingToTakeShowsTheNoticeAndPassesUnlessCrackMillIsOn) {
    for (bool crack : {false, true}) {
        SessionData::CrackMills = crack;
        start();
        arrange("XX.X.... OOO..... ....X.X.", 0);
        tap(3);
        tap(2);
        pass();
        if (!crack) {
            EXPECT_TRUE(game().shown(widgets::NoPiecesNotice));
            EXPECT_EQ(game().Playerturn, -2) << "the turn passes at once";
            pass();
            EXPECT_EQ(game().Playerturn, 1);
            wait(2000);
            EXPECT_FALSE(game().shown(widgets::NoPiecesNotice));
        } else {
            tap(9); // every piece stands in a mill: any may go
            EXPECT_TRUE(empty(9));
        }
    }
}

TEST_F(Removal, FairPlayTakesOneFromEachOpponentOtherwiseOneFromEither) {
    for (bool fair : {true, false}) {
        SessionData::FairPlay = fair;
        SessionData::Field = 1;
        SessionData::CountofPlayer = 3;
        SessionData::CountOfRealPlayers = 3;
        start();
        // Board 1: mill 11-0-1 on the outer ring; seat 0 places 1 to close it.
        arrange("X..O.O.O...X ............ ....#.#.#...", 0, {1, 0, 0});
        tap(1);
        pass();
        ASSERT_TRUE(game().boardControl.CanSteal);
        EXPECT_EQ(game().infoLine(), fair ? "Steal a piece of each opponent" : "Steal a piece");
        tap(3);
        EXPECT_TRUE(empty(3));
        if (fair) {
            tap(5); // a second piece of the same opponent is refused
            EXPECT_FALSE(empty(5));
            EXPECT_NE(game().Playerturn, -2);
            tap(28);
            EXPECT_TRUE(empty(28));
        }
        EXPECT_EQ(game().Playerturn, -2) << "the phase is over";
    }
}

TEST_F(Removal, TwoMillsAtOnceOwesTwoRemovalsOnBoardsWithMultiRemoval) {
    // Board 4: 0-1-2 and 0-7-6 close at 0; board 3: 0-1-2 and 0-19-31 close at 0.
    struct Case {
        int board;
        const char* position;
        std::array<int, 3> takes;
    };
    for (const Case& c : {Case{4, ".XX.O.XX .O...O.O ........", {4, 9, 13}},
                          Case{3, ".XX.O.O.O....... ...X..........OX", {4, 6, 8}}}) {
        SessionData::Field = c.board;
        start();
        arrange(c.position, 0, {1, 0, 0});
        tap(0);
        pass();
        ASSERT_TRUE(game().boardControl.CanSteal) << "board " << c.board;
        EXPECT_EQ(game().infoLine(), "Steal 2 pieces");
        EXPECT_EQ(std::vector<int>(game().boardControl.removal.left.seats.begin(),
                                   game().boardControl.removal.left.seats.end()),
                  (std::vector<int>{1, 1}));
        tap(c.takes[0]);
        EXPECT_NE(game().Playerturn, -2);
        if (c.board == 3) {
            EXPECT_EQ(game().infoLine(), "Steal a piece") << "boards 2 and 3 count down";
        }
        tap(c.takes[1]);
        EXPECT_EQ(game().Playerturn, -2);
        EXPECT_FALSE(game().shown(widgets::NoPiecesNotice));
        EXPECT_EQ(pieces(1), 2);
    }
}

TEST_F(Removal, MultiRemovalStopsWhenTheOpponentRunsOutOfFreePieces) {
    // Board 2: placing at 1 closes 1-2-3 and 0-1-6; seat 1 has a mill 19-18-17 and one free piece.
    SessionData::Field = 2;
    start();
    arrange("X.XX..X.. ........ OOO.O .......", 0, {1, 0, 0});
    ASSERT_EQ(game().Field[17][0], 1);
    tap(1);
    pass();
    ASSERT_TRUE(game().boardControl.CanSteal);
    EXPECT_EQ(game().infoLine(), "Steal 2 pieces");
    tap(21);
    EXPECT_TRUE(empty(21));
    EXPECT_TRUE(game().shown(widgets::NoPiecesNotice));
    EXPECT_EQ(game().Playerturn, -2);
}

TEST_F(Removal, ASeatOfAThreeSeatGameDroppingToTwoIsOutAndSkipped) {
    SessionData::Field = 1;
    SessionData::CountofPlayer = 3;
    SessionData::CountOfRealPlayers = 3;
    start();
    arrange("X..O.O.O...X ............ ....#.#.#.#.", 0, {1, 0, 0});
    tap(1);
    pass();
    tap(3); // seat 1 is down to 2 pieces
    tap(28);
    const Main::NameBar& bar = Main::nameBar(1);
    EXPECT_TRUE(game().shown(bar.cross));
    EXPECT_EQ(game().labelText(bar.reason), "Less than 3 pieces");
    EXPECT_FALSE(empty(5));
    pass();
    EXPECT_EQ(game().Playerturn, 2) << "seat 1 is skipped";
    // Seat 2 moves before seat 1's pieces leave the board: the record has seat 1 out from the
    // removal, as every device of an online game sees it, whenever its pieces go.
    tap(30);
    tap(29);
    wait(3000);
    EXPECT_TRUE(empty(5));
    EXPECT_TRUE(empty(7));
    EXPECT_EQ(pieces(1), 0);
    EXPECT_FALSE(game().gameHasEnd);
    EXPECT_TRUE(game().shown(Main::nameBar(2).panel));
    const auto& entries = game().record().entries;
    ASSERT_EQ(entries.size(), 3u) << game().recordText();
    EXPECT_EQ(entries[0].removals.size(), 2u);
    EXPECT_EQ(entries[1].kind, RecordEntry::Kind::Out);
    EXPECT_EQ(entries[1].seat, 1);
    EXPECT_EQ(entries[2].seat, 2);
}

TEST_F(Removal, JumpingNeedsExactlyThreePiecesAndTheOption) {
    struct Case {
        bool jump;
        const char* position;
        bool jumps;
    };
    for (const Case& c :
         {Case{true, "XX...... O.O.O... ....X...", true}, Case{false, "XX...... O.O.O... ....X...", false},
          Case{true, "XX...... O.O.O... ....X.X.", false}}) {
        SessionData::Jump = c.jump;
        start();
        arrange(c.position, 0);
        tap(20);
        tap(5); // far away
        EXPECT_EQ(!empty(5), c.jumps) << "jump " << c.jump << " " << c.position;
    }
}

TEST_F(Removal, TapsAfterTheMoveAreHeldBackUntilTheNextTurn) {
    start();
    tap(0);
    EXPECT_EQ(game().Playerturn, -2);
    tap(1);
    arrange("XX.X.... OOO..O.. ....X.X.", 0);
    tap(3);
    tap(2);
    // The removal has not started yet: taps in the pause neither move nor take.
    tap(2);
    tap(4);
    EXPECT_TRUE(empty(4));
    EXPECT_FALSE(game().boardControl.CanSteal);
    pass();
    EXPECT_TRUE(game().boardControl.CanSteal);
}

TEST_F(Removal, LeavingAMillAndComingBackClosesItAgain) {
    start();
    arrange("XXX..... O.O.O... ....X...", 0);
    tap(2);
    tap(3);
    pass();
    EXPECT_FALSE(game().boardControl.CanSteal);
    game().SignalPlayer(0, true); // seat 0 again, for the test
    tap(3);
    tap(2);
    pass();
    EXPECT_TRUE(game().boardControl.CanSteal);
}

} // namespace
} // namespace quarnix::testing

namespace quarnix::testing {
namespace {

// Seat 1 (on 1, 3, 5, 7) of three is boxed in by seat 0 and by seat 2 on 15, and out at its turn;
// seat 2 slides, and seat 0 has the turn, a second after the block.
class BlockedSeat : public Removal {
  protected:
    void SetUp() override {
        Removal::SetUp();
        SessionData::Field = 1;
        SessionData::CountofPlayer = 3;
        SessionData::CountOfRealPlayers = 3;
        start();
        arrange("XOXOXOXOX... ...#........ ....#.#.....", 1);
        ASSERT_TRUE(game().shown(Main::nameBar(1).cross));
        wait(500);
        ASSERT_EQ(game().Playerturn, 2);
        tap(28);
        tap(27);
        wait(500);
        ASSERT_EQ(game().Playerturn, 0);
    }
};

TEST_F(BlockedSeat, ItsPiecesGoingDuringThePauseBeforeItsTurnLeaveItPassedOver) {
    wait(1800);
    tap(0);
    tap(11); // seat 1's pieces are taken off before the pause ends; it was out already
    EXPECT_EQ(game().RealPlayerTurn, 2);
    wait(500);
    EXPECT_EQ(game().CurrentPlayerStones[1], 0);
    EXPECT_EQ(game().Playerturn, 2);
    EXPECT_FALSE(game().gameHasEnd);
}

TEST_F(BlockedSeat, ItIsOutAtOnceThoughItsPiecesStayForThePause) {
    tap(0);
    tap(11); // frees point 0 beside seat 1's piece on 1, while its pieces are still on the board
    wait(500);
    EXPECT_FALSE(empty(1));
    EXPECT_EQ(game().Playerturn, 2) << "seat 1 is passed over";
    const auto& entries = game().record().entries;
    ASSERT_EQ(entries.size(), 3u) << game().recordText();
    EXPECT_EQ(entries[0].kind, RecordEntry::Kind::Out);
    EXPECT_EQ(entries[0].seat, 1);
    wait(3000);
    EXPECT_TRUE(empty(1));
    EXPECT_EQ(game().record().entries.size(), 3u) << "the seat went out once";
}

} // namespace
} // namespace quarnix::testing
