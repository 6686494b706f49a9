#pragma once

// A small WebSocket client for driving quarnix-rooms over loopback. Every wait is bounded: a message
// that does not come within the timeout fails the test instead of hanging it.

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quarnix::rooms::testing {

using nlohmann::json;
using namespace std::chrono_literals;

class TestClient {
  public:
    // from: the loopback address to connect from (all of 127.0.0.0/8 is this machine), so that a
    // test can play several remote hosts.
    explicit TestClient(unsigned short port, const std::string& from = "") : ws_(ioc_) {
        boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
        if (!from.empty()) {
            ws_.next_layer().open(boost::asio::ip::tcp::v4());
            ws_.next_layer().bind({boost::asio::ip::make_address(from), 0});
        }
        ws_.next_layer().connect(endpoint);
        ws_.next_layer().set_option(boost::asio::ip::tcp::no_delay(true));
        ws_.set_option(
            boost::beast::websocket::stream_base::timeout::suggested(boost::beast::role_type::client));
        bool done = false;
        boost::beast::error_code ec;
        ws_.async_handshake("127.0.0.1", "/", [&](boost::beast::error_code e) {
            ec = e;
            done = true;
        });
        run(done, 5s);
        if (!done || ec) throw std::runtime_error("handshake failed: " + ec.message());
        ws_.text(true);
    }

    void sendText(const std::string& text) {
        ws_.text(true);
        ws_.write(boost::asio::buffer(text));
    }
    void sendBinary(const std::string& bytes) {
        ws_.binary(true);
        ws_.write(boost::asio::buffer(bytes));
        ws_.text(true);
    }
    void send(const json& message) { sendText(message.dump()); }
    void ping() { ws_.ping({}); }

    // The next frame, or nullopt when none came in time or the connection ended.
    std::optional<json> tryNext(std::chrono::milliseconds timeout = 5s) {
        buffer_.clear();
        bool done = false;
        boost::beast::error_code ec;
        ws_.async_read(buffer_, [&](boost::beast::error_code e, std::size_t) {
            ec = e;
            done = true;
        });
        run(done, timeout);
        if (!done) {
            ws_.next_layer().cancel();
            run(done, 1s);
            return std::nullopt;
        }
        if (ec) {
            closed_ = true;
            closeCode_ = static_cast<int>(ws_.reason().code);
            return std::nullopt;
        }
        return json::parse(boost::beast::buffers_to_string(buffer_.data()));
    }

    json next(std::chrono::milliseconds timeout = 5s) {
        auto m = tryNext(timeout);
        if (!m) throw std::runtime_error(closed_ ? "connection closed" : "no message in time");
        return *m;
    }

    // The next frame, which must be of this type.
    json expect(const std::string& type) {
        json m = next();
        EXPECT_EQ(m.value("type", ""), type) << m.dump();
        return m;
    }

    // Every frame that arrives before the answer to a ping: what this client has been sent so far,
    // since the server answers in order.
    std::vector<json> drain() {
        send({{"type", "ping"}});
        std::vector<json> out;
        for (;;) {
            json m = next();
            if (m.value("type", "") == "pong") return out;
            out.push_back(std::move(m));
        }
    }

    // Waits for the server to end the connection; the close code it gave, or 0 without one.
    std::optional<int> waitClosed(std::chrono::milliseconds timeout = 5s) {
        auto until = std::chrono::steady_clock::now() + timeout;
        while (!closed_ && std::chrono::steady_clock::now() < until) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            if (!tryNext(std::max(left, 1ms)) && !closed_) break;
        }
        if (!closed_) return std::nullopt;
        return closeCode_;
    }

    json hello(const std::string& nickname = "Player1234", const std::string& version = "1.2.2") {
        send({{"type", "hello"}, {"version", version}, {"nickname", nickname}});
        return expect("welcome");
    }

  private:
    void run(bool& done, std::chrono::milliseconds timeout) {
        auto until = std::chrono::steady_clock::now() + timeout;
        ioc_.restart();
        while (!done && std::chrono::steady_clock::now() < until) {
            ioc_.run_one_for(until - std::chrono::steady_clock::now());
        }
    }

    boost::asio::io_context ioc_;
    boost::beast::websocket::stream<boost::asio::ip::tcp::socket> ws_;
    boost::beast::flat_buffer buffer_;
    bool closed_ = false;
    int closeCode_ = 0;
};

} // namespace quarnix::rooms::testing
