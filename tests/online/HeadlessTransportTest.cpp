// The headless WebSocket transport's addresses, and its answer when no server listens.
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessRoomTransport.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include <thread>
#include <vector>

namespace quarnix::testing {
namespace {

using platform::headless::parseRoomUrl;
using platform::headless::RoomUrl;

TEST(HeadlessTransport, AddressesAreReadAsHostPortAndPath) {
    struct Case {
        std::string url;
        bool ok;
        std::string host, port, target;
    };
    // Without a port it is 80, and without a path it is "/". The brackets of an IPv6 host are
    // stripped. Refused are other schemes, an empty host, a port with a letter in it, and ports
    // outside 1 to 65535 such as 0 and 99999.
    const Case cases[] = {
        {"ws://127.0.0.1:8650", true, "127.0.0.1", "8650", "/"},
        {"ws://[::1]:9000/rooms", true, "::1", "9000", "/rooms"},
        {"ws://localhost", true, "localhost", "80", "/"},
        {"wss://example.org", false, "", "", ""},
        {"http://127.0.0.1:8650", false, "", "", ""},
        {"ws://127.0.0.1:0", false, "", "", ""},
        {"ws://127.0.0.1:99999", false, "", "", ""},
        {"ws://:8650", false, "", "", ""},
        {"ws://127.0.0.1:86a0", false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        RoomUrl url;
        ASSERT_EQ(parseRoomUrl(c.url, url), c.ok);
        // For a refused address only the result counts; what url then holds is not checked.
        if (!c.ok) continue;
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.target, c.target);
    }
}

// A port that was free a moment ago: nobody listens there.
std::string closedPort() {
    boost::asio::io_context context;
    // Port 0 lets the system pick a free port, read back from the acceptor. The acceptor closes as
    // it goes out of scope, so a later connection finds no listener.
    boost::asio::ip::tcp::acceptor acceptor(context, {boost::asio::ip::make_address("127.0.0.1"), 0});
    return std::to_string(acceptor.local_endpoint().port());
}

TEST(HeadlessTransport, NoServerMeansNoAnswerAndOneClosedEvent) {
    const std::string url = "ws://127.0.0.1:" + closedPort();
    EXPECT_FALSE(platform::headless::HeadlessRoomTransport::serverAnswers(url, platform::Millis(500)));

    platform::headless::HeadlessPlatform engine;
    platform::headless::HeadlessRoomTransport transport(engine.scheduler());
    std::vector<platform::RoomTransport::Event> events;
    transport.open(url, [&](const platform::RoomTransport::Event& e) { events.push_back(e); });
    // Polls for about two seconds at least, 200 rounds of 10 ms, before giving up, and runs the
    // engine's due tasks on this thread in each round. The first event ends the wait.
    for (int k = 0; k < 200 && events.empty(); ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        engine.runDue();
    }
    // A failed connection must not report Opened first, nor close twice in the same round.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, platform::RoomTransport::Event::Kind::Closed);
    transport.send("{}"); // nothing to send it on: dropped
    transport.close();
}

} // namespace
} // namespace quarnix::testing
