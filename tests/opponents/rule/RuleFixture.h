#pragma once

#include "../FakeGameView.h"
#include "common/BoardText.h"
#include "opponents/rule/Old2AI.h"
#include "platform/headless/HeadlessPlatform.h"
#include "rules/Random.h"
#include "storage/SessionData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace quarnix::testing {

// What one turn changed on the board.
struct Change {
    int piece = -1;
    int from = -1; // -1: placed from the supply
    int to = -1;   // -1: removed
    auto operator<=>(const Change&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Change& c) {
    return out << "{piece " << c.piece << ", " << c.from << " -> " << c.to << "}";
}

// A rule opponent on a stand-in for the game: the position is drawn as text (see BoardText.h), and
// the opponent is asked for a turn, a rule or a test directly.
class RuleFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        SessionData::resetToDefaults();
        SessionData::CountofPlayer = 2;
        SessionData::CountOfRealPlayers = 1;
        platform::install(&platform);
    }
    void TearDown() override {
        ai.reset();
        main.reset();
        platform::install(nullptr);
    }

    // Seats the rule opponent at `seat` with `level` on `board`. `toPlace` is what each seat still has
    // in its supply; pieces get the numbers of the seat's earliest placements, as a game gives them.
    Old2AI& arrange(int board, const std::string& text, int seat, int level,
                    std::array<int, 3> toPlace = {0, 0, 0}, unsigned seed = 1) {
        SessionData::Field = board;
        ai.reset();
        main = std::make_unique<FakeGameView>();
        main->configure();
        // The pieces on the board are the seat's latest placements; earlier ones were removed.
        const std::array<int, 3> total = readBoardText(text).onBoard;
        std::array<int, 3> first{};
        for (std::size_t k = 0; k < 3; ++k)
            first[k] = PiecesPerSeatSlot * static_cast<int>(k) + main->PlayerStones - toPlace[k] - total[k];
        const BoardText drawn = readBoardText(text, first);
        EXPECT_EQ(drawn.points, main->FieldSize) << "the drawing has the wrong number of points";
        std::array<int, 3> onBoard = drawn.onBoard;
        main->Field = drawn.grid;
        for (int point = 0; point < main->FieldSize; ++point)
            if (const int stone = main->Field[static_cast<std::size_t>(point)][1]; stone >= 0)
                main->stonePos[static_cast<std::size_t>(stone)] = point;
        const int seats = SessionData::CountofPlayer == 3 ? 3 : 2;
        for (int s = 0; s < seats; ++s) {
            const std::size_t k = static_cast<std::size_t>(s);
            main->StonesSet[k] = main->PlayerStones - toPlace[k];
            main->CurrentPlayerStones[k] = onBoard[k] + toPlace[k];
            main->PlayerMills[k] = main->closedMills(s);
        }
        main->Playerturn = seat;
        RandomSeeds::reset(seed);
        ai = std::make_unique<Old2AI>();
        ai->setMain(main.get());
        ai->setMyPlayerNumber_(seat);
        ai->setPiecesToPlace_(toPlace[static_cast<std::size_t>(seat)]);
        ai->Setup(1);
        ai->setOwnLevel(level);
        return *ai;
    }

    // Runs one whole turn and reports the single change it made (or none).
    std::optional<Change> turn() {
        const MillBoard before = *main;
        ai->YourTurn();
        return changeSince(before);
    }

    std::optional<Change> changeSince(const MillBoard& before) const {
        std::optional<Change> change;
        int changes = 0;
        for (int piece = 0; piece < StonePosSize; ++piece)
            if (before.stonePos[piece] != main->stonePos[piece]) {
                change = Change{piece, before.stonePos[piece], main->stonePos[piece]};
                ++changes;
            }
        EXPECT_LE(changes, 1) << "a turn moves one piece";
        return change;
    }

    int pieceAt(int point) const { return main->Field[static_cast<std::size_t>(point)][1]; }

    platform::headless::HeadlessPlatform platform{"/nonexistent-quarnix-rule-tests"};
    std::unique_ptr<FakeGameView> main;
    std::unique_ptr<Old2AI> ai;
};

} // namespace quarnix::testing
