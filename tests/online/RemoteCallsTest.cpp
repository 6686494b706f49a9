// The game's remote calls: the master's start, the start data on the others, moves and removals in
// both directions, and the checks that drop what a sender may not send.
#include "OnlineFixture.h"

#include "game/GameWidgets.h"

namespace quarnix::testing {
namespace {

class RemoteCalls : public OnlineFixture {
  protected:
    // This client (member 2) waits with Ben (member 1, the master) in a room for two.
    void inRoomWithBen(int board = 0) {
        // The board is set before the search, because the search takes its filter and room size
        // from it.
        SessionData::Field = board;
        intoLobby();
        edit(mw::NicknameInputfield, "Anna");
        press("Searchgame");
        joined({player(1, "Ben"), player(2, "Anna")}, 2);
        // Forgetting what the search and the join sent lets the tests count frames from zero.
        server.sent.clear();
    }
    // Moves the test clock on far enough for a turn to change hands. A placement shows in Field at
    // once, but Playerturn is only checked after this wait.
    void pass() { platform.advance(platform::Millis(700)); }
    // Runs the button's handler directly, so a tap that must have no effect has to be turned down
    // by the game itself.
    void tap(int point) {
        game().widgets.find<platform::Button>(widgets::pointButton(point))->onClick();
        platform.runDue();
    }
    // The five-argument form of a person's move. The fourth argument stays false here, since a
    // call with true in that place is refused as "never undone".
    json move(int stone, int point, int seat) { return json::array({stone, point, seat, false, true}); }
    // A game of Ben (seat 0, the master) and this client (seat 1) after one placement each, Ben's
    // on 0 and this client's on 9: seat 0 has the turn again.
    Main& afterOnePlacementEach() {
        // Piece numbers run in blocks of 13 for each seat, even when only 9 are played: seat 0
        // starts at 0, seat 1 at 13, seat 2 at 26. Ben's piece 0 and this client's piece 13 are on
        // the board afterwards, so their next ones are 1 and 14.
        inRoomWithBen();
        Main& m = gameStartedBy(1, {1, 2});
        call(1, "SetStoneTo", move(0, 0, 0));
        pass();
        tap(9);
        pass();
        return m;
    }
    // Writes the board as one character per point, so that two positions can be compared as
    // strings: '.' for a free point (owner below 0), otherwise the seat's digit. After one
    // placement each it starts "0........1".
    std::string owners() {
        std::string line;
        for (int p = 0; p < game().FieldSize; ++p)
            line.push_back(game().Field[p][0] < 0 ? '.' : char('0' + game().Field[p][0]));
        return line;
    }
};

TEST_F(RemoteCalls, TheStartDataSeatThisDeviceAndTheMovesKeepTheBoardsInStep) {
    inRoomWithBen();
    // The order of the member list gives the seats: member 1 gets seat 0 and member 2 gets seat 1.
    Main& m = gameStartedBy(1, {1, 2});
    EXPECT_EQ(m.boardControl.myPlayerNumber, 1);
    EXPECT_EQ(m.seatName(0), "Ben");
    EXPECT_EQ(m.seatName(1), "Anna");
    EXPECT_EQ(m.Playerturn, 0);
    EXPECT_EQ(m.PlayerStones, 9);

    call(1, "SetStoneTo", move(0, 0, 0));
    EXPECT_EQ(m.Field[0][0], 0);
    pass();
    EXPECT_EQ(m.Playerturn, 1);
    tap(9);
    ASSERT_EQ(server.calls("SetStoneTo").size(), 1u);
    const json sent = server.calls("SetStoneTo")[0];
    EXPECT_EQ(sent["target"], "others") << "only seat 0's first placement is kept for later arrivals";
    EXPECT_EQ(sent["args"], json::array({13, 9, 1, false, true}));
    pass();
    call(1, "SetStoneTo", move(1, 1, 0));
    pass();
    tap(10);
    pass();
    call(1, "SetStoneTo", move(2, 2, 0)); // a mill: Ben removes next
    pass();
    // Piece 13 is the one this client put on point 9, so that point becomes free and seat 1 goes
    // from 9 pieces to 8.
    call(1, "StealStone", json::array({13, true, true}));
    EXPECT_EQ(m.Field[9][0], -1);
    EXPECT_EQ(m.CurrentPlayerStones[1], 8);
    // Piece 14 stands on point 10 and could be taken by its number, but the removal the mill
    // earned is used up, so the call is dropped and logged.
    call(1, "StealStone", json::array({14, true, true}));
    pass();
    EXPECT_EQ(m.Field[10][0], 1) << "one mill, one removal";
    EXPECT_EQ(errorsMentioning("does not have the turn"), 1u);
    // Five placements (points 0, 9, 1, 10, 2) and one removal make six entries. The refused second
    // removal adds none.
    EXPECT_EQ(m.onlineGame->boardLog.size(), 6u);
    EXPECT_EQ(m.onlineGame->boardLog.back(), owners());
}

TEST_F(RemoteCalls, CallsASenderMayNotMakeAreDroppedAndLoggedAndTheGameGoesOn) {
    Main& m = afterOnePlacementEach();
    ASSERT_EQ(m.Playerturn, 0);
    const std::string before = owners();
    struct Case {
        int from;
        std::string name;
        json args;
        std::string why;
    };
    // Every row is checked against the same position: piece 0 on point 0, piece 13 on point 9,
    // seat 0 to move. Member 3 is not in the room. Point 9 is taken, piece 14 belongs to seat 1,
    // and piece 0 is already on the board while its seat still has pieces to place.
    const Case cases[] = {
        {3, "SetStoneTo", move(1, 1, 0), "does not play that seat"},
        {1, "SetStoneTo", move(14, 1, 1), "does not play that seat"},
        {1, "SetStoneTo", move(1, 9, 0), "not free"},
        {1, "SetStoneTo", move(1, 24, 0), "no such point"},
        {1, "SetStoneTo", move(14, 1, 0), "not one of that seat's"},
        {1, "SetStoneTo", json::array({1, 1, 0, true, true}), "never undone"},
        {1, "SetStoneTo", json::array({true, 1, 0}), "expects"},
        {1, "SetStoneTo", json::array({1, 1}), "expects"},
        {1, "SetStoneTo", move(0, 1, 0), "still places"},
        {1, "StealStone", json::array({13, true}), "owed no removal"},
        {3, "SignalPlayer", json::array({1, true}), "only the master"},
        {1, "SignalPlayer", json::array({5, true}), "no such seat"},
        {3, "Multiplayerdraw", json::array(), "only the master"},
        {1, "SetPlayerdata", json::array({{{"member", 1}}, {{"member", 2}}, nullptr, 0, 2}),
         "started already"},
        {1, "DrawYesMultiplayer", json::array(), "only the master counts"},
        {3, "PlayOnMultiPlayer", json::array(), "no seat"},
        {1, "Quit", json::array(), "no such operation"},
    };
    int dropped = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.args.dump());
        call(c.from, c.name, c.args);
        // The count must rise by exactly one per row, so a call that is ignored without being
        // counted fails as well.
        EXPECT_EQ(m.onlineGame->droppedCalls, ++dropped);
        EXPECT_EQ(errorsMentioning(c.why), 1u)
            << (platform.errorLines.empty() ? "" : platform.errorLines.back());
        // An unchanged board and turn also keep the rows independent of each other: a call that
        // got through would change what the next row tests.
        EXPECT_EQ(owners(), before);
        EXPECT_EQ(m.Playerturn, 0);
        EXPECT_FALSE(m.gameHasEnd);
        // Some reasons occur in several rows, such as "does not play that seat" in the first two.
        // Without clearing, the second would find two matching lines instead of one.
        platform.errorLines.clear();
    }
    // The game goes on with the right move.
    call(1, "SetStoneTo", move(1, 1, 0));
    // These are the same arguments the first row sent as member 3. Coming from member 1, who holds
    // seat 0, they are accepted.
    EXPECT_EQ(m.Field[1][0], 0);
}

TEST_F(RemoteCalls, CallsThatCameBeforeTheGameScreenAreKeptForIt) {
    inRoomWithBen();
    // The master's screen started earlier: its start data and first move reach this device while its
    // countdown still runs.
    // The first placement can come before the start data, which are sent a second after the start.
    call(1, "SetStoneTo", move(0, 4, 0));
    call(1, "SignalPlayer", json::array({1, true}));
    call(1, "SetPlayerdata", json::array({{{"member", 1}}, {{"member", 2}}, nullptr, 0, 2}));
    // All three calls wait in the client, in the order they came, because no game screen exists
    // yet to take them.
    EXPECT_EQ(client().keptCalls(), 3u);
    SessionData::onlinegame = true;
    client().holdMessages();
    platform.loadScreen("Game");
    platform.runDue();
    Main& m = game();
    EXPECT_EQ(client().keptCalls(), 0u);
    EXPECT_EQ(m.boardControl.myPlayerNumber, 1);
    // The placement arrived ahead of the start data that give out the seats, yet it must be
    // neither lost nor dropped as coming from a sender without a seat.
    EXPECT_EQ(m.Field[4][0], 0);
    pass();
    EXPECT_EQ(m.Playerturn, 1);
    EXPECT_EQ(m.onlineGame->droppedCalls, 0);
}

TEST_F(RemoteCalls, TheMasterSeatsTheRoomSendsTheStartDataAfterASecondAndBuffersTheFirstPlacement) {
    // This client takes member 1 here, and with it the master's part, so the game gives it seat 0.
    you = 1;
    intoLobby();
    edit(mw::NicknameInputfield, "Anna");
    press("Searchgame");
    joined({player(1, "Anna"), player(2, "Ben")}, 2, true, 1);
    server.sent.clear();
    SessionData::onlinegame = true;
    SessionData::CountofPlayer = 2;
    SessionData::CountOfRealPlayers = 2;
    client().holdMessages();
    platform.loadScreen("Game");
    platform.runDue();
    Main& m = game();
    EXPECT_EQ(m.boardControl.myPlayerNumber, 0);
    EXPECT_EQ(m.seatName(1), "Ben");
    // Collects the last PN sent for each member. A member left out or given the wrong seat shows
    // up in the comparison of the whole map.
    std::map<int, int> seats;
    for (const auto& f : server.of("setPlayerProps")) seats[f["member"]] = f["props"]["PN"];
    EXPECT_EQ(seats, (std::map<int, int>{{1, 0}, {2, 1}}));
    ASSERT_EQ(server.of("setRoom").size(), 1u);
    EXPECT_EQ(server.of("setRoom")[0]["open"], false);
    EXPECT_TRUE(server.calls("SetPlayerdata").empty());
    // The tap falls before the second is up, so the first placement does not have to wait for the
    // start data to go out.
    tap(0);
    platform.advance(platform::Millis(1000));
    ASSERT_EQ(server.calls("SetPlayerdata").size(), 1u);
    // The third player is null because only two seats are taken. The numbers after it are board 0
    // and two seats.
    EXPECT_EQ(server.calls("SetPlayerdata")[0]["args"],
              json::parse(R"([{"member":1},{"member":2},null,0,2])"));
    ASSERT_EQ(server.calls("SetStoneTo").size(), 1u);
    EXPECT_EQ(server.calls("SetStoneTo")[0]["target"], "othersBuffered");
    const auto signals = server.calls("SignalPlayer");
    ASSERT_EQ(signals.size(), 1u);
    EXPECT_EQ(signals[0]["args"], json::array({1, true}));
    call(2, "SetStoneTo", move(13, 9, 1));
    pass();
    tap(1);
    // Only the first placement is buffered. The second goes to those present, after seat 1 has
    // answered with its piece 13.
    EXPECT_EQ(server.calls("SetStoneTo").back()["target"], "others");
}

TEST_F(RemoteCalls, TwoPeopleOnTheHexagonWithTheComputerInTheThirdSeat) {
    inRoomWithBen(1);
    // Two members but three seats on board 1, so the seat left over, number 2, goes to the
    // computer.
    Main& m = gameStartedBy(1, {1, 2}, 1, 3);
    EXPECT_EQ(m.AI1PlayerNumber, 2);
    EXPECT_EQ(m.seatName(2), "AI");
    EXPECT_EQ(m.PlayerStones, 9);
    call(1, "SetStoneTo", move(0, 0, 0));
    pass();
    tap(5);
    pass();
    ASSERT_EQ(m.Playerturn, 2);
    // The one call counted is this client's own tap on point 5. The computer has the turn, but a
    // device that is not the master sends nothing for it.
    EXPECT_TRUE(server.calls("SetStoneTo").size() == 1u) << "only the master moves the computer";
    // Member 2 plays seat 1, so it may not move for seat 2. The same arguments are accepted from
    // member 1 just below.
    call(2, "SetStoneTo", json::array({26, 7, 2}));
    EXPECT_EQ(m.Field[7][0], -1) << "the computer's moves come from the master";
    call(1, "SetStoneTo", json::array({26, 7, 2}));
    EXPECT_EQ(m.Field[7][0], 2) << "four arguments: the defaults do the rest";
    pass();
    EXPECT_EQ(m.Playerturn, 0);
}

TEST_F(RemoteCalls, ADeviceThatBecomesTheMasterPlaysTheComputerOnWithThePiecesItHasLeft) {
    inRoomWithBen(1);
    Main& m = gameStartedBy(1, {1, 2}, 1, 3);
    call(1, "SetStoneTo", move(0, 0, 0));
    pass();
    tap(5);
    pass();
    call(1, "SetStoneTo", move(26, 7, 2)); // the computer's first piece, placed by the master
    pass();
    ASSERT_EQ(m.Playerturn, 0);
    left(1);
    server.frame({{"type", "masterSwitched"}, {"master", 2}});
    platform.runDue();
    // Seat 0 had the turn when its player left. The turn has to pass to seat 1 by itself, and the
    // limit of four waits keeps a stuck game from looping forever.
    for (int i = 0; i < 4 && m.Playerturn != 1; ++i) pass();
    ASSERT_EQ(m.Playerturn, 1);
    tap(12);
    // The computer takes its time, so the clock moves on until the third call appears, for ten
    // waits at most.
    for (int i = 0; i < 10 && server.calls("SetStoneTo").size() < 3; ++i) pass();
    const auto sent = server.calls("SetStoneTo");
    // The three are this client's taps on 5 and 12 and the computer's move. Piece 26 is not among
    // them, as the former master sent it.
    ASSERT_EQ(sent.size(), 3u) << "this device now moves the computer";
    // Piece 26 was placed on the former master's orders, so the new master must have counted it.
    // Starting the supply again at 26 would play a piece already on the board.
    EXPECT_EQ(sent.back()["args"][0], 27) << "the next piece from the computer's supply";
    EXPECT_EQ(sent.back()["args"][2], 2);
    const std::string board = owners();
    EXPECT_EQ(std::count(board.begin(), board.end(), '2'), 2) << board;
    EXPECT_EQ(m.StonesSet[2], 2);
}

TEST_F(RemoteCalls, AGameOfTwoPeopleOnTheHexagonGivesBothThirteenPieces) {
    inRoomWithBen(1);
    Main& m = gameStartedBy(1, {1, 2}, 1, 2);
    EXPECT_EQ(m.PlayerStones, 13);
    // The number is 2 here as well, but with only seats 0 and 1 in play it matches no seat.
    EXPECT_EQ(m.AI1PlayerNumber, 2);
}

TEST_F(RemoteCalls, APlayerWhoLeavesLosesTheirPiecesAndTwoSeatsEndTheGame) {
    Main& m = afterOnePlacementEach();
    ASSERT_EQ(m.Playerturn, 0);
    left(1);
    server.frame({{"type", "masterSwitched"}, {"master", 2}});
    platform.runDue();
    EXPECT_TRUE(m.shown(Main::nameBar(0).cross));
    EXPECT_EQ(m.labelText(Main::nameBar(0).reason), "Disconnected");
    // Ben's piece leaves point 0 and his count drops to 0. With one seat left there is nobody to
    // play against, so this client is shown as the winner.
    EXPECT_EQ(m.Field[0][0], -1);
    EXPECT_EQ(m.CurrentPlayerStones[0], 0);
    EXPECT_TRUE(m.gameHasEnd);
    EXPECT_EQ(m.infoLine(), "Anna" + m.texts.Won[0]);
}

TEST_F(RemoteCalls, InAGameOfThreeTheOthersPlayOnWhenOneLeaves) {
    SessionData::Field = 1;
    intoLobby();
    edit(mw::NicknameInputfield, "Anna");
    press("Searchgame");
    joined({player(1, "Ben"), player(2, "Anna"), player(3, "Cleo")}, 3);
    Main& m = gameStartedBy(1, {1, 2, 3}, 1, 3);
    EXPECT_EQ(m.seatName(2), "Cleo");
    call(1, "SetStoneTo", move(0, 0, 0));
    pass();
    // Cleo leaves while seat 1 has the turn. Two seats remain, so the game continues and the turn
    // stays where it is.
    left(3);
    platform.runDue();
    EXPECT_TRUE(m.shown(Main::nameBar(2).cross));
    EXPECT_FALSE(m.gameHasEnd);
    EXPECT_EQ(m.Playerturn, 1);
    tap(5);
    pass();
    EXPECT_EQ(m.Playerturn, 0) << "the seat that left is passed over";
}

TEST_F(RemoteCalls, TheWatchdogShowsALostConnectionAndStopsTheTurns) {
    inRoomWithBen();
    Main& m = gameStartedBy(1, {1, 2});
    call(1, "SetStoneTo", move(0, 0, 0));
    server.closedByServer();
    platform.advance(platform::Millis(1200)); // 60 ticks
    EXPECT_EQ(m.infoLine(), "Disconnected");
    // No seat has the number -2, so nobody can move. Without the stop, seat 1 would have the turn
    // by now and the tap on the free point 9 would place a piece.
    EXPECT_EQ(m.Playerturn, -2);
    tap(9);
    EXPECT_EQ(m.Field[9][0], -1);
}

TEST_F(RemoteCalls, TheMasterCountsEachPersonsYesOnceAndEndsInADraw) {
    you = 1;
    intoLobby();
    edit(mw::NicknameInputfield, "Anna");
    press("Searchgame");
    joined({player(1, "Anna"), player(2, "Ben")}, 2, true, 1);
    SessionData::onlinegame = true;
    SessionData::CountofPlayer = 2;
    SessionData::CountOfRealPlayers = 2;
    client().holdMessages();
    platform.loadScreen("Game");
    platform.runDue();
    Main& m = game();
    call(2, "DrawYesMultiplayer");
    // The same member agrees twice, and the count must stay at 1. Otherwise one person could bring
    // about the draw alone.
    call(2, "DrawYesMultiplayer");
    EXPECT_EQ(m.PlayerWantsADrwa, 1);
    EXPECT_TRUE(server.calls("Multiplayerdraw").empty());
    // The master's own yes also goes out to "master" and is counted when the server hands it back,
    // so both votes take the same path. The second person's yes makes two of two and sends the
    // draw.
    m.DrawYesClick();
    ASSERT_EQ(server.calls("DrawYesMultiplayer").size(), 1u);
    EXPECT_EQ(server.calls("DrawYesMultiplayer")[0]["target"], "master");
    call(1, "DrawYesMultiplayer"); // the server hands the master its own call
    ASSERT_EQ(server.calls("Multiplayerdraw").size(), 1u);
    EXPECT_EQ(server.calls("Multiplayerdraw")[0]["target"], "all");
    call(1, "Multiplayerdraw");
    EXPECT_TRUE(m.GameEnd);
    EXPECT_EQ(m.infoLine(), "Draw");
}

} // namespace
} // namespace quarnix::testing
