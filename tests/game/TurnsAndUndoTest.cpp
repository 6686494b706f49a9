/*
 * Plays short stretches of a game through taps, buttons and virtual time to pin down how the turn
 * is handed on and what undo takes back. A finished move leaves Playerturn at -2 for a pause
 * before the next seat gets its turn, which is why the tests call pass() or wait() between moves.
 * The undo tests compare the board as well as the counters, since a piece can return to its point
 * while a count goes wrong. Where computers take part, TestOpponents has to exist before start()
 * creates them.
 */
#include "GameFixture.h"
#include "TestOpponent.h"

namespace quarnix::testing {
namespace {

class Turns : public GameFixture {};

TEST_F(Turns, APersonsMoveIsFollowedByHalfASecondAndAComputersByWhatIsLeftOfIt) {
    TestOpponents opponents;
    SessionData::CountOfRealPlayers = 1;
    Main& m = start();
    tap(0);
    EXPECT_EQ(m.Playerturn, -2);
    // The pause lasts 500 ms: after 499 nothing has changed, and one more hands over the turn. The
    // computer's 2000 ms of thinking use up that half second, so only 5 ms follow its move.
    wait(499);
    EXPECT_EQ(m.Playerturn, -2);
    EXPECT_EQ(m.labelText(widgets::PlayerTurnText), "It's Anna's turn");
    opponents.first().thinkMs = 2000; // set before its turn starts
    wait(1);
    EXPECT_EQ(m.Playerturn, 1);
    wait(2000); // the computer moves after thinking for 2 s …
    EXPECT_EQ(m.Playerturn, -2);
    wait(5); // … and the pause after it is 5 ms
    EXPECT_EQ(m.Playerturn, 0);
}

TEST_F(Turns, PassingTwiceInARowPassesOnce) {
    Main& m = start();
    m.NextPlayer();
    // This call arrives while the first handover is still pending. If it counted, the turn would
    // skip seat 1 and a second position would be kept.
    m.NextPlayer();
    pass();
    EXPECT_EQ(m.Playerturn, 1);
    EXPECT_EQ(m.OldRounds.size(), 1u);
}

TEST_F(Turns, KeepsAtMostSevenPositionsPerSeatAndOffersADrawAfterSeventeenQuietTurns) {
    Main& m = start();
    arrange("X.X.X.X. ........ O.O.O.O.", 0);
    int offered = 0;
    int turns = 0;
    for (; turns < 60 && !m.shown(widgets::DrawQuestion); ++turns) {
        // Each seat steps out on one turn and back on its next: turns 0 and 1 play 0 to 1 and 16
        // to 17, turns 2 and 3 play them back, so the position recurs every four turns.
        const int me = game().boardControl.myPlayerNumber;
        // Shuttle one piece back and forth: never a mill, and never the same position three times
        // in a row within the kept history for the first 17 turns.
        const int from = me == 0 ? (turns / 2 % 2 == 0 ? 0 : 1) : (turns / 2 % 2 == 0 ? 16 : 17);
        const int to = me == 0 ? (from == 0 ? 1 : 0) : (from == 16 ? 17 : 16);
        tap(from);
        tap(to);
        pass();
        // Seven positions for each of the two seats.
        EXPECT_LE(m.OldRounds.size(), 14u);
    }
    ASSERT_TRUE(m.shown(widgets::DrawQuestion));
    offered = turns;
    EXPECT_LE(offered, 17);
    EXPECT_EQ(m.texts.DrawQuestion[0], m.labelText(widgets::DrawQuestionText));
    press(widgets::PlayOnButton);
    // Playing on restarts the quiet-turn count at 4 rather than 0 and drops the kept positions.
    EXPECT_EQ(m.RoundWithoutMills, 4);
    EXPECT_TRUE(m.OldRounds.empty());
    EXPECT_FALSE(m.shown(widgets::DrawQuestion));
}

TEST_F(Turns, NoDrawIsOfferedOnTheComputersTurn) {
    TestOpponents opponents;
    opponents.play = false;
    SessionData::CountOfRealPlayers = 1;
    Main& m = start();
    // Set by hand, well above the 17 turns within which the test before gets its question. Both
    // seats are signalled with the same count, so only the seat makes the difference.
    m.RoundWithoutMills = 30;
    m.SignalPlayer(1, true);
    EXPECT_FALSE(m.shown(widgets::DrawQuestion));
    m.SignalPlayer(0, true);
    EXPECT_TRUE(m.shown(widgets::DrawQuestion));
}

struct TurnLine {
    int language;
    const char* name;
    const char* line;
};

class TurnLines : public GameFixture, public ::testing::WithParamInterface<TurnLine> {};

// The name picks the grammar of the line: "You" becomes "your", "Du" takes "bist", and both "Sie"
// and "Ich" give "Sie sind". Any other name is put in unchanged with the third person.
TEST_P(TurnLines, NameTheSeatAndFitThePronoun) {
    SessionData::LanguageNumber = GetParam().language;
    SessionData::PlayerNames = {std::string(GetParam().name), std::string("Ben"), std::nullopt};
    EXPECT_EQ(start().labelText(widgets::PlayerTurnText), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Names, TurnLines,
                         ::testing::Values(TurnLine{0, "Anna", "It's Anna's turn"},
                                           TurnLine{0, "You", "It's your turn"},
                                           TurnLine{1, "Anna", "Anna ist an der Reihe"},
                                           TurnLine{1, "Sie", "Sie sind an der Reihe"},
                                           TurnLine{1, "Du", "Du bist an der Reihe"},
                                           TurnLine{1, "Ich", "Sie sind an der Reihe"},
                                           // Names that only contain the pronouns stay as they are.
                                           TurnLine{1, "Dustin", "Dustin ist an der Reihe"},
                                           TurnLine{1, "Ichiro", "Ichiro ist an der Reihe"},
                                           TurnLine{1, "Siegfried", "Siegfried ist an der Reihe"}));

class Undo : public GameFixture {
  protected:
    void SetUp() override {
        // The base runs first so that nothing it sets up can overwrite the undo option.
        GameFixture::SetUp();
        SessionData::Undo = true;
    }
};

TEST_F(Undo, AgainstTheComputerTakesBackBothLastMovesAndTheirRemovals) {
    TestOpponents opponents;
    SessionData::CountOfRealPlayers = 1;
    Main& m = start();
    press(widgets::UndoButton); // nothing placed yet: nothing happens
    EXPECT_EQ(m.Playerturn, 0);
    tap(3);
    pass(); // the computer places on 0
    pass();
    ASSERT_EQ(m.Field[0][0], 1);
    ASSERT_TRUE(m.shown(widgets::UndoButton));
    EXPECT_EQ(opponents.first().piecesToPlace, 8);
    press(widgets::UndoButton);
    EXPECT_EQ(m.Field[0][0], -1);
    EXPECT_EQ(m.Field[3][0], -1);
    EXPECT_EQ(m.StonesSet, (std::array<int, 3>{0, 0, 0}));
    // The opponent works out its piece number from this count: 13 * 1 + 9 - 9 = 13 for the first
    // piece. Left at 8, it would go on with piece 14 although 13 is off the board again.
    EXPECT_EQ(opponents.first().piecesToPlace, 9) << "the same piece is placed again next time";
    EXPECT_EQ(game().boardControl.stonesToPlacePlayer[0], 9);
    EXPECT_EQ(m.Playerturn, 0);
    EXPECT_EQ(m.record().entries.size(), 0u) << "both moves are off the record";
    tap(5);
    // Piece 0, which had stood on 3, is used again, and the record restarts at move 1.
    EXPECT_EQ(m.Field[5], (std::array<int, 2>{0, 0}));
    EXPECT_NE(m.recordText().find("\n1. d1\n"), std::string::npos) << m.recordText();
}

TEST_F(Undo, InsideARemovalPhaseTakesBackTheMillAndTheSamePersonMovesAgain) {
    Main& m = start();
    arrange("XX.X.... OOO..O.. ....X.X.", 0);
    // Sliding from 3 to 2 completes 0-1-2 and opens the removal phase. Undo is pressed before any
    // piece is taken, so only the slide has to be reversed.
    tap(3);
    tap(2);
    pass();
    ASSERT_TRUE(game().boardControl.CanSteal);
    press(widgets::UndoButton);
    EXPECT_FALSE(game().boardControl.CanSteal);
    EXPECT_EQ(m.Field[3][0], 0);
    EXPECT_EQ(m.Field[2][0], -1);
    EXPECT_EQ(m.Playerturn, 0);
    tap(3);
    tap(4);
    EXPECT_EQ(m.Field[4][0], 0) << "the person moves again";
}

TEST_F(Undo, PutsRemovedPiecesBackWithoutCountingThemAsPlaced) {
    Main& m = start();
    arrange("XX.X.... OOO..O.. ....X.X.", 0);
    tap(3);
    tap(2);
    pass();
    tap(13);
    pass();
    ASSERT_EQ(m.CurrentPlayerStones[1], 3);
    // The mill was closed by a slide, not a placement, so neither reversing it nor returning the
    // removed piece may change these counts.
    const auto placed = m.StonesSet;
    // People only: undo gives the turn back to the previous person, with the removal undone.
    m.UndoLastAction();
    EXPECT_EQ(m.Field[13][0], 1);
    EXPECT_EQ(m.CurrentPlayerStones[1], 4);
    EXPECT_EQ(m.StonesSet, placed);
    EXPECT_EQ(m.CountOfStealedStones, 0);
    EXPECT_EQ(m.StealedStones[0], -1);
    EXPECT_EQ(m.Playerturn, 0);
    EXPECT_EQ(game().boardControl.myPlayerNumber, 0);
}

TEST_F(Undo, DoesNothingOnceTheGameIsOver) {
    Main& m = start();
    arrange("XX.X.... OOO..... ....X.X.", 0);
    m.GameEnd = true;
    tap(3);
    m.UndoLastAction();
    EXPECT_EQ(m.Field[3][0], 0);
}

TEST_F(Undo, ThreeSeatsWithTwoComputersTakesBackOneMoveOfEach) {
    TestOpponents opponents;
    SessionData::Field = 1;
    SessionData::CountofPlayer = 3;
    SessionData::CountOfRealPlayers = 1;
    Main& m = start();
    tap(5);
    // The computers take the lowest free points, 0 and 1. Four passes bring the turn back to seat
    // 0 with one undo entry for each seat.
    for (int k = 0; k < 4; ++k) pass();
    ASSERT_EQ(m.Playerturn, 0);
    ASSERT_EQ(m.UndoActions.size(), 3u);
    press(widgets::UndoButton);
    EXPECT_TRUE(m.UndoActions.empty());
    EXPECT_EQ(m.Playerturn, 0);
    EXPECT_EQ(opponents.first().piecesToPlace, 9);
    EXPECT_EQ(opponents.second().piecesToPlace, 9);
}

} // namespace
} // namespace quarnix::testing

namespace quarnix::testing {
namespace {

TEST_F(Undo, TakingBackTwoRemovalsOfOneMoveCountsNoPlacement) {
    SessionData::Field = 1;
    SessionData::CountofPlayer = 3;
    SessionData::CountOfRealPlayers = 3;
    Main& m = start();
    // The last argument leaves seat 0 one piece to place, so tap(1) alone is its whole move. It
    // completes 11-0-1, where the ring closes, and earns a piece from each opponent: seat 1 loses
    // the one on 3, seat 2 the one on 28.
    arrange("X..O.O.O...X ............ ....#.#.#.#.", 0, {1, 0, 0});
    tap(1);
    pass();
    tap(3);
    tap(28); // one piece of each opponent
    pass();
    ASSERT_EQ(m.CountOfStealedStones, 2);
    const auto placed = m.StonesSet;
    m.UndoLastAction();
    EXPECT_EQ(m.StonesSet[0], placed[0] - 1) << "the mill-closing placement is taken back";
    EXPECT_EQ(m.StonesSet[1], placed[1]);
    EXPECT_EQ(m.StonesSet[2], placed[2]);
    EXPECT_EQ(m.CountOfStealedStones, 0);
    EXPECT_EQ(m.Field[3][0], 1);
    EXPECT_EQ(m.Field[28][0], 2);
}

TEST_F(Undo, PressedWhileTheComputerThinksAfterARemovalGivesThePersonTheTurnBack) {
    TestOpponents opponents;
    SessionData::CountOfRealPlayers = 1;
    Main& m = start();
    arrange("XX.X.... O.O.O.O. ....X.X.", 0);
    opponents.first().thinkMs = 400; // the computer answers later, as the searching engine does
    tap(3);
    tap(2);
    pass();
    tap(8); // the removal phase ends with this piece
    EXPECT_FALSE(game().boardControl.CanSteal);
    // Covers the half-second pause plus 100 ms of the 400 ms of thinking. The computer has the
    // turn but has not moved, so undo has only the person's slide and removal to take back.
    wait(600); // the computer has its turn and is still thinking
    ASSERT_EQ(m.Playerturn, 1);
    ASSERT_TRUE(m.shown(widgets::UndoButton));
    press(widgets::UndoButton);
    EXPECT_EQ(m.Playerturn, 0) << "the person moves again";
    EXPECT_EQ(m.Field[8][0], 1);
    EXPECT_EQ(m.Field[3][0], 0);
    tap(3);
    tap(4);
    EXPECT_EQ(m.Field[4][0], 0);
}

} // namespace
} // namespace quarnix::testing
