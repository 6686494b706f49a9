// The rating opponent in running games on the headless platform: its move lands on the main thread,
// it removes after its own mills, and a game screen that goes away while it thinks is never touched.
#include "GameFixture.h"
#include "opponents/OpponentFactory.h"
#include "opponents/rating/FieldRatingAI.h"

namespace quarnix::testing {
namespace {

int piecesOf(const Main& m, int seat) {
    int count = 0;
    for (int point = 0; point < m.FieldSize; ++point) count += m.Field[point][0] == seat;
    return count;
}

class RatingGame : public GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        SessionData::CountOfRealPlayers = 1;
        SessionData::SaveDifficulty = 5;
        SessionData::Undo = true;
    }
    void TearDown() override {
        setOpponentFactory({});
        GameFixture::TearDown();
    }
    FieldRatingAI& computer() { return dynamic_cast<FieldRatingAI&>(*game().AIOpponent[0]); }
};

TEST_F(RatingGame, PlaysItsPlacementsAndKeepsItsPlan) {
    Main& m = start();
    ASSERT_EQ(m.AI1PlayerNumber, 1);
    for (int point : {0, 9, 20}) {
        tap(point);
        wait(1500); // the person's pause, the computer's move, and its pause
    }
    EXPECT_EQ(piecesOf(m, 1), 3) << "one answer per placement";
    EXPECT_EQ(computer().PiecesToPlace_(), 6);
    EXPECT_EQ(m.Playerturn, 0);
    // Its first placement was chosen without a search; the others each left a plan entry.
    EXPECT_EQ(computer().FieldUsedAsSecondStoneinBestSim.size(), 2u);
    EXPECT_TRUE(platform.errorLines.empty());

    m.UndoLastAction();
    platform.runDue();
    EXPECT_EQ(computer().FieldUsedAsSecondStoneinBestSim.size(), 1u)
        << "taking back drops the last plan entry";
    EXPECT_EQ(computer().PiecesToPlace_(), 7);
}

TEST_F(RatingGame, RemovesAfterItsMillAndPassesTheTurn) {
    SessionData::SaveDifficulty = 4;
    start();
    computer().setPiecesToPlace_(0);
    // O can close 0-1-2 with 3→2; of the person's pieces only 20 stands outside the mill 10-11-12.
    arrange("OO.O.... ..XXX... ....X.O.", 1);
    pass();
    pass();
    Main& m = game();
    EXPECT_EQ(m.Field[2][0], 1);
    EXPECT_EQ(m.Field[20][0], -1) << "the only piece outside a mill is taken";
    EXPECT_EQ(m.CurrentPlayerStones[0], 3);
    EXPECT_EQ(m.Playerturn, 0);
    EXPECT_TRUE(platform.errorLines.empty());
}

TEST_F(RatingGame, AScreenThatGoesWhileTheComputerThinksIsNeverTouched) {
    SessionData::StartPlayer = 1; // the computer has seat 0 and moves first
    auto screen = std::make_unique<Main>();
    screen->start();
    ASSERT_EQ(screen->AI1PlayerNumber, 0);
    // The search is running now; the screen goes before its result is on the main queue.
    screen.reset();
    platform.runDue();
    EXPECT_TRUE(platform.errorLines.empty());
}

TEST_F(RatingGame, AMoveForAPositionThatChangedIsNotPlayed) {
    SessionData::StartPlayer = 1;
    auto screen = std::make_unique<Main>();
    screen->start();
    auto& ai = dynamic_cast<FieldRatingAI&>(*screen->AIOpponent[0]);
    // As if the position were taken back while the search ran.
    screen->Field[5] = {1, 13};
    const FieldGrid changed = screen->Field;
    platform.runDue();
    EXPECT_EQ(screen->Field, changed);
    EXPECT_EQ(ai.PiecesToPlace_(), screen->PlayerStones);
    EXPECT_FALSE(ai.haveLastFieldData);
    screen.reset();
}

TEST_F(RatingGame, TwoComputersFinishAGameAndASeedReplaysIt) {
    setOpponentFactory([](OpponentEngine) { return std::make_unique<FieldRatingAI>(); });
    SessionData::CountOfRealPlayers = 0;
    SessionData::SaveDifficulty = 4;
    auto play = [&](std::uint64_t seed) {
        RandomSeeds::reset(seed);
        Main& m = start();
        // No seat is played by taps: both are driven as computer seats.
        game().boardControl.myPlayerNumber = -1;
        m.SignalPlayer(m.Playerturn, true);
        std::vector<FieldGrid> positions;
        for (int step = 0; step < 600 && !m.gameHasEnd && !m.GameEnd; ++step) {
            if (m.shown(widgets::DrawQuestion)) {
                press(widgets::DrawYesButton);
                break;
            }
            pass();
            positions.push_back(m.Field);
        }
        EXPECT_TRUE(m.gameHasEnd || m.GameEnd) << "seed " << seed << " after " << positions.size();
        for (const auto& line : platform.errorLines) ADD_FAILURE() << line;
        platform.unloadScreen();
        return positions;
    };
    const auto first = play(3);
    EXPECT_EQ(play(3), first);
}

} // namespace
} // namespace quarnix::testing
