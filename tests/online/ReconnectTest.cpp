// A client whose connection drops in a room takes its seat back: it tries again with growing waits,
// shows "reconnecting" meanwhile, hears every missed frame once, and keeps what the game sent.

#include "OnlineFixture.h"

namespace quarnix::testing {
namespace {

using Reconnect = OnlineFixture;

const std::string firstToken(32, 'a');
const std::string nextToken(32, 'b');

json seq(json frame, std::uint64_t n) {
    frame["seq"] = n;
    return frame;
}

// In the waiting room of a room for two with Anna, seated by a server that resumes seats.
void seatedInWaitingRoom(Reconnect& t) {
    t.intoLobby();
    t.press("Searchgame");
    json room = {
        {"name", "room"}, {"lobby", "myLobby"}, {"lobbyKind", "sql"},      {"maxPlayers", 2},
        {"open", true},   {"visible", true},    {"props", json::object()}, {"lobbyProps", json::array()}};
    t.server.frame(seq({{"type", "joined"},
                        {"room", room},
                        {"created", false},
                        {"you", 2},
                        {"master", 1},
                        {"resume", firstToken},
                        {"players", {player(1, "Anna"), player(2, "Bruno")}}},
                       5));
    t.platform.runDue();
}

TEST_F(Reconnect, ADroppedSeatComesBackWithGrowingWaitsAndHearsEachFrameOnce) {
    seatedInWaitingRoom(*this);
    server.frame(seq({{"type", "call"}, {"from", 1}, {"name", "SetStoneTo"}, {"args", {0, 3, 0}}}, 6));
    EXPECT_EQ(client().keptCalls(), 1u);

    client().toOthers("DrawYesMultiplayer", {}); // lost with the connection, as it turns out
    server.closedByServer();
    EXPECT_TRUE(client().reconnecting());
    EXPECT_TRUE(client().connectedAndInRoom()) << "the seat is still this client's";
    // What the game sends now waits for the seat.
    client().toOthers("PlayOnMultiPlayer", {});

    // The first try comes after a quarter of a second, the next after half a second more.
    const int opens = server.opens;
    platform.advance(platform::Millis(200));
    EXPECT_EQ(server.opens, opens);
    platform.advance(platform::Millis(100));
    ASSERT_EQ(server.opens, opens + 1);
    server.closedByServer(); // still no way through
    platform.advance(platform::Millis(400));
    EXPECT_EQ(server.opens, opens + 1);
    platform.advance(platform::Millis(200));
    ASSERT_EQ(server.opens, opens + 2);

    server.sent.clear();
    server.opened();
    ASSERT_EQ(server.of("hello").size(), 1u);
    EXPECT_EQ(server.of("hello")[0]["resume"], true);
    server.frame({{"type", "welcome"}, {"userId", "u9"}, {"version", "1.2.2"}});
    const auto resume = server.of("resume");
    ASSERT_EQ(resume.size(), 1u);
    EXPECT_EQ(resume[0],
              json({{"type", "resume"}, {"room", "room"}, {"member", 2}, {"token", firstToken}, {"seq", 6}}));
    EXPECT_TRUE(server.of("call").empty());

    server.frame({{"type", "resumed"},
                  {"room", "room"},
                  {"you", 2},
                  {"userId", "u2"},
                  {"resume", nextToken},
                  {"received", 0}});
    EXPECT_FALSE(client().reconnecting());
    EXPECT_TRUE(client().inRoom());
    EXPECT_EQ(client().userId(), "u2");
    // The server had none of this client's calls: the lost one goes again, then the one made while away.
    std::vector<std::string> sentAgain;
    for (const json& c : server.of("call")) sentAgain.push_back(c["name"]);
    EXPECT_EQ(sentAgain, (std::vector<std::string>{"DrawYesMultiplayer", "PlayOnMultiPlayer"}));
    // The server's replay after seq 6, and a frame this client had already had: once each.
    server.frame(seq({{"type", "call"}, {"from", 1}, {"name", "SetStoneTo"}, {"args", {0, 3, 0}}}, 6));
    server.frame(seq({{"type", "call"}, {"from", 1}, {"name", "SetStoneTo"}, {"args", {1, 4, 0}}}, 8));
    EXPECT_EQ(client().keptCalls(), 2u);

    // The next drop resumes with the token the last resume handed out.
    server.closedByServer();
    platform.advance(platform::Millis(300));
    server.sent.clear();
    server.opened();
    server.frame({{"type", "welcome"}, {"userId", "u10"}, {"version", "1.2.2"}});
    ASSERT_EQ(server.of("resume").size(), 1u);
    EXPECT_EQ(server.of("resume")[0]["token"], nextToken);
    EXPECT_EQ(server.of("resume")[0]["seq"], 8);
    // This time both calls had arrived: nothing goes twice.
    server.sent.clear();
    server.frame({{"type", "resumed"},
                  {"room", "room"},
                  {"you", 2},
                  {"userId", "u2"},
                  {"resume", firstToken},
                  {"received", 2}});
    EXPECT_TRUE(client().inRoom());
    EXPECT_TRUE(server.of("call").empty());
}

TEST_F(Reconnect, TheGameShowsWhoIsReconnectingAndARefusedResumeIsADisconnect) {
    seatedInWaitingRoom(*this);
    Main& m = gameStartedBy(1, {1, 2});
    const std::string& reason = Main::nameBar(0).reason;
    server.frame(seq({{"type", "playerReconnecting"}, {"member", 1}}, 7));
    platform.runDue();
    EXPECT_EQ(m.labelText(reason), "reconnecting");
    server.frame(seq({{"type", "playerReconnected"}, {"member", 1}}, 8));
    platform.runDue();
    EXPECT_EQ(m.labelText(reason), "");

    server.closedByServer();
    platform.runDue();
    EXPECT_EQ(m.infoLine(), "reconnecting");
    // The watchdog looks on while the seat is being resumed.
    platform.advance(platform::Millis(250 + 2000));
    EXPECT_EQ(m.infoLine(), "reconnecting");
    server.opened();
    server.frame({{"type", "welcome"}, {"userId", "u9"}, {"version", "1.2.2"}});
    server.frame(
        {{"type", "error"}, {"code", "resume_refused"}, {"message", "no seat"}, {"request", "resume"}});
    EXPECT_FALSE(client().connected());
    platform.advance(platform::Millis(2000));
    EXPECT_EQ(m.infoLine(), "Disconnected");
}

TEST_F(Reconnect, AServerThatNeverComesBackEndsInADisconnect) {
    seatedInWaitingRoom(*this);
    server.closedByServer();
    int tries = 0;
    for (int step = 0; step < 500 && client().reconnecting(); ++step) {
        const int opens = server.opens;
        platform.advance(platform::Millis(100));
        if (server.opens != opens) {
            ++tries;
            server.closedByServer();
        }
    }
    EXPECT_FALSE(client().reconnecting());
    EXPECT_FALSE(client().connected());
    EXPECT_GE(tries, 10);
    EXPECT_LE(tries, 16);
}

} // namespace
} // namespace quarnix::testing
