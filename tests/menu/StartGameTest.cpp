/*
 * Sets up games in the menu, starts them and checks what arrives in the running game: seats,
 * names, computers, board size and piece counts. The path is pick() for the board, select() and
 * type() for the setup, StartGame to enter the game and leaveGame() to return to the menu. Choices
 * live in static SessionData and carry over from one start to the next, so the order of rounds
 * within a loop matters. The last tests cover the offer to continue a saved game, and what must
 * not be offered as one.
 */
#include "MenuFixture.h"

#include "game/TestOpponent.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sys/stat.h>

namespace quarnix::testing {
namespace {

class StartGameTest : public MenuFixture {
  public:
    // The base fixture is set up first; the opponents are then told not to play, so the seats can
    // be read before any computer has moved.
    void SetUp() override {
        MenuFixture::SetUp();
        opponents.play = false; // the seating is what matters here, not the computers' moves
    }
    // Needs the main menu on screen. With threeSeats false the seat toggle is left as it stands,
    // so loops that mix both kinds run their two-seat starts first.
    void pick(int board, bool threeSeats = false) {
        press("PlayOfflineclick");
        press("FeildSelectionClick");
        press("Field" + std::to_string(board) + "Select");
        if (threeSeats) toggle(mw::TwoPlayersToggel, false);
    }
    // Asks the running game rather than the setup fields, so it needs a started game. The result
    // has CountofPlayer names, with seat 0, the one that begins, in front.
    std::vector<std::string> seatNames() {
        std::vector<std::string> names;
        for (int seat = 0; seat < SessionData::CountofPlayer; ++seat) names.push_back(game().seatName(seat));
        return names;
    }
    TestOpponents opponents;
};

TEST_F(StartGameTest, StartSeatsPeopleAndComputersAsChosen) {
    struct Case {
        int board;
        bool threeSeats;
        int position;
        int startItem;
        std::vector<std::string> typed; // the name fields, where typed
        std::vector<std::string> seats; // names on the seats 0, 1, 2
        int ai1, ai2;
        int me; // the person's seat against computers (people take turns at one device)
    };
    // The start item is the seat of the first name, and the others follow round the table: name k
    // sits on (startItem + k) mod seats. With Dora, Emil and a computer and item 2, Dora gets seat
    // 2, Emil (2 + 1) mod 3 = 0 and the computer (2 + 2) mod 3 = 1, which gives Emil, Computer,
    // Dora.
    const Case cases[] = {
        {0, false, 0, 0, {}, {"You", "Computer"}, 1, -1, 0},
        {0, false, 0, 1, {}, {"Computer", "You"}, 0, -1, 1},
        {3, false, 1, 1, {"Anna", "Ben"}, {"Ben", "Anna"}, -1, -1, 1},
        {1, false, 1, 0, {"Anna", "Ben"}, {"Anna", "Ben"}, -1, -1, 0},
        {1, true, 0, 1, {}, {"Computer2", "You", "Computer"}, 2, 0, 1},
        {1, true, 1, 2, {"Dora", "Emil"}, {"Emil", "Computer", "Dora"}, 1, -1, 2},
        {1, true, 2, 0, {"Anna", "Ben", "Cleo"}, {"Anna", "Ben", "Cleo"}, -1, -1, 0},
        {1, true, 2, 1, {"Anna", "Ben", "Cleo"}, {"Cleo", "Anna", "Ben"}, -1, -1, 1},
    };
    openPastConsent();
    for (const Case& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board) + (c.threeSeats ? " three seats" : "") +
                     " position " + std::to_string(c.position) + " start " + std::to_string(c.startItem));
        pick(c.board, c.threeSeats);
        select(mw::PlayerCountDropdown, c.position);
        const std::array<std::string_view, 3> fields{mw::Player1Name, mw::Player2Name, mw::Player3Name};
        // Only the rows listed in the case are typed; a row left out keeps the name the setup put
        // there.
        for (std::size_t k = 0; k < c.typed.size(); ++k) type(fields[k], c.typed[k]);
        select(mw::StartPlayerDropdown, c.startItem);
        press("StartGame");

        Main& m = game();
        EXPECT_EQ(SessionData::CountofPlayer, c.threeSeats ? 3 : 2);
        // List positions count from 0, so position 0 is one person against computers and position
        // 2 is three people.
        EXPECT_EQ(SessionData::CountOfRealPlayers, c.position + 1);
        EXPECT_EQ(SessionData::StartPlayer, c.startItem);
        EXPECT_FALSE(SessionData::ReturnGame);
        EXPECT_EQ(seatNames(), c.seats);
        EXPECT_EQ(m.AI1PlayerNumber, c.ai1);
        EXPECT_EQ(m.AI2PlayerNumber, c.ai2);
        // With several people at one device there is no single own seat to compare, so this holds
        // for one person only.
        if (c.position == 0) {
            EXPECT_EQ(game().boardControl.myPlayerNumber, c.me);
        }
        constexpr std::array<int, 6> points{24, 36, 29, 32, 24, 24};
        EXPECT_EQ(m.FieldSize, points[static_cast<std::size_t>(c.board)]);
        // The next round begins with a press in the main menu, so the game has to be left first.
        leaveGame();
        ASSERT_NO_THROW(menu());
    }
}

TEST_F(StartGameTest, RandomStarterSeatsSomeoneFirstAndStaysRandom) {
    openPastConsent();
    pick(0);
    ASSERT_EQ(items(mw::StartPlayerDropdown).back(), "[?]");
    std::set<std::string> starters;
    for (int round = 0; round < 12; ++round) {
        // pick() has already opened the setup for round 0; later rounds come from the main menu
        // and must open it again.
        if (round > 0) press("PlayOfflineclick");
        press("StartGame");
        // The drawn starter must not replace the stored -1, or every later round would repeat the
        // first draw.
        EXPECT_EQ(SessionData::StartPlayer, -1);
        const std::vector<std::string> seats = seatNames();
        // Compared as sets because the order is random. A failure stops the test here, before the
        // seats are indexed below.
        ASSERT_EQ(std::set<std::string>(seats.begin(), seats.end()),
                  (std::set<std::string>{"You", "Computer"}));
        EXPECT_EQ(seats[static_cast<std::size_t>(game().boardControl.myPlayerNumber)], "You");
        starters.insert(seats[0]);
        leaveGame();
    }
    // If each start is an even, independent draw, twelve equal results have a chance of 2 in 4096,
    // so a false alarm is rare but possible.
    EXPECT_EQ(starters.size(), 2u) << "both have begun in twelve games";
}

TEST_F(StartGameTest, EmptyNamesBecomeNumberedPlayers) {
    openPastConsent("German");
    pick(1, true);
    select(mw::PlayerCountDropdown, 2);
    // Rows 1 and 3 are emptied and row 2 is left untouched. All three end up numbered by their
    // row, in the menu's language.
    type(mw::Player1Name, "");
    type(mw::Player3Name, "");
    select(mw::StartPlayerDropdown, 0);
    press("StartGame");
    EXPECT_EQ(seatNames(), (std::vector<std::string>{"Spieler1", "Spieler2", "Spieler3"}));
    // The replacement name is also stored, not just shown in the game.
    EXPECT_EQ(SessionData::PlayerNames[0], "Spieler1");
}

TEST_F(StartGameTest, NamesAreRememberedForTheNextSetup) {
    openPastConsent();
    pick(1, true);
    select(mw::PlayerCountDropdown, 2);
    type(mw::Player1Name, "Anna");
    type(mw::Player2Name, "Ben");
    type(mw::Player3Name, "Cleo");
    press("StartGame");
    leaveGame();
    pick(1, true);
    select(mw::PlayerCountDropdown, 2);
    EXPECT_EQ(text(mw::Player1Name), "Anna");
    EXPECT_EQ(text(mw::Player2Name), "Ben");
    EXPECT_EQ(text(mw::Player3Name), "Cleo");

    // Two people and a computer: the computer's row names the computer, not a person.
    select(mw::PlayerCountDropdown, 1);
    EXPECT_EQ(text(mw::Player3Name), "Computer");
    type(mw::Player3Name, "Robo");
    press("StartGame");
    // No start item was selected, so the computer's seat is taken from the game instead of being
    // assumed.
    EXPECT_EQ(seatNames()[static_cast<std::size_t>(game().AI1PlayerNumber)], "Robo");
    leaveGame();
    // The name was typed into the third row, but with two people that row belongs to the computer.
    // It must land in AI1Name and leave the third person's name, Cleo, alone.
    EXPECT_EQ(SessionData::AI1Name, "Robo");
    EXPECT_EQ(SessionData::Player2Name, "Ben");
    EXPECT_EQ(SessionData::Player3Name, "Cleo");

    // The computer's name reaches the settings file; the people's names end with the application.
    restart();
    pick(0);
    // In a one-person setup the second row is the computer's, so the stored name appears there;
    // with two people the rows are back to their numbered defaults.
    EXPECT_EQ(text(mw::Player2Name), "Robo");
    select(mw::PlayerCountDropdown, 1);
    EXPECT_EQ(text(mw::Player1Name), "Player1");
}

TEST_F(StartGameTest, SecondNameEqualToTheComputersIsNotTakenForAPerson) {
    openPastConsent();
    pick(0);
    select(mw::PlayerCountDropdown, 1);
    // The second row serves a computer or a person, depending on the number of people. A person's
    // name equal to the computer's is therefore not kept, and the next setup shows the numbered
    // default.
    type(mw::Player2Name, "Computer");
    press("StartGame");
    leaveGame();
    pick(0);
    select(mw::PlayerCountDropdown, 1);
    EXPECT_EQ(text(mw::Player2Name), "Player2");
}

TEST_F(StartGameTest, PieceCountsReachTheGame) {
    struct Case {
        int board;
        bool tenPieces;
        int morabarabaItem; // -1: left as it is
        int pieces;
    };
    openPastConsent();
    for (const Case& c :
         {Case{0, true, -1, 10}, Case{0, false, -1, 9}, Case{5, true, -1, 10}, Case{5, false, -1, 9},
          Case{4, false, 0, 10}, Case{4, false, 1, 11}, Case{4, false, 2, 12}}) {
        SCOPED_TRACE("board " + std::to_string(c.board));
        pick(c.board);
        // Board 4 takes its count from its own list, where item n means 10 + n pieces, so item 2
        // gives 12.
        if (c.board != 4) toggle(mw::TenPiecesToggel, c.tenPieces);
        if (c.morabarabaItem >= 0) select(mw::MorabarabaPiecesCountDropDown, c.morabarabaItem);
        press("StartGame");
        EXPECT_EQ(game().PlayerStones, c.pieces);
        // The rounds on board 4 do not touch the toggle; they expect false because the round
        // before them left it so.
        EXPECT_EQ(SessionData::TenPiecesMill, c.tenPieces);
        leaveGame();
    }
    // The ten-pieces choice is there again in the next setup.
    pick(0);
    toggle(mw::TenPiecesToggel, true);
    press("StartGame");
    leaveGame();
    // The choice was made on board 0 and is read on board 5, so the two boards share one setting.
    pick(5);
    EXPECT_TRUE(isOn(mw::TenPiecesToggel));
}

TEST_F(StartGameTest, StartsSendTheirAnalyticsEvents) {
    struct Case {
        int board;
        bool threeSeats;
        int position;
        int level;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {0, false, 0, 3, {"StartGame", "StartAIGame760", "StartAIGamehard", "Field0Start"}},
        {2, false, 0, 2, {"StartGame", "StartAIGame760", "StartAIGameMedium", "Field2Start"}},
        {3, false, 0, 4, {"StartGame", "StartAIGame760", "StartAIGameVeryHard", "Field3Start"}},
        {4, false, 0, 5, {"StartGame", "StartAIGame760", "StartAIGameChallenging", "Field4Start"}},
        {5, false, 0, 0, {"StartGame", "StartAIGame760", "StartAIGameEasy", "Field5Start"}},
        {5, false, 0, 1, {"StartGame", "StartAIGame760", "StartAIGameEasy", "Field5Start"}},
        {1, false, 1, 3, {"StartGame", "Field1TwoPlayerStart"}},
        // Three seats read at most Hard.
        {1, true, 0, 5, {"StartGame", "StartAIGame760", "StartAIGamehard", "Field1ThreePlayerStart"}},
        {1, true, 2, 5, {"StartGame", "Field1ThreePlayerStart"}},
    };
    openPastConsent();
    for (const Case& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board) + " level " + std::to_string(c.level));
        // Set anew in each round, after the return to the menu, because that return reads the
        // settings file again and would overwrite a value set earlier.
        SessionData::SaveDifficulty = c.level;
        pick(c.board, c.threeSeats);
        select(mw::PlayerCountDropdown, c.position);
        // Cleared after the setup steps, so the comparison covers just the events of the start
        // itself, in their order.
        platform.analyticsEvents.clear();
        press("StartGame");
        EXPECT_EQ(platform.analyticsEvents, c.events);
        leaveGame();
    }
}

TEST_F(StartGameTest, ASavedGameIsOfferedAndContinued) {
    openPastConsent();
    press("PlayOfflineclick");
    EXPECT_TRUE(shown(mw::StartGameBO));
    EXPECT_FALSE(shown(mw::StartReturnGameO));
    EXPECT_FALSE(canPress("ReturnGame"));
    select(mw::PlayerCountDropdown, 1);
    select(mw::StartPlayerDropdown, 0);
    press("StartGame");
    // Calls the button's handler directly to place a piece on point 5. The clock is then moved on
    // by 700 ms, after which the saved game must exist.
    game().widgets.find<platform::Button>(widgets::pointButton(5))->onClick();
    platform.advance(platform::Millis(700));
    ASSERT_TRUE(savedGameExists());
    leaveGame();

    press("PlayOfflineclick");
    EXPECT_TRUE(shown(mw::StartReturnGameO));
    EXPECT_FALSE(shown(mw::StartGameBO));
    platform.analyticsEvents.clear();
    press("ReturnGame");
    EXPECT_EQ(platform.analyticsEvents, std::vector<std::string>{"ContinueGame"});
    EXPECT_TRUE(SessionData::ReturnGame);
    Main& m = game();
    // The first index is the point and the value the owner's seat: 0 for the first player's piece,
    // -1 for an empty point. It is then seat 1's turn.
    EXPECT_EQ(m.Field[5][0], 0) << "the piece placed before is back";
    EXPECT_EQ(m.Playerturn, 1);
    leaveGame();

    // Starting anew from the continue group is still possible.
    press("PlayOfflineclick");
    press("StartGame");
    EXPECT_EQ(game().Field[5][0], -1);
    EXPECT_FALSE(SessionData::ReturnGame);
}

// Only a regular file is a saved game: a folder, a FIFO or a link in its place would be offered for
// ever, fail to load every time and block every save.
TEST_F(StartGameTest, WhatIsNoFileInTheSavedGamesPlaceIsNotOffered) {
    openPastConsent();
    // The second path only extends the folder's name, so it lies beside the data folder and the
    // link really leads out of it.
    const std::filesystem::path saved = data / "Gamedata.dat", outside = data.string() + "-outside";
    std::ofstream(outside) << "a saved game elsewhere";
    struct Case {
        const char* what;
        std::function<bool()> make;
    };
    const Case cases[] = {
        {"a folder", [&] { return std::filesystem::create_directory(saved); }},
        {"a FIFO", [&] { return ::mkfifo(saved.c_str(), 0600) == 0; }},
        {"a link to a file outside",
         [&] {
             std::filesystem::create_symlink(outside, saved);
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry has to exist, or the checks below would pass simply because nothing was there.
        ASSERT_TRUE(c.make());
        press("PlayOfflineclick");
        EXPECT_FALSE(shown(mw::StartReturnGameO));
        EXPECT_TRUE(shown(mw::StartGameBO));
        // Returns to the main menu, where the next round presses its first button.
        backKey();
        // Removes a link itself, not its target, and a folder only when empty, as this one is.
        // Each round thus starts with the place free.
        std::filesystem::remove(saved);
    }
    std::filesystem::remove(outside);
}

} // namespace
} // namespace quarnix::testing
