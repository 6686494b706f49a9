// Connecting, the lobby, the search button's rules, the search for a room of each board, the room
// made after a failed search, private rooms, and messages that make no sense.
#include "OnlineFixture.h"

namespace quarnix::testing {
namespace {

class RoomsAndSearch : public OnlineFixture {};

// Needs no fixture, since the key is worked out from the three arguments alone.
TEST(MatchKeys, EveryBoardHasItsFilterKeysSuffixAndRoomSize) {
    struct Case {
        int board;
        bool ten;
        int morabaraba;
        std::string filter;
        online::PropertyValue publicKey, privateKey;
        std::string suffix;
        int size;
    };
    using S = std::string;
    // The ten-piece setting changes the key on boards 0 and 5 but not on board 1, where both rows
    // agree. On board 4 the numbers 10, 11 and 12 lead to 5, 6 and 7. Boards 0 to 3 use a number
    // as the public key and the same value as a string for the private one. The suffix is the
    // board number alone, whatever the piece count.
    const Case cases[] = {
        {0, false, 12, "C0 = 0", 0, S("0"), "0", 2},
        {0, true, 12, "C0 = 4", 4, S("4"), "0", 2},
        {1, false, 12, "C0 = 1", 1, S("1"), "1", 3},
        {1, true, 12, "C0 = 1", 1, S("1"), "1", 3},
        {2, false, 12, "C0 = 2", 2, S("2"), "2", 2},
        {3, true, 12, "C0 = 3", 3, S("3"), "3", 2},
        {4, false, 10, "C0 = 5", 5, 5, "4", 2},
        {4, false, 11, "C0 = 6", 6, 6, "4", 2},
        {4, true, 12, "C0 = 7", 7, 7, "4", 2},
        {5, false, 12, "C0 = MO9", S("MO9"), S("MO9"), "5", 2},
        {5, true, 12, "C0 = MO10", S("MO10"), S("MO10"), "5", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("board " + std::to_string(c.board) + (c.ten ? " ten" : "") + " " +
                     std::to_string(c.morabaraba));
        const online::MatchKey key = online::matchKey(c.board, c.ten, c.morabaraba);
        EXPECT_EQ(key.filter, c.filter);
        EXPECT_EQ(key.expectedMaxPlayers, c.size);
        EXPECT_EQ(key.maxPlayers, c.size);
        // PropertyValue keeps the type, so the number 0 and the string "0" are different keys, and
        // a key of the wrong type fails here.
        EXPECT_EQ(key.publicKey, c.publicKey);
        EXPECT_EQ(key.privateKey, c.privateKey);
        EXPECT_EQ(key.suffix, c.suffix);
    }
}

TEST_F(RoomsAndSearch, PlayOnlineConnectsWithTheVersionAndJoinsTheFilteringLobby) {
    openPastConsent();
    press("PlayOnlineClick");
    EXPECT_EQ(server.url, online::serverUrl());
    EXPECT_TRUE(shown(mw::OnlinePlayM));
    EXPECT_TRUE(shown(mw::ConnectedInfo));
    EXPECT_FALSE(searchUsable());
    const std::string nick = text(mw::NicknameInputfield);
    // The length is asserted first because the check of the digits starts at begin() + 6, which is
    // only valid in a name that long. A name such as Player0427 passes.
    ASSERT_EQ(nick.size(), 10u);
    EXPECT_EQ(nick.substr(0, 6), "Player");
    EXPECT_TRUE(std::all_of(nick.begin() + 6, nick.end(), [](char c) { return c >= '0' && c <= '9'; }));

    // The connection goes up in steps, each waiting for the server's answer to the one before: the
    // open socket brings hello, welcome brings joinLobby, and lobbyJoined frees the search button.
    server.opened();
    ASSERT_EQ(server.of("hello").size(), 1u);
    EXPECT_EQ(server.of("hello")[0]["version"], "1.2.2");
    server.frame({{"type", "welcome"}, {"userId", "u2"}, {"version", "1.2.2"}});
    ASSERT_EQ(server.of("joinLobby").size(), 1u);
    EXPECT_EQ(server.of("joinLobby")[0]["lobby"], "myLobby");
    EXPECT_EQ(server.of("joinLobby")[0]["lobbyKind"], "sql");
    EXPECT_FALSE(searchUsable()) << "not before the lobby is joined";
    server.frame({{"type", "lobbyJoined"}, {"lobby", "myLobby"}, {"lobbyKind", "sql"}});
    EXPECT_TRUE(searchUsable());
    EXPECT_FALSE(shown(mw::ConnectedInfo));
}

TEST_F(RoomsAndSearch, TheSearchButtonNeedsANicknameOfFourAndAPrivateNameOfFour) {
    struct Case {
        std::string nickname;
        bool signedIn;
        bool privateRoom;
        std::string roomName;
        bool usable;
    };
    // Being signed in lifts the rule for the nickname, so "Ann" will do, but not the one for the
    // room name: "ab" is still too short. An empty room name does no harm while the room is not
    // private.
    const Case cases[] = {
        {"Anna", false, false, "", true},    {"Ann", false, false, "", false},
        {"Ann", true, false, "", true},      {"Änna", false, false, "", true},
        {"Anna", false, true, "abcd", true}, {"Anna", false, true, "abc", false},
        {"Anna", true, true, "ab", false},   {"", false, false, "", false},
    };
    intoLobby();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nickname + " / " + c.roomName);
        SessionData::ConnectedToGoogle = c.signedIn;
        // Switching off first makes the next line a real change, which fills in a fresh room name.
        // Otherwise the "abc" typed in one case would still be there in the next, and the check
        // for four characters would fail.
        toggle(mw::PrivateRoomToggel, false);
        toggle(mw::PrivateRoomToggel, c.privateRoom);
        if (c.privateRoom) {
            EXPECT_EQ(text(mw::RoomnameInput).size(), 4u) << "a private room starts with a name of four";
            edit(mw::RoomnameInput, c.roomName);
        }
        edit(mw::NicknameInputfield, c.nickname);
        EXPECT_EQ(searchUsable(), c.usable);
    }
}

TEST_F(RoomsAndSearch, AFailedSearchCreatesARoomWithTheBoardsKey) {
    // Board 5 with the ten-piece toggle on is the MO10 row of the key table, so both the search
    // and the room made afterwards must carry that value.
    SessionData::Field = 5;
    intoLobby();
    toggle(mw::TenPiecesToggelO, true);
    edit(mw::NicknameInputfield, "Anna");
    server.sent.clear();
    press("Searchgame");
    EXPECT_TRUE(shown(mw::WaitRoom));
    ASSERT_EQ(server.of("joinRandom").size(), 1u);
    const json search = server.of("joinRandom")[0];
    EXPECT_EQ(search["filter"], "C0 = MO10");
    EXPECT_EQ(search["lobby"], "myLobby");
    EXPECT_EQ(search["lobbyKind"], "sql");
    EXPECT_EQ(search["expectedMaxPlayers"], 2);
    ASSERT_EQ(server.of("setNickname").size(), 1u);
    EXPECT_EQ(server.of("setNickname")[0]["nickname"], "Anna");
    EXPECT_EQ(SessionData::OnlinePlayerName, "Anna");
    const auto props = server.of("setPlayerProps");
    // Each property goes out in a frame of its own, WS first and then ID, so the order of the two
    // frames matters to the checks below.
    ASSERT_EQ(props.size(), 2u);
    EXPECT_EQ(props[0]["props"]["WS"], "0");
    EXPECT_EQ(props[1]["props"]["ID"], "");

    // A search that finds nothing comes back as an error frame. The code no_match together with
    // the request joinRandom makes the client create a room itself.
    server.frame({{"type", "error"}, {"code", "no_match"}, {"message", "none"}, {"request", "joinRandom"}});
    ASSERT_EQ(server.of("createRoom").size(), 1u);
    const json create = server.of("createRoom")[0];
    // The new room has to carry the value the search filtered on, and C0 has to be listed in
    // lobbyProps, or the next player's "C0 = MO10" could not find it.
    EXPECT_EQ(create["props"]["C0"], "MO10");
    EXPECT_EQ(create["lobbyProps"], json::array({"C0"}));
    EXPECT_EQ(create["maxPlayers"], 2);
    EXPECT_EQ(create["visible"], true);
    EXPECT_EQ(create["publishUserId"], true);
    EXPECT_EQ(create["lobby"], "myLobby");

    // The properties sent during the search are cleared away, so the single frame counted below is
    // the one that joining caused, with the board number in FL.
    server.sent.clear();
    joined({player(2, "Anna")}, 2, true, 2);
    ASSERT_EQ(server.of("setPlayerProps").size(), 1u);
    EXPECT_EQ(server.of("setPlayerProps")[0]["props"]["FL"], 5);
    EXPECT_EQ(picture(mw::WaitRoomFieldImage), "Field5");
    EXPECT_TRUE(shown(mw::WaitRoomFieldImage));
    // Finding no room is an ordinary outcome and must not be logged as an error.
    EXPECT_TRUE(platform.errorLines.empty());
}

TEST_F(RoomsAndSearch, TheHexagonSearchesAndMakesRoomsOfThree) {
    SessionData::Field = 1;
    intoLobby();
    edit(mw::NicknameInputfield, "Anna");
    press("Searchgame");
    // The size is checked in the search and again in the created room. If they differed, players
    // looking for three could not find the room.
    EXPECT_EQ(server.of("joinRandom")[0]["expectedMaxPlayers"], 3);
    server.frame({{"type", "error"}, {"code", "no_match"}, {"message", "none"}, {"request", "joinRandom"}});
    EXPECT_EQ(server.of("createRoom")[0]["maxPlayers"], 3);
    joined({player(2, "Anna")}, 3, true, 2);
    EXPECT_TRUE(shown(mw::waitRoomBar(3))) << "a room of three shows its third entry";
}

TEST_F(RoomsAndSearch, APrivateRoomIsJoinedByNameWithTheBoardsSuffix) {
    for (int board : {0, 4}) {
        SCOPED_TRACE(board);
        SessionData::Field = board;
        // The second board runs in the same test, so without clearing, index 0 would still be the
        // first board's request.
        server.sent.clear();
        intoLobby();
        toggle(mw::PrivateRoomToggel, true);
        edit(mw::RoomnameInput, "oak7");
        edit(mw::NicknameInputfield, "Anna");
        press("Searchgame");
        EXPECT_TRUE(SessionData::Privategame);
        ASSERT_EQ(server.of("joinOrCreate").size(), 1u);
        const json request = server.of("joinOrCreate")[0];
        // The board number is added to the typed name, giving "oak70" and "oak74". Players who
        // agree on a name but choose different boards therefore end up in different rooms.
        EXPECT_EQ(request["name"], "oak7" + std::to_string(board));
        // The room is hidden and outside the filtering lobby, so a search for any opponent cannot
        // land in it.
        EXPECT_EQ(request["visible"], false);
        EXPECT_EQ(request["lobby"], "");
        EXPECT_EQ(request["lobbyKind"], "default");
        EXPECT_EQ(request["lobbyProps"], json::array({"F"}));
        // F carries the private key, a string for board 0 and a number for board 4. The JSON
        // comparison tells the two types apart.
        EXPECT_EQ(request["props"]["F"], board == 0 ? json("0") : json(7));
        // Both boards play in rooms for two, so the third place has no player to show.
        EXPECT_EQ(picture(mw::waitRoomImage(3)), "Black");
    }
}

TEST_F(RoomsAndSearch, AFailedConnectionReturnsToTheMainMenuWithTheNotice) {
    openPastConsent();
    press("PlayOnlineClick");
    // The connection closes before it ever opened, so there is no seat to take back and the menu
    // returns at once.
    server.closedByServer();
    EXPECT_TRUE(shown(mw::MainMenu));
    EXPECT_TRUE(shown(mw::NoInternetText));
    EXPECT_FALSE(shown(mw::OnlinePlayM));
    // And again, this time with success.
    press("PlayOnlineClick");
    EXPECT_FALSE(shown(mw::NoInternetText));
    // One open for each press: the first attempt failed, the second is the new one.
    EXPECT_EQ(server.opens, 2);
}

TEST_F(RoomsAndSearch, LeavingTheWaitingRoomDisconnects) {
    intoLobby();
    edit(mw::NicknameInputfield, "Anna");
    press("Searchgame");
    joined({player(1, "Ben"), player(2, "Anna")}, 2);
    press("BackClick");
    EXPECT_TRUE(shown(mw::MainMenu));
    EXPECT_FALSE(shown(mw::WaitRoom));
    // Going back does not return to the lobby but gives up the whole connection, so playing online
    // again starts with a new one.
    EXPECT_EQ(client().state(), online::RoomClient::State::Disconnected);
    EXPECT_FALSE(server.isOpen());
}

TEST_F(RoomsAndSearch, AServerThatRefusesTheVersionIsAFailedConnection) {
    openPastConsent();
    press("PlayOnlineClick");
    server.opened();
    server.frame(
        {{"type", "error"}, {"code", "version_unsupported"}, {"message", "no"}, {"request", "hello"}});
    EXPECT_TRUE(shown(mw::MainMenu));
    EXPECT_TRUE(shown(mw::NoInternetText));
    EXPECT_EQ(client().state(), online::RoomClient::State::Disconnected);
    // Here the server only sends an error and leaves the connection open, so the client has to
    // close it, and just once.
    EXPECT_EQ(server.closes, 1);
}

TEST_F(RoomsAndSearch, TheSignInGivesANameAStableIdentityAndItsPicture) {
    openPastConsent();
    press("ConnectToGoogleClick");
    EXPECT_TRUE(SessionData::ConnectedToGoogle);
    // A copy, so that the identity can still be compared after the restart below.
    const std::string id = platform::gameServices().userId();
    EXPECT_EQ(id.size(), 32u);
    press("PlayOnlineClick");
    EXPECT_EQ(text(mw::NicknameInputfield), platform::gameServices().userName());
    // The name comes from the sign-in, so the player cannot edit it.
    EXPECT_FALSE(menu().widgets.find(mw::NicknameInputfield)->interactable);
    // The next run of the application is the same player.
    restart();
    press("ConnectToGoogleClick");
    EXPECT_EQ(platform::gameServices().userId(), id);
    // The picture is worked out from the identity alone, so it too is the same after a restart.
    EXPECT_EQ(platform::gameServices().profilePicture(id), platform::identiconPicture(id));
    platform::Identicon a, b;
    ASSERT_TRUE(platform::identicon(platform::identiconPicture(id), a));
    ASSERT_TRUE(platform::identicon(platform::identiconPicture(id + "x"), b));
    // Two identities may share a pattern or a colour by chance, so one difference among the cells
    // and the three colour parts is enough.
    EXPECT_TRUE(a.cells != b.cells || a.red != b.red || a.green != b.green || a.blue != b.blue);
}

TEST_F(RoomsAndSearch, MessagesThatMakeNoSenseAreDroppedAndLogged) {
    intoLobby();
    edit(mw::NicknameInputfield, "Anna");
    press("Searchgame");
    joined({player(1, "Ben"), player(2, "Anna")}, 2);
    // The junk goes from text that is not JSON, through frames with a missing or unknown type, to
    // known types with bad contents: member 9 is not in the room, 1.5 is not a whole number, and
    // 99999999999 does not fit an Int32.
    const std::string junk[] = {
        "not json",
        "[1,2]",
        R"({"kind":"call"})",
        R"({"type":"mystery"})",
        R"({"type":"playerLeft","member":"two"})",
        R"({"type":"playerLeft","member":9})",
        R"({"type":"playerEntered","player":{"member":0}})",
        R"({"type":"playerChanged","member":1,"props":{"WS":[1]}})",
        R"({"type":"call","from":1,"name":"SetStoneTo","args":[1.5]})",
        R"({"type":"call","from":1,"name":"SetStoneTo","args":[99999999999]})",
        R"({"type":"call","from":1,"name":"SetStoneTo","args":[{"member":-1}]})",
        R"({"type":"joined","room":{},"you":1})",
    };
    for (const std::string& text : junk) {
        SCOPED_TRACE(text);
        const std::size_t before = platform.errorLines.size();
        server.raw(text);
        platform.runDue();
        // Exactly one line per message: none would hide the fault, and two would mean it was
        // reported twice.
        EXPECT_EQ(platform.errorLines.size(), before + 1);
        EXPECT_TRUE(client().inRoom());
        // The room must come through untouched. No player is removed or added by the bad frames,
        // and the malformed SetStoneTo calls are not kept for the game screen.
        EXPECT_EQ(client().players().size(), 2u);
        EXPECT_EQ(client().keptCalls(), 0u);
    }
    EXPECT_EQ(client().players()[0].text("WS"), "0") << "a change that failed changed nothing";
}

} // namespace
} // namespace quarnix::testing
