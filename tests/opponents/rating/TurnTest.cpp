#include "../FakeGameView.h"
#include "RatingFixture.h"
#include "platform/headless/HeadlessPlatform.h"

#include <memory>

// A whole turn: the choice runs on the opponent's workers and comes back through the main-thread
// queue, where it is played, or dropped when the opponent or the position has gone meanwhile.

namespace quarnix::testing {
namespace {

class Turn : public RatingTest {
  protected:
    void SetUp() override {
        RatingTest::SetUp();
        SessionData::CountOfRealPlayers = 1;
        SessionData::Field = 0;
        platform::install(&platform);
        arrange();
    }
    void TearDown() override {
        computer.reset();
        game.reset();
        platform::install(nullptr);
        RatingTest::TearDown();
    }

    // Seat 1 to move at level 5 on board 0.
    void arrange() {
        computer.reset();
        game = std::make_unique<FakeGameView>();
        game->configure();
        // A moving position with a few candidates of about the same worth, so the look-ahead decides.
        const FieldGrid grid = position({0, 2, 9, 13, 20, 22, 7}, {1, 3, 10, 12, 14, 18, 21});
        game->Field = grid;
        for (int point = 0; point < game->FieldSize; ++point)
            if (const int stone = grid[point][1]; stone >= 0) game->stonePos[stone] = point;
        game->Playerturn = 1;
        computer = seated();
    }

    std::unique_ptr<FieldRatingAI> seated() {
        RandomSeeds::reset(5);
        auto opponent = std::make_unique<FieldRatingAI>();
        opponent->setMain(game.get());
        opponent->setOwnLevel(5);
        opponent->Setup(2);
        opponent->setMyPlayerNumber_(1);
        opponent->setPiecesToPlace_(0);
        return opponent;
    }

    platform::headless::HeadlessPlatform platform{"/nonexistent-quarnix-rating-tests"};
    std::unique_ptr<FakeGameView> game;
    std::unique_ptr<FieldRatingAI> computer;
};

TEST_F(Turn, TheChoiceIsPlayedOnTheMainThreadAsATwinFindsIt) {
    const FieldGrid before = game->Field;
    auto twin = seated();
    twin->captureContext();
    const auto expected = twin->GetNextMove(before, twin->gameData, twin->preset.simulateDepth,
                                            twin->preset.topLevelSearchWidth);
    ASSERT_TRUE(expected.move && !expected.move->isPlacement());
    ASSERT_TRUE(expected.planEntry) << "a searched choice";

    computer->YourTurn();
    EXPECT_EQ(game->moves, 0) << "nothing is played before the main thread runs the result";
    platform.runDue();
    ASSERT_EQ(game->moves, 1);
    EXPECT_EQ(game->Field[expected.move->from][0], -1);
    EXPECT_EQ(game->Field[expected.move->to], before[expected.move->from]);
    EXPECT_EQ(computer->FieldUsedAsSecondStoneinBestSim, (std::vector<int>{*expected.planEntry}));
}

TEST_F(Turn, AResultThatArrivesTooLateIsDropped) {
    using Opponent = std::unique_ptr<FieldRatingAI>;
    struct Case {
        const char* what;
        void (*meanwhile)(Opponent&, FakeGameView&);
    };
    const Case cases[] = {
        {"the opponent has gone", [](Opponent& opponent, FakeGameView&) { opponent.reset(); }},
        {"the position has changed",
         [](Opponent&, FakeGameView& view) {
             view.Field[5] = {0, 8};
         }},
        {"the game is over", [](Opponent&, FakeGameView& view) { view.ended = true; }},
        {"the turn has passed on", [](Opponent&, FakeGameView& view) { view.Playerturn = 0; }},
    };
    for (const Case& c : cases) {
        arrange();
        computer->YourTurn();
        c.meanwhile(computer, *game);
        platform.runDue();
        EXPECT_EQ(game->moves, 0) << c.what;
        if (computer) {
            EXPECT_TRUE(computer->FieldUsedAsSecondStoneinBestSim.empty()) << c.what;
        }
    }
}

TEST_F(Turn, AnOpponentGoneMidSearchLeavesNoWorkerBehind) {
    // Destroyed while its workers are still searching: the destructor stops them and waits, so the
    // sanitizers see no worker touch the opponent or its pool afterwards.
    for (int round = 0; round < 5; ++round) {
        computer->YourTurn();
        computer = seated();
    }
    platform.runDue();
    EXPECT_EQ(game->moves, 0);
}

} // namespace
} // namespace quarnix::testing
