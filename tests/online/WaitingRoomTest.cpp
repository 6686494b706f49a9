// The waiting room's entries and countdowns on the headless clock: the update runs every 15th tick
// (300 ms), and every client times its own countdown from the room's state.
#include "OnlineFixture.h"

namespace quarnix::testing {
namespace {

// Plays the server's side of a waiting room and reads what the client makes of it. SetUp leaves
// the client with its search sent and unanswered; a test then answers with joined() and changes
// the room with entered(), left() or wants(). Those frames show on the screen only after update()
// lets the clock reach the next run, so each step is followed by one before anything is read.
// Results are taken from the countdown line, the seat entries and the frames the client sent.
class WaitingRoom : public OnlineFixture {
  protected:
    void SetUp() override {
        OnlineFixture::SetUp();
        intoLobby();
        edit(mw::NicknameInputfield, "Anna");
        press("Searchgame");
        server.sent.clear();
    }
    void update() { platform.advance(platform::Millis(300)); }
    // The whole seconds the countdown line shows, or -1 when it is empty.
    int shownSeconds() {
        // The number follows the fixed prefix and stoi stops at the first character that is no
        // digit, so "The game starts in 15 seconds" gives 15.
        const std::string line = text(mw::CountdownText);
        if (line.empty()) return -1;
        const std::string prefix = "The game starts in ", suffix = " seconds";
        EXPECT_EQ(line.substr(0, prefix.size()), prefix);
        return std::stoi(line.substr(prefix.size()));
    }
    // Looks through every setRoom since server.sent was last cleared. A frame without "open"
    // counts as leaving the room open, so changing something else about the room is not taken for
    // closing it.
    bool closedRoom() {
        for (const auto& f : server.of("setRoom"))
            if (f.value("open", true) == false) return true;
        return false;
    }
};

TEST_F(WaitingRoom, TheCountdownFollowsThePlayersAndTheirWishes) {
    struct Case {
        int maxPlayers;
        std::vector<std::string> wishes; // "WS" of each player, this client second
        int seconds;                     // -1: no countdown
        bool closed;
    };
    // Two players in a room of three get 50 seconds, a full room 15. Three seconds and a closed
    // room need at least two players who all wish to start: {3, {"1", "1"}} closes with a seat
    // still free, while {3, {"1", "1", "0"}} stays at 15 and one player alone gets no countdown
    // even with the wish.
    const Case cases[] = {
        {2, {"0"}, -1, false},           {2, {"0", "0"}, 15, false}, {3, {"0", "0"}, 50, false},
        {3, {"0", "0", "0"}, 15, false}, {2, {"1", "1"}, 3, true},   {3, {"1", "1"}, 3, true},
        {3, {"1", "1", "0"}, 15, false}, {2, {"1", "0"}, 15, false}, {3, {"1"}, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxPlayers) + " seats, " + std::to_string(c.wishes.size()) +
                     " players");
        intoLobby();
        edit(mw::NicknameInputfield, "Anna");
        press("Searchgame");
        // closedRoom() reads all that was sent, so a setRoom kept from a case that closes its room
        // would fail the next case that expects an open one.
        server.sent.clear();
        std::vector<json> players;
        for (std::size_t k = 0; k < c.wishes.size(); ++k)
            players.push_back(player(static_cast<int>(k) + 1, "P" + std::to_string(k), c.wishes[k]));
        // Player numbers start at 1, so in a room of one this client has to be number 1. It goes
        // back to 2 at the end of the loop for the cases that follow.
        if (c.wishes.size() == 1) you = 1;
        joined(players, c.maxPlayers, false, you); // the master's client, which closes the room

        update();
        EXPECT_EQ(shownSeconds(), c.seconds);
        EXPECT_EQ(closedRoom(), c.closed);
        you = 2;
    }
}

TEST_F(WaitingRoom, ARoomOfThreeRestartsTheLongCountdownAndCutsItWhenFull) {
    joined({player(1, "Ben"), player(2, "Anna")}, 3);
    update();
    EXPECT_EQ(shownSeconds(), 50);
    // 45 is still above the 20 from which a full room cuts, so the 15 below comes from the third
    // player entering and not from time passing.
    platform.advance(platform::Millis(5000));
    EXPECT_EQ(shownSeconds(), 45);
    entered(player(3, "Cleo"));
    update();
    EXPECT_EQ(shownSeconds(), 15) << "a full room cuts 20 or more seconds to 15";
    left(3);
    update();
    EXPECT_EQ(shownSeconds(), 50) << "another number of players starts the long countdown again";
    left(1);
    update();
    EXPECT_EQ(shownSeconds(), -1) << "alone, nobody counts down";
}

// The wishes are those of the {2, {"1", "1"}} case above, which closes the room; the difference is
// that player 1 is the master here and this client is player 2.
TEST_F(WaitingRoom, OnlyTheMastersClientChangesTheRoom) {
    joined({player(1, "Ben", "1"), player(2, "Anna", "1")}, 2); // Ben is the master
    update();
    EXPECT_EQ(shownSeconds(), 3) << "every client counts down";
    EXPECT_TRUE(server.of("setRoom").empty()) << "the server would refuse it";
}

TEST_F(WaitingRoom, WantingToStartDropsToThreeSecondsAndWithdrawingDoesNotLengthenIt) {
    joined({player(1, "Ben", "1"), player(2, "Anna")}, 2, false, 2);
    update();
    EXPECT_EQ(shownSeconds(), 15);
    press("WantStartClick");
    ASSERT_EQ(server.of("setPlayerProps").size(), 1u);
    EXPECT_EQ(server.of("setPlayerProps")[0]["props"]["WS"], "1");
    // The press only sends the wish. The test has to play the server's answer itself before the
    // update that is expected to show three seconds.
    wants(2, true); // the server's echo
    update();
    EXPECT_EQ(shownSeconds(), 3);
    EXPECT_TRUE(closedRoom());
    press("WantStartClick");
    EXPECT_EQ(server.of("setPlayerProps").back()["props"]["WS"], "0");
    wants(2, false);
    update();
    // Three seconds were showing one update ago, and 300 ms more leave less than three. Going back
    // to the 15 of a full room without both wishes would fail here.
    EXPECT_LE(shownSeconds(), 2);
}

TEST_F(WaitingRoom, EntriesShowNamesWishesAndPicturesWithTheLocalPlayerInBold) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    joined({player(1, "Ben", "1", id), player(2, "Anna")}, 3);
    update();
    EXPECT_EQ(text(mw::waitRoomName(1)), "Ben");
    EXPECT_EQ(text(mw::waitRoomName(2)), "<b>Anna</b>");
    EXPECT_EQ(text(mw::waitRoomName(3)), "");
    EXPECT_TRUE(shown(mw::wantStartMark(1)));
    EXPECT_FALSE(shown(mw::wantStartMark(2)));
    // Two players in a room of three leave seat 3 free: no name, no picture, and the dots in their
    // place until Cleo enters.
    EXPECT_TRUE(shown(mw::waitingDots(3)));
    EXPECT_FALSE(shown(mw::waitingDots(2)));
    EXPECT_EQ(picture(mw::waitRoomImage(1)), "defaultPlayerImage");
    EXPECT_EQ(picture(mw::waitRoomImage(2)), "defaultPlayerImage") << "no identity, the default picture";
    EXPECT_EQ(picture(mw::waitRoomImage(3)), "");
    entered(player(3, "Cleo", "0", id));
    update();
    EXPECT_EQ(text(mw::waitRoomName(3)), "Cleo");
    EXPECT_EQ(picture(mw::waitRoomImage(3)), platform::identiconPicture(id));
}

TEST_F(WaitingRoom, AtZeroTheGameOpensWithTheOnlineRulesAndTheMessagesHeldBack) {
    // Both rules are switched on first so that finding them off in the game shows that the online
    // start reset them, whatever their defaults are.
    SessionData::MultiSteal = true;
    SessionData::CrackMills = true;
    joined({player(1, "Ben", "1"), player(2, "Anna", "1")}, 2);
    update();
    EXPECT_EQ(shownSeconds(), 3);
    // Three seconds take ten updates of 300 ms; fifteen leave some room, and the limit makes a
    // countdown that never ends fail at the check below instead of hanging the test.
    for (int k = 0; k < 15 && platform.currentScreen()->name() == "Menu"; ++k) update();
    ASSERT_EQ(platform.currentScreen()->name(), "Game");
    EXPECT_EQ(SessionData::CountofPlayer, 2);
    EXPECT_EQ(SessionData::CountOfRealPlayers, 2);
    EXPECT_TRUE(SessionData::onlinegame);
    EXPECT_TRUE(SessionData::FairPlay);
    EXPECT_FALSE(SessionData::CrackMills);
    EXPECT_FALSE(SessionData::MultiSteal);
    EXPECT_TRUE(SessionData::Jump);
    EXPECT_FALSE(client().holding()) << "the game screen took the messages";
    EXPECT_TRUE(game().onlineGame);
}

} // namespace
} // namespace quarnix::testing
