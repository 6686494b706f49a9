#pragma once

// A bare TCP client, for what a WebSocket client library would never send.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <chrono>
#include <string>

namespace quarnix::rooms::testing {

class RawClient {
  public:
    // from: the loopback address to connect from, as in TestClient.
    // receiveBuffer: bytes of kernel buffer for what the server sends (0: the default), for a
    // reader that falls behind soon.
    explicit RawClient(unsigned short port, const std::string& from = "", int receiveBuffer = 0)
        : socket_(ioc_) {
        socket_.open(boost::asio::ip::tcp::v4());
        if (receiveBuffer > 0)
            socket_.set_option(boost::asio::socket_base::receive_buffer_size(receiveBuffer));
        if (!from.empty()) socket_.bind({boost::asio::ip::make_address(from), 0});
        socket_.connect({boost::asio::ip::make_address("127.0.0.1"), port});
    }

    void write(const std::string& bytes) { boost::asio::write(socket_, boost::asio::buffer(bytes)); }
    // Each write its own segment, at once: for a test that sends a frame in pieces.
    void noDelay() { socket_.set_option(boost::asio::ip::tcp::no_delay(true)); }

    // Reads what arrives within the timeout; stops early at the end of the stream.
    std::string read(std::chrono::milliseconds timeout) {
        std::string out;
        auto until = std::chrono::steady_clock::now() + timeout;
        while (!ended_ && std::chrono::steady_clock::now() < until) {
            bool done = false;
            char buf[4096];
            socket_.async_read_some(boost::asio::buffer(buf),
                                    [&](boost::system::error_code ec, std::size_t n) {
                                        out.append(buf, n);
                                        if (ec && ec != boost::asio::error::operation_aborted) {
                                            ended_ = true;
                                            end_ = ec;
                                        }
                                        done = true;
                                    });
            ioc_.restart();
            while (!done && std::chrono::steady_clock::now() < until)
                ioc_.run_one_for(until - std::chrono::steady_clock::now());
            if (!done) {
                socket_.cancel();
                ioc_.restart();
                ioc_.run();
            }
        }
        return out;
    }

    // True when the server ended the connection within the timeout.
    bool endedWithin(std::chrono::milliseconds timeout) {
        read(timeout);
        return ended_;
    }

    // How the connection ended: eof for a close, connection_reset for a reset.
    boost::system::error_code howItEnded() const { return end_; }

    // A client's text frame (masked, with a zero key, which leaves the bytes as they are).
    static std::string textFrame(const std::string& payload) {
        std::string frame = "\x81";
        if (payload.size() < 126) {
            frame += static_cast<char>(0x80 | payload.size());
        } else {
            frame += static_cast<char>(0x80 | 126);
            frame += static_cast<char>(payload.size() >> 8);
            frame += static_cast<char>(payload.size() & 0xff);
        }
        return frame + std::string(4, '\0') + payload;
    }

    std::string upgradeRequest() const {
        return "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    }

  private:
    boost::asio::io_context ioc_;
    boost::asio::ip::tcp::socket socket_;
    bool ended_ = false;
    boost::system::error_code end_;
};

} // namespace quarnix::rooms::testing
