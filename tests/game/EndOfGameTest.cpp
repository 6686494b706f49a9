/*
 * Checks what a finished or abandoned game leaves behind: the result line, the win counter in
 * SessionData, the reported events and the widgets on show. Positions are laid out with arrange
 * close to the end, so a few taps, or none, decide the game. Session values such as board,
 * difficulty or earlier wins are set before start is called.
 */
#include "GameFixture.h"
#include "TestOpponent.h"

namespace quarnix::testing {
namespace {

class EndOfGame : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        SessionData::CountOfRealPlayers = 1;
        SessionData::PlayerNames = {std::string("You"), std::string("Computer"), std::nullopt};
        opponents.play = false;
    }
    // The person (seat 0) closes 0-1-2 and takes the computer's third-last piece.
    void winOnce() {
        // Seat 1 holds 8, 10 and 12. Moving 3 to 2 closes the mill, and taking 8 leaves it two
        // pieces, which ends the game.
        start();
        arrange("XX.X.... O.O.O... ....X.X.", 0);
        tap(3);
        tap(2);
        pass();
        tap(8);
        pass();
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(game().gameHasEnd);
    }
    TestOpponents opponents;
};

TEST_F(EndOfGame, AWinAgainstTheComputerIsCountedAndAnnounced) {
    SessionData::setDifficulty(3);
    winOnce();
    Main& m = game();
    EXPECT_TRUE(m.GameEnd);
    EXPECT_EQ(m.infoLine(), "You      have           won");
    EXPECT_EQ(SessionData::LastGameWon, 1);
    // Comparing the whole list also fixes the order and rules out further events.
    EXPECT_EQ(platform.analyticsEvents, (std::vector<std::string>{"WinAgainHard", "EndGame760"}));
    EXPECT_FALSE(m.shown(widgets::UndoButton));
    EXPECT_FALSE(m.shown(widgets::DifficultyQuestion));
}

// Master (6) stands beside the five levels: no question leads to it or away from it.
TEST_F(EndOfGame, TheThirdWinInARowOffersAHigherLevelButNeverAboveChallenging) {
    for (int level : {4, 5, 6}) {
        SessionData::setDifficulty(level);
        // Two earlier wins, so winOnce brings the third; at level 4 the counter is then back at 0.
        SessionData::LastGameWon = 2;
        winOnce();
        Main& m = game();
        EXPECT_EQ(m.shown(widgets::DifficultyQuestion), level < 5) << "level " << level;
        if (level == 4) {
            EXPECT_EQ(SessionData::LastGameWon, 0);
            EXPECT_EQ(m.labelText(widgets::DifficultyQuestionText),
                      "Do you want to increase the difficulty level?");
            press(widgets::DifficultyYesButton);
            EXPECT_EQ(SessionData::Difficulty(), 5);
            EXPECT_EQ(platform.analyticsEvents.back(), "Inrease");
        }
    }
}

TEST_F(EndOfGame, OnBoard2TheWinnerCalledYouHasWon) {
    SessionData::Field = 2;
    start();
    // Board 2: 1-2-3 is a mill; seat 1 keeps three pieces on 9, 11, 14.
    arrange(".XX.X.... O.O..O... ..........", 0);
    // Moving 4 to 3 closes the mill; taking 9 leaves seat 1 with 11 and 14.
    tap(4);
    tap(3);
    pass();
    tap(9);
    pass();
    EXPECT_EQ(game().infoLine(), "You have won");
}

TEST_F(EndOfGame, BothSeatsBlockedIsADraw) {
    SessionData::CountOfRealPlayers = 2;
    SessionData::Jump = false;
    SessionData::Field = 4;
    start();
    // Twelve pieces each fill the Morabaraba board: nobody can move.
    arrange("XOXOXOXO OXOXOXOX XOXOXOXO", 0);
    // No tap or pass comes first: the draw must already stand when arrange returns.
    Main& m = game();
    EXPECT_TRUE(m.gameHasEnd);
    EXPECT_EQ(m.infoLine(), "Draw");
    for (int seat = 0; seat < 2; ++seat) {
        EXPECT_TRUE(m.shown(Main::nameBar(seat).cross));
        EXPECT_EQ(m.labelText(Main::nameBar(seat).reason), "All pieces were blocked");
    }
    EXPECT_EQ(platform.analyticsEvents, std::vector<std::string>{"Draw"});
}

TEST_F(EndOfGame, LeavingALostGameIsReported) {
    start();
    arrange("XXX..... OOO.O.O. OOO.....", 0);
    press(widgets::LeaveButton);
    EXPECT_EQ(platform.analyticsEvents, std::vector<std::string>{"LeaveLostGame"});
    // The event is there right after the press, but the menu is checked only once due work has
    // run.
    platform.runDue();
    EXPECT_EQ(platform.currentScreen()->name(), "Menu");
}

TEST_F(EndOfGame, RestartStartsTheSameGameAnew) {
    winOnce();
    wait(1500);
    // Set to true so that the check below proves the restart cleared it.
    SessionData::ReturnGame = true;
    press(widgets::RestartButton);
    EXPECT_FALSE(SessionData::ReturnGame);
    EXPECT_FALSE(game().gameHasEnd);
    EXPECT_EQ(game().StonesSet, (std::array<int, 3>{0, 0, 0}));
}

} // namespace
} // namespace quarnix::testing
