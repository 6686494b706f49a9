// The operator's view of a node: /metrics and /healthz on the admin endpoint.

#include "AdminClient.h"
#include "PrometheusText.h"
#include "ServerFixture.h"

namespace quarnix::rooms::testing {
namespace {

class Operations : public ServerTest {
  protected:
    void SetUp() override {
        Config config;
        config.adminAddress = "127.0.0.1";
        config.adminPort = 0;
        startServer(config);
    }
    std::map<std::string, double> scrape() {
        AdminAnswer a = adminGet(server_->adminPort(), "/metrics");
        EXPECT_EQ(a.status, 200);
        return parsePrometheus(a.body);
    }
};

TEST_F(Operations, MetricsAreValidTextAndMoveWithTheTraffic) {
    auto before = scrape();
    EXPECT_EQ(before["quarnix_rooms_ready"], 1);
    EXPECT_EQ(before["quarnix_rooms_connections"], 0);

    auto host = player("Host");
    host->send(publicRoom(4));
    host->expect("joined");
    auto guest = player("Guest");
    guest->send(search("C0 = 4"));
    guest->expect("joined");
    host->expect("playerEntered");
    constexpr int kCalls = 25;
    for (int i = 0; i < kCalls; ++i) host->send(call("others", "SetStoneTo", {i, 0, 0, false, true}));
    for (int i = 0; i < kCalls; ++i) guest->expect("call");
    auto stray = player("Stray");
    stray->send(call("others", "SetStoneTo"));
    EXPECT_EQ(stray->expect("error")["code"], "not_in_room");

    auto after = scrape();
    EXPECT_EQ(after["quarnix_rooms_connections"], 3);
    EXPECT_EQ(after["quarnix_rooms_connections_admitted"], 3);
    EXPECT_EQ(after["quarnix_rooms_rooms"], 1);
    EXPECT_EQ(after["quarnix_rooms_players"], 2);
    EXPECT_EQ(after["quarnix_rooms_relayed_calls_total"] - before["quarnix_rooms_relayed_calls_total"],
              kCalls);
    EXPECT_EQ(after["quarnix_rooms_errors_total{code=\"not_in_room\"}"], 1);
    // Three hellos, a create, a search, the calls and the stray call came in; each was answered or relayed.
    const double in = after["quarnix_rooms_messages_in_total"] - before["quarnix_rooms_messages_in_total"];
    const double out = after["quarnix_rooms_messages_out_total"] - before["quarnix_rooms_messages_out_total"];
    EXPECT_EQ(in, 3 + 2 + kCalls + 1);
    EXPECT_GE(out, 3 + 2 + 1 + kCalls + 1); // welcomes, joins, playerEntered, calls, the error
    EXPECT_GT(after["quarnix_rooms_bytes_in_total"], in * 20);
    EXPECT_GE(after["quarnix_rooms_socket_writes_total"], 1);
    EXPECT_LE(after["quarnix_rooms_socket_writes_total"], out);

    host.reset();
    guest.reset();
    stray.reset();
    double players = 2;
    for (int i = 0; i < 250 && players != 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        players = scrape()["quarnix_rooms_players"];
    }
    EXPECT_EQ(players, 0);
}

TEST_F(Operations, LimitHitsAreCountedBySetting) {
    Config config;
    config.adminPort = 0;
    config.messageRate = 1;
    config.messageBurst = 3;
    config.maxConnections = 1;
    startServer(config);
    auto talker = player("Talker");
    // The hello took one of three; two pings pass, the third is dropped with a warning.
    for (int i = 0; i < 3; ++i) talker->send({{"type", "ping"}});
    talker->expect("pong");
    talker->expect("pong");
    EXPECT_EQ(talker->expect("error")["code"], "rate_limited");
    // Past --max-connections a client is refused at the upgrade.
    RawClient refused(server_->port());
    refused.write(refused.upgradeRequest());
    EXPECT_NE(refused.read(std::chrono::seconds(2)).find("503"), std::string::npos);
    // WebSocket pings draw on the same allowance and count as the same hits: past a burst's worth
    // more, the client is cut.
    for (int i = 0; i < 12; ++i) talker->ping();
    EXPECT_EQ(talker->waitClosed(), 1008);

    auto m = scrape();
    EXPECT_GE(m["quarnix_rooms_limit_hits_total{limit=\"message_rate\"}"], 2);
    EXPECT_EQ(m["quarnix_rooms_limit_hits_total{limit=\"message_flood\"}"], 1);
    EXPECT_GE(m["quarnix_rooms_errors_total{code=\"rate_limited\"}"], 1);
    EXPECT_EQ(m["quarnix_rooms_limit_hits_total{limit=\"max_connections\"}"], 1);
}

TEST_F(Operations, HealthAndUnknownPaths) {
    struct Case {
        const char* path;
        int status;
        const char* body;
    };
    for (const Case& c : {Case{"/healthz", 200, "ready\n"}, Case{"/healthz?verbose=1", 200, "ready\n"},
                          Case{"/", 404, "/metrics or /healthz\n"}, Case{"/metricsx", 404, nullptr}}) {
        AdminAnswer a = adminGet(server_->adminPort(), c.path);
        EXPECT_EQ(a.status, c.status) << c.path;
        if (c.body) {
            EXPECT_EQ(a.body, c.body) << c.path;
        }
    }
    // Garbage instead of HTTP costs the endpoint nothing and it keeps answering.
    RawClient junk(server_->adminPort());
    junk.write("\x16\x03\x01 not http at all\r\n\r\n");
    EXPECT_TRUE(junk.endedWithin(std::chrono::seconds(6)));
    EXPECT_EQ(adminGet(server_->adminPort(), "/healthz").status, 200);
}

} // namespace
} // namespace quarnix::rooms::testing
