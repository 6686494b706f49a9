// Clients that break the rules: each one gets an error or is dropped, and a room of well-behaved
// players on the same server carries on as if nothing happened.

#include "RawClient.h"
#include "ServerFixture.h"

#include <thread>

namespace quarnix::rooms::testing {
namespace {

class Robustness : public ServerTest {
  protected:
    void startServer(Config config) {
        alice_.reset();
        bob_.reset();
        ServerTest::startServer(std::move(config));
        alice_ = player("Alice");
        bob_ = player("Bob");
        alice_->send(joinOrCreate("calm"));
        alice_->expect("joined");
        bob_->send(joinOrCreate("calm"));
        bob_->expect("joined");
        alice_->expect("playerEntered");
    }
    void SetUp() override { startServer(Config{}); }
    void TearDown() override {
        alice_.reset();
        bob_.reset();
        ServerTest::TearDown();
    }

    static json joinOrCreate(const std::string& name) {
        return {{"type", "joinOrCreate"}, {"name", name}, {"maxPlayers", 2}};
    }

    // One move each way between the two calm players.
    void roomCarriesOn() {
        alice_->send(call("others", "SetStoneTo", {0, 1, 0}));
        EXPECT_EQ(bob_->expect("call")["args"], json({0, 1, 0}));
        bob_->send(call("others", "SetStoneTo", {13, 2, 1}));
        EXPECT_EQ(alice_->expect("call")["args"], json({13, 2, 1}));
    }

    std::unique_ptr<TestClient> alice_, bob_;
};

TEST_F(Robustness, FramesThatAreNotTheProtocolGetErrorsAndTheConnectionStays) {
    auto x = player("Mallory");
    const std::pair<std::string, const char*> cases[] = {
        {"hello", "bad_message"},
        {"{\"type\":", "bad_message"},
        {"\"just a string\"", "bad_message"},
        {"{\"type\":\"call\",\"target\":\"all\",\"name\":\"x\",\"args\":[[[[[[[[]]]]]]]]}", "bad_message"},
        {"{\"type\":\"call\",\"target\":3,\"name\":\"x\"}", "bad_message"},
        {"{\"type\":\"call\",\"target\":\"all\",\"name\":\"x\",\"args\":{\"a\":1}}", "bad_message"},
        {"{\"type\":\"setRoom\",\"props\":{\"C0\":{\"nested\":1}}}", "bad_message"},
        {"{\"type\":\"joinRandom\",\"lobbyKind\":\"sql\",\"filter\":\"C0 = 0 OR (\"}", "bad_filter"},
        {"{\"type\":\"kick\",\"member\":1}", "unknown_type"},
    };
    for (const auto& [text, code] : cases) {
        x->sendText(text);
        json answer = x->expect("error");
        EXPECT_EQ(answer["code"], code) << text;
    }
    x->sendBinary(std::string("\x00\x01\x02", 3));
    EXPECT_EQ(x->expect("error")["code"], "bad_message");
    x->send({{"type", "ping"}});
    x->expect("pong");
    // A text frame that is not UTF-8 breaks the WebSocket protocol itself: the connection ends.
    x->sendText("{\"type\":\"setNickname\",\"nickname\":\"\xc3\x28\"}");
    EXPECT_EQ(x->waitClosed(), 1007);
    roomCarriesOn();
}

TEST_F(Robustness, AnOversizedFrameClosesOnlyItsSender) {
    Config config;
    config.maxFrame = 1024;
    startServer(config);
    auto x = player("Mallory");
    json big = call("all", "x");
    big["pad"] = std::string(4096, 'a');
    try {
        x->send(big);
    } catch (const std::exception&) {
        // The server may hang up on the frame's header, before the rest of it is written.
    }
    auto code = x->waitClosed();
    ASSERT_TRUE(code);
    if (*code != 0) {
        EXPECT_EQ(*code, 1009); // "message too big", when the close frame could be read
    }
    roomCarriesOn();
}

TEST_F(Robustness, AFloodOfMessagesOrPingsIsSlowedThenDropped) {
    Config config;
    config.messageRate = 50;
    config.messageBurst = 20;
    startServer(config);
    auto x = player("Mallory");
    x->send(joinOrCreate("calm2"));
    x->expect("joined");
    try {
        for (int i = 0; i < 300; ++i) x->send(call("all", "Spam", {i}));
    } catch (const std::exception&) {
        // The server may already have hung up.
    }
    int calls = 0;
    bool warned = false;
    while (auto m = x->tryNext()) {
        if ((*m)["type"] == "call") ++calls;
        if ((*m)["type"] == "error" && (*m)["code"] == "rate_limited") warned = true;
    }
    EXPECT_TRUE(warned);
    EXPECT_LT(calls, 60);
    EXPECT_EQ(x->waitClosed(), 1008); // policy violation

    // Pings cost the server as much as messages: they draw on the same allowance.
    auto pinger = player("Pinger");
    try {
        for (int i = 0; i < 300; ++i) pinger->ping();
    } catch (const std::exception&) {
    }
    EXPECT_EQ(pinger->waitClosed(), 1008);
    roomCarriesOn();
}

TEST_F(Robustness, AReaderThatFallsBehindIsResetAndItsRoomGoesOn) {
    Config config;
    config.maxSendQueue = 64 * 1024;
    config.messageRate = 1e6;
    config.messageBurst = 1e6;
    // Under a sanitizer on a busy machine the flood takes longer than the idle timeout, and the calm
    // players read nothing meanwhile, so they could not answer the server's pings.
    config.idleTimeout = std::chrono::minutes(10);
    startServer(config);
    auto talker = player("Talker");
    talker->send(joinOrCreate("busy"));
    talker->expect("joined");
    RawClient sleeper(server_->port(), "", 4096); // never reads after the upgrade
    sleeper.write(sleeper.upgradeRequest());
    ASSERT_NE(sleeper.read(std::chrono::milliseconds(1000)).find("101"), std::string::npos);
    sleeper.write(RawClient::textFrame(R"({"type":"hello","version":"1.2.2"})") +
                  RawClient::textFrame(R"({"type":"joinOrCreate","name":"busy","maxPlayers":2})"));
    talker->expect("playerEntered");
    const json args = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Enough to fill the kernel's socket buffers and then the server's queue for the sleeper.
    const std::string frame = call("others", "SetStoneTo", args).dump();
    bool dropped = false;
    for (int i = 0; i < 200000 && !dropped; ++i) {
        talker->sendText(frame);
        if (i % 200 == 199) dropped = server_->connectionCount() == 3;
    }
    for (int i = 0; i < 200 && !dropped; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        dropped = server_->connectionCount() == 3;
    }
    EXPECT_TRUE(dropped);
    // Reset, not closed: a FIN would sit behind everything the kernel still holds for the sleeper.
    EXPECT_TRUE(sleeper.endedWithin(std::chrono::seconds(10)));
    EXPECT_EQ(sleeper.howItEnded(), boost::asio::error::connection_reset);
    // The talker's own backlog of calls still stands in the server's way before it answers, which
    // under a sanitizer takes seconds: the waits here are generous.
    EXPECT_EQ(talker->next(std::chrono::seconds(60)).value("type", ""), "playerLeft");
    talker->send({{"type", "ping"}});
    EXPECT_EQ(talker->next(std::chrono::seconds(60)).value("type", ""), "pong");
    roomCarriesOn();
}

TEST_F(Robustness, SilentAndHalfOpenConnectionsAreDropped) {
    Config config;
    config.handshakeTimeout = std::chrono::milliseconds(400);
    config.helloTimeout = std::chrono::milliseconds(400);
    config.idleTimeout = std::chrono::milliseconds(1200); // room to spare for a busy machine
    startServer(config);

    RawClient mute(server_->port()); // connects and never speaks
    auto nameless = connect();       // WebSocket, but no hello
    auto vanished = player("Gone");  // hello, then never reads again: no pongs
    vanished->send(joinOrCreate("calm3"));

    // The calm players keep talking, so their connections are never idle.
    for (int i = 0; i < 24; ++i) {
        roomCarriesOn();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(mute.endedWithin(std::chrono::milliseconds(100)));
    EXPECT_EQ(nameless->waitClosed(), 1008);
    vanished->tryNext(std::chrono::milliseconds(100)); // the stale "joined"
    EXPECT_TRUE(vanished->waitClosed(std::chrono::milliseconds(2000)));
    for (int i = 0; i < 200 && server_->connectionCount() > 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(server_->connectionCount(), 2u);
    EXPECT_EQ(server_->roomCount(), 1u);

    // Silent for twice the idle time, but reading, and so answering the server's pings: it stays,
    // and hears the call that comes at the end.
    auto listener = player("Listener");
    auto speaker = player("Speaker");
    listener->send(joinOrCreate("quiet"));
    listener->expect("joined");
    speaker->send(joinOrCreate("quiet"));
    speaker->expect("joined");
    listener->expect("playerEntered");
    std::thread speaking([&] {
        for (int i = 0; i < 8; ++i) {
            speaker->send({{"type", "ping"}}); // the speaker is heard from, so never idle
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        speaker->send({{"type", "call"}, {"target", "others"}, {"name", "Late"}, {"args", json::array()}});
    });
    EXPECT_EQ(listener->next(std::chrono::seconds(10)).value("name", ""), "Late");
    speaking.join();
}

TEST_F(Robustness, RequestsThatAreNotWebSocketAreTurnedAway) {
    RawClient browser(server_->port());
    browser.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_NE(browser.read(std::chrono::milliseconds(2000)).find("426"), std::string::npos);

    RawClient tls(server_->port());
    tls.write(std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11) + std::string(200, '\x00'));
    EXPECT_TRUE(tls.endedWithin(std::chrono::milliseconds(2000)));

    // A client's frames must be masked; one that is not ends the connection with a protocol error.
    RawClient unmasked(server_->port());
    unmasked.write(unmasked.upgradeRequest());
    ASSERT_NE(unmasked.read(std::chrono::milliseconds(1000)).find("101"), std::string::npos);
    unmasked.write("\x81\x02{}");
    EXPECT_NE(unmasked.read(std::chrono::milliseconds(2000)).find("\x88\x02\x03\xea"), std::string::npos);

    RawClient huge(server_->port());
    huge.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(16 * 1024, 'a') + "\r\n\r\n");
    EXPECT_TRUE(huge.endedWithin(std::chrono::milliseconds(2000)));
    roomCarriesOn();
}

TEST_F(Robustness, AFullServerSaysSoAndTakesClientsAgainWhenSomeoneLeaves) {
    Config config;
    config.maxConnections = 3;
    startServer(config);
    auto third = player("Third");
    RawClient fourth(server_->port());
    fourth.write(fourth.upgradeRequest());
    EXPECT_NE(fourth.read(std::chrono::milliseconds(2000)).find("503"), std::string::npos);
    third.reset();
    for (int i = 0; i < 200 && server_->connectionCount() > 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    auto again = player("Again");
    roomCarriesOn();
}

} // namespace
} // namespace quarnix::rooms::testing
