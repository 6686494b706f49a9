// A room service of several nodes: the client may be given the nodes' addresses and takes the first
// that answers, and a room request may be answered by "go to that node", which the client follows
// on its own. The menu above it sees one connection and its request answered.

#include "OnlineFixture.h"

#include <set>

namespace quarnix::testing {
namespace {

class Redirects : public OnlineFixture {
  public:
    void TearDown() override {
        online::setServerUrl("");
        OnlineFixture::TearDown();
    }
    // In the lobby with a public search for board 0 sent, as Anna.
    void searching() {
        server.sent.clear();
        intoLobby();
        edit(mw::NicknameInputfield, "Anna");
        press("Searchgame");
        ASSERT_EQ(server.of("joinRandom").size(), 1u);
        search = server.of("joinRandom")[0];
        server.sent.clear();
    }
    void redirect(const std::string& address, const std::string& room = "#r1", const std::string& hold = "") {
        json frame = {{"type", "redirect"}, {"address", address}, {"name", room}, {"request", "joinRandom"}};
        if (!hold.empty()) frame["hold"] = hold;
        server.frame(frame);
    }
    // The node the client was sent to takes it.
    void welcomedThere() {
        server.opened();
        server.frame({{"type", "welcome"}, {"userId", "there"}, {"version", "1.2.2"}});
    }
    void error(const std::string& code, const std::string& request) {
        server.frame({{"type", "error"}, {"code", code}, {"message", "-"}, {"request", request}});
    }

    json search;
};

TEST_F(Redirects, ASearchFollowsToTheHostingNodeWithNameAndPropertiesAndTheMenuSeesOnlyTheJoin) {
    struct Case {
        const char* what;
        std::string hold;  // in the redirect
        const char* shown; // in the join that follows it; null: none
    };
    const Case cases[] = {
        {"a seat held there", "00ff3a9b7c1d2e4f", "00ff3a9b7c1d2e4f"},
        {"a node that holds no seats", "", nullptr},
        {"a hold no node hands out", "../../etc", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        searching();
        const int opensBefore = server.opens;
        redirect("127.0.0.1:8651", "#r1", c.hold);
        EXPECT_EQ(server.opens, opensBefore + 1);
        EXPECT_EQ(server.url, "ws://127.0.0.1:8651/");
        EXPECT_TRUE(shown(mw::WaitRoom)) << "the menu is still waiting for its room";

        server.opened();
        ASSERT_EQ(server.of("hello").size(), 1u);
        EXPECT_EQ(server.of("hello")[0]["nickname"], "Anna");
        server.frame({{"type", "welcome"}, {"userId", "there"}, {"version", "1.2.2"}});
        EXPECT_TRUE(server.of("joinLobby").empty()) << "a move is not a new start of the online menu";
        // What the first node had been told about this player goes to the new one before the join.
        ASSERT_EQ(server.of("setPlayerProps").size(), 1u);
        EXPECT_EQ(server.of("setPlayerProps")[0]["props"], json({{"WS", "0"}, {"ID", ""}}));
        ASSERT_EQ(server.of("joinRoom").size(), 1u);
        const json join = server.of("joinRoom")[0];
        EXPECT_EQ(join["name"], "#r1");
        if (c.shown) {
            EXPECT_EQ(join.value("hold", ""), c.shown);
        } else {
            EXPECT_FALSE(join.contains("hold")) << join.dump();
        }
        EXPECT_EQ(server.sent.back()["type"], "joinRoom");

        joined({player(1, "Ben"), player(2, "Anna")}, 2);
        EXPECT_TRUE(client().inRoom());
        EXPECT_EQ(client().userId(), "there");
        EXPECT_TRUE(shown(mw::WaitRoom));
        EXPECT_TRUE(server.of("createRoom").empty());
        EXPECT_TRUE(platform.errorLines.empty());
        press("BackClick");
    }
}

// What the client does when the way to the room does not work out, after a redirect from a search.
TEST_F(Redirects, WhenTheRoomIsGoneOrTheNodeUnreachableTheSearchGoesOn) {
    struct Case {
        const char* what;
        std::function<void(Redirects&)> failure;
        const char* searchedAt; // the URL the repeated search is sent on
    };
    const Case cases[] = {
        {"someone took the last seat",
         [](Redirects& t) {
             t.welcomedThere();
             t.error("room_full", "joinRoom");
         },
         "ws://127.0.0.1:8651/"},
        {"the room ended",
         [](Redirects& t) {
             t.welcomedThere();
             t.error("room_not_found", "joinRoom");
         },
         "ws://127.0.0.1:8651/"},
        {"the node is dead", [](Redirects& t) { t.server.closedByServer(); }, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        searching();
        redirect("127.0.0.1:8651", "#r1", "00ff3a9b7c1d2e4f"); // a hold is for that one join only
        server.sent.clear();
        c.failure(*this);
        if (!c.searchedAt) {
            // Back to the configured server, which takes the client again.
            EXPECT_EQ(server.url, online::serverUrl());
            welcomedThere();
        } else {
            EXPECT_EQ(server.url, c.searchedAt);
        }
        ASSERT_EQ(server.of("joinRandom").size(), 1u);
        EXPECT_EQ(server.of("joinRandom")[0], search);
        EXPECT_TRUE(shown(mw::WaitRoom));
        EXPECT_TRUE(server.of("createRoom").empty());
        joined({player(1, "Ben"), player(2, "Anna")}, 2);
        EXPECT_TRUE(client().inRoom());
        EXPECT_TRUE(platform.errorLines.empty());
        press("BackClick");
    }
}

TEST_F(Redirects, AClientSentRoundInCirclesOrToNoAddressSearchesNoLongerAndMakesItsRoom) {
    const char* badAddresses[] = {"evil.example:80/../x", "user@host:1", "host", "", "h:99999999"};
    for (const char* address : badAddresses) {
        SCOPED_TRACE(address);
        searching();
        const int opens = server.opens;
        redirect(address);
        EXPECT_EQ(server.opens, opens) << "not followed";
        EXPECT_EQ(server.of("createRoom").size(), 1u) << "a search that found nothing usable";
        EXPECT_FALSE(platform.errorLines.empty());
        platform.errorLines.clear();
        press("BackClick");
    }

    searching();
    for (int hop = 0; hop < 10 && server.of("createRoom").empty(); ++hop) {
        redirect("127.0.0.1:" + std::to_string(8651 + hop % 2));
        if (server.of("createRoom").empty()) {
            welcomedThere();
            error("room_full", "joinRoom");
        }
    }
    ASSERT_EQ(server.of("createRoom").size(), 1u) << "gives up within a few hops";
    joined({player(1, "Anna")}, 2, true);
    EXPECT_TRUE(client().inRoom());
}

TEST_F(Redirects, AJoinOrCreateWhoseRoomEndedAfterTheMoveAsksAgainThere) {
    intoLobby();
    server.sent.clear();
    online::RoomOptions byName;
    byName.name = "oak70";
    client().joinOrCreateRoom(byName);
    server.frame(
        {{"type", "redirect"}, {"address", "[::1]:8651"}, {"name", "oak70"}, {"request", "joinOrCreate"}});
    EXPECT_EQ(server.url, "ws://[::1]:8651/");
    welcomedThere();
    ASSERT_EQ(server.of("joinRoom").size(), 1u);
    server.sent.clear();
    // The room ended in between: join-or-create asks again here, and may make it here.
    error("room_not_found", "joinRoom");
    ASSERT_EQ(server.of("joinOrCreate").size(), 1u);
    EXPECT_EQ(server.of("joinOrCreate")[0]["name"], "oak70");
}

TEST_F(Redirects, ARedirectOutsideARequestIsDropped) {
    intoLobby();
    const int opens = server.opens;
    redirect("127.0.0.1:8651");
    EXPECT_EQ(server.opens, opens);
    EXPECT_FALSE(platform.errorLines.empty());
}

TEST_F(Redirects, OfSeveralAddressesTheFirstThatAnswersIsUsedAndAllDownIsNoConnection) {
    online::setServerUrl("ws://127.0.0.1:8651/, ws://127.0.0.1:8652/");
    openPastConsent();
    press("PlayOnlineClick");
    const std::string first = server.url;
    server.closedByServer(); // that node is down
    EXPECT_NE(server.url, first);
    const std::set<std::string> tried = {first, server.url};
    EXPECT_EQ(tried, std::set<std::string>({"ws://127.0.0.1:8651/", "ws://127.0.0.1:8652/"}));
    EXPECT_FALSE(shown(mw::NoInternetText));
    welcomedThere();
    EXPECT_EQ(server.of("joinLobby").size(), 1u);
    EXPECT_TRUE(client().connected());

    while (!shown(mw::MainMenu)) press("BackClick");
    press("PlayOnlineClick");
    server.closedByServer();
    server.closedByServer();
    EXPECT_TRUE(shown(mw::NoInternetText));
    EXPECT_EQ(server.opens, 4);
}

} // namespace
} // namespace quarnix::testing
