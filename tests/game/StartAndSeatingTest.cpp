/*
 * Checks the state of a newly started game: seating, choice of engines, piece counts and the
 * settings that starting changes. Options go into SessionData before the game screen loads,
 * because they are taken over during its setup. The asserts then read the Main that start()
 * returns and the recording opponents, whose factory has to be installed before the screen creates
 * its computers. Seating and piece counts are driven by tables.
 */
#include "GameFixture.h"
#include "TestOpponent.h"

namespace quarnix::testing {
namespace {

// Holding the opponents as a member installs their factory before the test body runs and removes
// it with the fixture.
class StartAndSeating : public GameFixture {
  protected:
    TestOpponents opponents;
};

// Name i lands on seat (i + startPlayer) % 3, and the names from index people on belong to
// computers. With one person and startPlayer 1, e0 goes to seat 1, e1 to 2 and e2 to 0, so ai1 is
// 2 and ai2 is 0. A computer that does not take part is -1.
struct SeatingRow {
    int people;
    int startPlayer;
    std::array<const char*, 3> seats; // names on the bars of seats 0, 1, 2
    int ai1;
    int ai2;
};

class SeatingTable : public StartAndSeating, public ::testing::WithParamInterface<SeatingRow> {};

TEST_P(SeatingTable, SeatsNamesPeopleAndComputersOnBoard1WithThreeSeats) {
    const SeatingRow row = GetParam();
    SessionData::Field = 1;
    SessionData::CountofPlayer = 3;
    SessionData::CountOfRealPlayers = row.people;
    SessionData::StartPlayer = row.startPlayer;
    SessionData::PlayerNames = {std::string("e0"), std::string("e1"), std::string("e2")};
    // Has to come before start(), since the factory copies it into each opponent it makes; a
    // playing computer at seat 0 would already have placed a piece.
    opponents.play = false;
    Main& m = start();
    for (int seat = 0; seat < 3; ++seat) EXPECT_EQ(m.seatName(seat), row.seats[seat]) << "seat " << seat;
    EXPECT_EQ(m.AI1PlayerNumber, row.ai1);
    EXPECT_EQ(m.AI2PlayerNumber, row.ai2);
    // Holds for three people too: the first opponent is still created and stays at seat -1.
    EXPECT_EQ(opponents.first().seat, row.ai1);
    if (row.ai2 >= 0) {
        EXPECT_EQ(opponents.second().seat, row.ai2);
    }
    EXPECT_EQ(m.Playerturn, 0);
    EXPECT_EQ(m.PlayerStones, 9);
    // The first computer opponent of a three-seat game is always the rule engine.
    EXPECT_EQ(opponents.first().engine, OpponentEngine::Rule);
}

INSTANTIATE_TEST_SUITE_P(Rows, SeatingTable,
                         ::testing::Values(SeatingRow{1, 0, {"e0", "e1", "e2"}, 1, 2},
                                           SeatingRow{1, 1, {"e2", "e0", "e1"}, 2, 0},
                                           SeatingRow{1, 2, {"e1", "e2", "e0"}, 0, 1},
                                           SeatingRow{2, 0, {"e0", "e1", "e2"}, 2, -1},
                                           SeatingRow{2, 1, {"e2", "e0", "e1"}, 0, -1},
                                           SeatingRow{2, 2, {"e1", "e2", "e0"}, 1, -1},
                                           SeatingRow{3, 2, {"e1", "e2", "e0"}, -1, -1}));

TEST_F(StartAndSeating, ComputerAtSeat0PlacesFirstWhenThePersonLetsItStart) {
    SessionData::CountOfRealPlayers = 1;
    SessionData::StartPlayer = 1;
    SessionData::setDifficulty(2);
    Main& m = start();
    EXPECT_EQ(game().boardControl.myPlayerNumber, 1);
    EXPECT_EQ(m.AI1PlayerNumber, 0);
    EXPECT_EQ(opponents.first().turns, 1);
    EXPECT_EQ(m.StonesSet[0], 1) << "the computer placed its first piece";
    EXPECT_EQ(opponents.first().piecesToPlace, 8);
    EXPECT_EQ(opponents.first().setups, std::vector<int>{1});
    EXPECT_EQ(opponents.second().setups, std::vector<int>{1});
    pass();
    EXPECT_EQ(m.Playerturn, 1);
    // The test computer took the lowest free point, 0, so 5 is still empty.
    tap(5);
    EXPECT_EQ(m.Field[5][0], 1);
}

TEST_F(StartAndSeating, LevelChoosesTheFirstOpponentsEngineAndSearchPreset) {
    SessionData::CountOfRealPlayers = 1;
    for (int level : {3, 4, 5}) {
        SessionData::setDifficulty(level);
        start();
        // first() and second() count from the end of the list, so each round reads the pair made
        // by the latest start. Level 3 gives Rule with preset 1, level 4 Rating with 1, level 5
        // Rating with 2.
        EXPECT_EQ(opponents.first().engine, level > 3 ? OpponentEngine::Rating : OpponentEngine::Rule);
        EXPECT_EQ(opponents.second().engine, OpponentEngine::Rule);
        EXPECT_EQ(opponents.first().setups, std::vector<int>{level == 5 ? 2 : 1});
    }
}

TEST_F(StartAndSeating, RandomStartSeatIsDrawnAnewForEveryGame) {
    // Set once, outside the loop: a game that wrote its drawn seat back here would make the later
    // ones repeat it.
    SessionData::StartPlayer = -1;
    std::set<int> starts;
    for (int game = 0; game < 20; ++game) {
        starts.insert(start().seatName(0) == "Anna" ? 0 : 1);
    }
    EXPECT_EQ(starts, (std::set<int>{0, 1}));
}

struct PieceCount {
    int board;
    int seats;
    bool tenPieces;
    int morabaraba;
    int expected;
};

class PieceCounts : public GameFixture, public ::testing::WithParamInterface<PieceCount> {};

TEST_P(PieceCounts, FollowTheBoardAndItsOptions) {
    const PieceCount c = GetParam();
    SessionData::Field = c.board;
    SessionData::CountofPlayer = c.seats;
    SessionData::CountOfRealPlayers = c.seats;
    SessionData::TenPiecesMill = c.tenPieces;
    SessionData::MorabarabaMillPieces = c.morabaraba;
    Main& m = start();
    EXPECT_EQ(m.PlayerStones, c.expected);
    EXPECT_EQ(m.CurrentPlayerStones[0], c.expected);
    EXPECT_EQ(m.CurrentPlayerStones[2], c.seats == 3 ? c.expected : 0);
    EXPECT_EQ(game().boardControl.stonesToPlacePlayer,
              (std::array<int, 3>{c.expected, c.expected, c.expected}));
    for (int stone = 0; stone < PieceNumbers; ++stone) {
        // Each seat owns a block of 13 piece numbers, however many are in play. With three seats
        // of 9, number 21 is the ninth of seat 1 and visible, while 22 is the tenth and hidden.
        const bool used = stone / 13 < c.seats && stone % 13 < c.expected;
        EXPECT_EQ(m.sprites[stone].visible, used) << "piece " << stone;
    }
    for (int p = 0; p < m.FieldSize; ++p) EXPECT_EQ(m.Field[p], (std::array<int, 2>{-1, -1}));
    EXPECT_EQ(m.shown(Main::nameBar(2).panel), c.seats == 3);
}

// The ten-piece option turns 9 into 10 on boards 0 and 5 but leaves board 2 at 12. The morabaraba
// count decides on board 4 and is ignored on board 5, where 11 still gives 9. Board 1 goes by
// seats: 13 each for two, 9 each for three.
INSTANTIATE_TEST_SUITE_P(Boards, PieceCounts,
                         ::testing::Values(PieceCount{0, 2, false, 12, 9}, PieceCount{0, 2, true, 12, 10},
                                           PieceCount{1, 2, false, 12, 13}, PieceCount{1, 3, false, 12, 9},
                                           PieceCount{2, 2, true, 12, 12}, PieceCount{3, 2, false, 12, 12},
                                           PieceCount{4, 2, false, 12, 12}, PieceCount{4, 2, true, 10, 10},
                                           PieceCount{5, 2, true, 12, 10}, PieceCount{5, 2, false, 11, 9}));

TEST_F(StartAndSeating, MultiRemovalSwitchesCrackMillOffForGood) {
    for (int board : {2, 3, 4}) {
        SessionData::Field = board;
        // Set again for each board, because start() clears the switch in SessionData itself.
        SessionData::CrackMills = true;
        start();
        EXPECT_FALSE(SessionData::CrackMills) << "board " << board;
    }
    SessionData::Field = 4;
    SessionData::MorabarabaMultiSteal = false;
    SessionData::CrackMills = true;
    start();
    EXPECT_TRUE(SessionData::CrackMills);
}

} // namespace
} // namespace quarnix::testing

namespace quarnix::testing {
namespace {

TEST_F(StartAndSeating, ABoardNumberOutOfRangeGoesBackToTheMenuWithALogLine) {
    SessionData::Field = 9;
    // Loads the screen directly because start() hands back a Main, and here the game screen gives
    // way to the menu.
    platform.loadScreen("Game");
    platform.runDue();
    EXPECT_EQ(platform.currentScreen()->name(), "Menu");
    ASSERT_EQ(platform.errorLines.size(), 1u);
    EXPECT_EQ(platform.errorLines[0], "Game start: no board 9");
}

} // namespace
} // namespace quarnix::testing
