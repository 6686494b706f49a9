// The bytes a client is sent and the frames it sends: the server writes the frames waiting for a
// client together, its pongs among them, and handles a client's frames of one read one after the
// other. Whatever the timing, every frame must arrive whole, in order, and as a well-formed
// WebSocket frame.

#include "RawClient.h"
#include "ServerFixture.h"

#include <boost/asio/read.hpp>

#include <array>
#include <cstdint>
#include <thread>

namespace quarnix::rooms::testing {
namespace {

// A client frame, masked as the protocol asks of clients; fin false for a fragment but the last.
std::string clientFrame(unsigned char opcode, const std::string& payload, bool fin = true) {
    std::string f;
    f += static_cast<char>((fin ? 0x80 : 0) | opcode);
    if (payload.size() < 126) {
        f += static_cast<char>(0x80 | payload.size());
    } else {
        f += static_cast<char>(0x80 | 126);
        f += static_cast<char>(payload.size() >> 8);
        f += static_cast<char>(payload.size() & 0xff);
    }
    const std::array<unsigned char, 4> key{0x1b, 0x7e, 0x42, 0x99};
    for (unsigned char k : key) f += static_cast<char>(k);
    for (std::size_t i = 0; i < payload.size(); ++i) f += static_cast<char>(payload[i] ^ key[i % 4]);
    return f;
}

struct ServerFrame {
    unsigned char first = 0; // FIN, RSV and opcode
    std::string payload;
};

// Takes the whole frames off the front of bytes; fails the test on a masked or malformed one.
std::vector<ServerFrame> takeFrames(std::string& bytes) {
    std::vector<ServerFrame> out;
    for (;;) {
        if (bytes.size() < 2) return out;
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        EXPECT_EQ(b1 & 0x80, 0) << "a server frame is never masked";
        std::size_t length = b1 & 0x7f, at = 2;
        if (length == 126) {
            if (bytes.size() < 4) return out;
            length = (static_cast<unsigned char>(bytes[2]) << 8) | static_cast<unsigned char>(bytes[3]);
            at = 4;
        } else if (length == 127) {
            ADD_FAILURE() << "no frame here is that long";
            bytes.clear();
            return out;
        }
        if (bytes.size() < at + length) return out;
        out.push_back({static_cast<unsigned char>(bytes[0]), bytes.substr(at, length)});
        bytes.erase(0, at + length);
    }
}

class RelayWrites : public ServerTest {
  protected:
    void SetUp() override {
        Config config;
        config.messageRate = 1e6;
        config.messageBurst = 1e6;
        config.maxSendQueue = 64 << 20;
        startServer(config);
    }
};

TEST_F(RelayWrites, FramesWrittenTogetherStayWholeAndInOrderBesidePongs) {
    auto host = player("Host");
    host->send({{"type", "joinOrCreate"}, {"name", "gather"}, {"maxPlayers", 2}});
    host->expect("joined");

    // A small receive window: the server's writes back up and go out in pieces, batches and pongs
    // waiting behind each other.
    RawClient guest(server_->port(), "", 4096);
    guest.write(guest.upgradeRequest());
    std::string bytes = guest.read(std::chrono::milliseconds(300));
    ASSERT_EQ(bytes.rfind("HTTP/1.1 101", 0), 0u) << bytes;
    bytes.erase(0, bytes.find("\r\n\r\n") + 4);
    guest.write(clientFrame(1, R"({"type":"hello","version":"1.2.2","nickname":"Guest"})"));
    guest.write(clientFrame(1, R"({"type":"joinRoom","name":"gather"})"));
    host->expect("playerEntered");

    constexpr int kCalls = 3000, kPings = 30;
    for (int i = 0; i < kCalls; ++i) {
        host->send(call("others", "SetStoneTo", {i, 17, 0, false, true, 123456789, 987654321}));
        if (i % (kCalls / kPings) == 0)
            guest.write(clientFrame(9, "p" + std::to_string(i / (kCalls / kPings))));
    }

    int calls = 0, pongs = 0, texts = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((calls < kCalls || pongs < kPings) && std::chrono::steady_clock::now() < until) {
        bytes += guest.read(std::chrono::milliseconds(50));
        for (const ServerFrame& f : takeFrames(bytes)) {
            if (f.first == 0x8a) { // FIN, pong: in the order of the pings
                EXPECT_EQ(f.payload, "p" + std::to_string(pongs));
                ++pongs;
                continue;
            }
            ASSERT_EQ(f.first, 0x81) << "only whole text frames and pongs";
            ++texts;
            const json m = json::parse(f.payload);
            if (m["type"] != "call") continue;
            EXPECT_EQ(m["args"][0], calls) << m.dump();
            ++calls;
        }
    }
    EXPECT_EQ(calls, kCalls);
    EXPECT_EQ(pongs, kPings);
    EXPECT_EQ(texts, kCalls + 2); // and the welcome and the joined
    EXPECT_TRUE(bytes.empty());
    // Several frames shared a write; how many depends on timing, never fewer than one each.
    EXPECT_LT(server_->metrics().total(Count::Writes), server_->metrics().total(Count::MessagesOut));
}

// A client's frames cut anywhere, each piece its own segment: a piece of a header alone, a read
// that ends inside a frame, one longer than the connection's first read. A read that got less than
// it asked for leaves the connection waiting for the next piece without trying the socket first,
// so a piece that never woke it would stall the stream here.
TEST_F(RelayWrites, FramesThatArriveInPiecesAreReadWholeAndInOrder) {
    auto host = player("Host");
    host->send({{"type", "joinOrCreate"}, {"name", "pieces"}, {"maxPlayers", 2}});
    host->expect("joined");

    RawClient guest(server_->port());
    guest.noDelay();
    guest.write(guest.upgradeRequest());
    std::string bytes = guest.read(std::chrono::milliseconds(300));
    ASSERT_EQ(bytes.rfind("HTTP/1.1 101", 0), 0u) << bytes;
    guest.write(clientFrame(1, R"({"type":"hello","version":"1.2.2","nickname":"Guest"})") +
                clientFrame(1, R"({"type":"joinRoom","name":"pieces"})"));
    host->expect("playerEntered");

    constexpr int kCalls = 40;
    std::string stream;
    for (int i = 0; i < kCalls; ++i) stream += clientFrame(1, call("others", "Move", {i, 1, 2}).dump());
    // Cuts: inside the first header, after it, mid-payload, past the first 128 bytes, then
    // pieces that each end inside a frame.
    std::size_t at = 0;
    for (std::size_t cut : {1u, 2u, 6u, 40u, 200u, 333u, 901u, 1500u}) {
        ASSERT_LT(cut, stream.size());
        guest.write(stream.substr(at, cut - at));
        at = cut;
        // Lets the server read the piece on its own; the result does not depend on it.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    guest.write(stream.substr(at));
    for (int i = 0; i < kCalls; ++i) {
        const json m = host->expect("call");
        ASSERT_EQ(m["args"][0], i);
    }
}

// A client's frames that come in one read are handled one after the other, in order, a message in
// fragments with a ping between them included, and its calls reach the room in that order.
TEST_F(RelayWrites, FramesOfOneReadAreHandledInTheirOrder) {
    auto host = player("Host");
    host->send({{"type", "joinOrCreate"}, {"name", "burst"}, {"maxPlayers", 2}});
    host->expect("joined");

    RawClient guest(server_->port());
    guest.write(guest.upgradeRequest());
    std::string bytes = guest.read(std::chrono::milliseconds(300));
    ASSERT_EQ(bytes.rfind("HTTP/1.1 101", 0), 0u) << bytes;
    bytes.erase(0, bytes.find("\r\n\r\n") + 4);
    constexpr int kCalls = 50;
    std::string burst = clientFrame(1, R"({"type":"hello","version":"1.2.2","nickname":"Guest"})") +
                        clientFrame(1, R"({"type":"joinRoom",)", false) + clientFrame(9, "between") +
                        clientFrame(0, R"("name":"burst"})");
    for (int i = 0; i < kCalls; ++i) burst += clientFrame(1, call("others", "Move", {i}).dump());
    guest.write(burst);

    host->expect("playerEntered");
    for (int i = 0; i < kCalls; ++i) {
        const json m = host->expect("call");
        ASSERT_EQ(m["args"][0], i);
    }
    // The guest was answered in order too: the welcome, the pong of the ping between the
    // fragments, the joined.
    std::vector<ServerFrame> got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (got.size() < 3 && std::chrono::steady_clock::now() < until) {
        bytes += guest.read(std::chrono::milliseconds(50));
        for (ServerFrame& f : takeFrames(bytes)) got.push_back(std::move(f));
    }
    ASSERT_GE(got.size(), 3u);
    EXPECT_EQ(json::parse(got[0].payload)["type"], "welcome");
    EXPECT_EQ(got[1].first, 0x8a);
    EXPECT_EQ(got[1].payload, "between");
    EXPECT_EQ(json::parse(got[2].payload)["type"], "joined");
}

// Writes asked for back to back come out one after the other, each whole, also when the first
// does not fit the socket's buffer and goes out in pieces.
TEST(SerialSocket, WritesNeverInterleave) {
    boost::asio::io_context ioc(1);
    boost::asio::ip::tcp::acceptor acceptor(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
    boost::asio::ip::tcp::socket reader(ioc);
    reader.open(boost::asio::ip::tcp::v4());
    reader.set_option(boost::asio::socket_base::receive_buffer_size(4096));
    reader.connect(acceptor.local_endpoint());
    SerialSocket writer(acceptor.accept(ioc.get_executor()));
    writer.set_option(boost::asio::socket_base::send_buffer_size(4096));

    const std::string big(1 << 20, 'a'), small(100, 'b'), last(100, 'c');
    int done = 0;
    auto count = [&](boost::system::error_code ec, std::size_t) {
        EXPECT_FALSE(ec);
        ++done;
    };
    writer.async_write_some(boost::asio::buffer(big), count);
    writer.async_write_some(boost::asio::buffer(small), count);
    writer.async_write_some(boost::asio::buffer(last), count);
    std::string got(big.size() + small.size() + last.size(), '\0');
    boost::asio::async_read(reader, boost::asio::buffer(got), count);
    ioc.run_for(std::chrono::seconds(20));
    ASSERT_EQ(done, 4);
    EXPECT_TRUE(got == big + small + last);
}

} // namespace
} // namespace quarnix::rooms::testing
