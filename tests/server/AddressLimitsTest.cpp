// One remote host must not be able to fill the server or guess private room names; players from
// other hosts keep getting in. Each address is a loopback address of its own.

#include "RawClient.h"
#include "ServerFixture.h"

#include <thread>

namespace quarnix::rooms::testing {
namespace {

// An IPv6 host has a /64 to choose addresses from, and an IPv4 client of a dual-stack socket
// arrives mapped into IPv6: both must count as the one host they are.
TEST(AddressKeys, OneHostIsOneKey) {
    const std::pair<const char*, const char*> sameHost[] = {
        {"192.0.2.7", "::ffff:192.0.2.7"},
        {"2001:db8:1:2::1", "2001:db8:1:2:ffff:ffff:ffff:ffff"},
    };
    const std::pair<const char*, const char*> otherHosts[] = {
        {"192.0.2.7", "192.0.2.8"},
        {"2001:db8:1:2::1", "2001:db8:1:3::1"},
    };
    auto key = [](const char* a) { return AddressLimits::keyOf(boost::asio::ip::make_address(a)); };
    for (const auto& [a, b] : sameHost) EXPECT_EQ(key(a), key(b)) << a << " " << b;
    for (const auto& [a, b] : otherHosts) EXPECT_NE(key(a), key(b)) << a << " " << b;
}

class AddressLimitsTest : public ServerTest {
  protected:
    std::unique_ptr<TestClient> playerFrom(const std::string& from, const std::string& nickname) {
        auto c = std::make_unique<TestClient>(server_->port(), from);
        c->hello(nickname);
        return c;
    }

    template <class Done> static bool eventually(Done done) {
        for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    }
};

TEST_F(AddressLimitsTest, SlowAndSilentConnectionsFromOneHostLeaveRoomForPlayersFromOthers) {
    Config config;
    config.maxConnections = 6;
    config.perAddress.handshakes = 4;
    config.handshakeTimeout = std::chrono::seconds(60); // the flood outlasts the test
    startServer(config);

    std::vector<std::unique_ptr<RawClient>> flood;
    std::vector<bool> resetAtOnce;
    for (int i = 0; i < 40; ++i) {
        // A connection over the limit may be reset before the connect has returned or before its
        // first bytes go out; half of them send the start of a request that is never finished.
        try {
            flood.push_back(std::make_unique<RawClient>(server_->port(), "127.0.0.2"));
            if (i % 2 == 0) flood.back()->write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgr");
            resetAtOnce.push_back(false);
        } catch (const boost::system::system_error& e) {
            EXPECT_EQ(e.code(), boost::asio::error::connection_reset) << e.what();
            if (flood.size() == resetAtOnce.size()) flood.push_back(nullptr);
            resetAtOnce.push_back(true);
        }
    }
    ASSERT_TRUE(eventually([&] { return server_->refusedForAddress() >= 36; }));
    int ended = 0;
    for (std::size_t i = 0; i < flood.size(); ++i) {
        if (resetAtOnce[i]) {
            ++ended;
            continue;
        }
        if (!flood[i]->endedWithin(std::chrono::milliseconds(1))) continue;
        ++ended;
        EXPECT_EQ(flood[i]->howItEnded(), boost::asio::error::connection_reset);
    }
    EXPECT_EQ(ended, 36);

    // Unfinished upgrades take no place among the connections: every place is for players.
    std::vector<std::unique_ptr<TestClient>> players;
    for (int i = 0; i < 6; ++i) players.push_back(playerFrom("127.0.0.3", "Player" + std::to_string(i)));
    players[0]->send({{"type", "joinOrCreate"}, {"name", "r"}, {"maxPlayers", 2}});
    players[0]->expect("joined");
    players[1]->send({{"type", "joinOrCreate"}, {"name", "r"}, {"maxPlayers", 2}});
    players[1]->expect("joined");
    RawClient seventh(server_->port(), "127.0.0.4");
    seventh.write(seventh.upgradeRequest());
    EXPECT_NE(seventh.read(std::chrono::milliseconds(2000)).find("503"), std::string::npos);
    flood.clear();
}

TEST_F(AddressLimitsTest, ConnectionsAndRoomsAreCountedPerAddress) {
    Config config;
    config.perAddress.connections = 3;
    config.perAddress.rooms = 2;
    startServer(config);

    std::vector<std::unique_ptr<TestClient>> host;
    for (int i = 0; i < 3; ++i) host.push_back(playerFrom("127.0.0.5", "Host" + std::to_string(i)));
    EXPECT_THROW(TestClient(server_->port(), "127.0.0.5"), std::exception);
    auto other = playerFrom("127.0.0.6", "Other");

    const json create = {{"type", "createRoom"}, {"maxPlayers", 2}};
    host[0]->send(create);
    host[0]->expect("joined");
    host[1]->send(
        sqlLobby({{"type", "joinRandom"},
                  {"filter", "C0 = 9"},
                  {"createIfNone", {{"maxPlayers", 2}, {"props", {{"C0", 9}}}, {"lobbyProps", {"C0"}}}}}));
    host[1]->expect("joined");
    for (const json& request :
         {create,
          sqlLobby({{"type", "joinRandom"}, {"filter", "C0 = 8"}, {"createIfNone", {{"maxPlayers", 2}}}})}) {
        host[2]->send(request);
        EXPECT_EQ(host[2]->expect("error")["code"], "too_many_rooms") << request.dump();
    }
    other->send(create);
    other->expect("joined");

    // Joining a room someone else made costs nothing; leaving one's own room gives its place back.
    host[2]->send(search("C0 = 9"));
    host[2]->expect("joined");
    host[1]->expect("playerEntered");
    host[0]->send({{"type", "leaveRoom"}});
    host[0]->expect("left");
    host[0]->send(create);
    EXPECT_EQ(host[0]->expect("joined")["created"], true);
}

TEST_F(AddressLimitsTest, LookupsOfUnknownNamesAreLimitedPerAddress) {
    Config config;
    config.perAddress.nameMissBurst = 3;
    config.perAddress.nameMissesPerSecond = 0.001; // no refill within the test
    startServer(config);

    auto host = playerFrom("127.0.0.8", "Host");
    host->send({{"type", "joinOrCreate"}, {"name", "friends0"}, {"maxPlayers", 4}}); // a free name: one
    host->expect("joined");
    for (int i = 0; i < 2; ++i) { // finding the room costs nothing
        auto friendly = playerFrom("127.0.0.8", "Friend");
        friendly->send({{"type", "joinRoom"}, {"name", "friends0"}});
        friendly->expect("joined");
    }

    auto guesser = playerFrom("127.0.0.7", "Guesser");
    const std::vector<std::pair<json, std::string>> guesses = {
        {{{"type", "joinRoom"}, {"name", "aaaa0"}}, "room_not_found"},
        {{{"type", "createRoom"}, {"name", "aaab0"}, {"maxPlayers", 2}}, "joined"}, // free: a miss too
        {{{"type", "leaveRoom"}}, "left"},
        {{{"type", "joinRoom"}, {"name", "aaac0"}}, "room_not_found"},
        {{{"type", "joinRoom"}, {"name", "friends0"}}, "rate_limited"}, // even the right one, now
        {{{"type", "joinOrCreate"}, {"name", "aaad0"}, {"maxPlayers", 2}}, "rate_limited"},
    };
    for (const auto& [request, answer] : guesses) {
        guesser->send(request);
        json m = guesser->next();
        EXPECT_EQ(m["type"] == "error" ? m["code"] : m["type"], answer) << request.dump();
    }
    // A new connection from the same host starts from where the old one left off.
    guesser = playerFrom("127.0.0.7", "Guesser");
    guesser->send({{"type", "joinRoom"}, {"name", "aaae0"}});
    EXPECT_EQ(guesser->expect("error")["code"], "rate_limited");

    auto other = playerFrom("127.0.0.9", "Other"); // other hosts are not slowed down
    other->send({{"type", "joinRoom"}, {"name", "aaae0"}});
    EXPECT_EQ(other->expect("error")["code"], "room_not_found");
}

} // namespace
} // namespace quarnix::rooms::testing
