#pragma once

// A blocking WebSocket client of quarnix-rooms for the load programs beside this file, and their
// figures. Loopback only; every read times out after 5 s, so a lost reply fails the run.

#include "Config.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace quarnix::rooms::bench {

using nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace ws = boost::beast::websocket;

// Every client of a bench comes from 127.0.0.1, which the server would otherwise take for one host
// and hold to one host's share of connections, rooms and name lookups.
inline void liftPerAddressLimits(Config& c) {
    c.perAddress.connections = c.perAddress.handshakes = c.perAddress.rooms = 1u << 30;
    c.perAddress.nameMissesPerSecond = c.perAddress.nameMissBurst = c.perAddress.nameMissesPerHour = 1e12;
}

class Client {
  public:
    explicit Client(unsigned short port,
                    const json& hello = {{"type", "hello"}, {"version", "1.2.2"}, {"nickname", "bench"}})
        : ws_(ioc_) {
        boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
        ws_.next_layer().connect(endpoint);
        ws_.next_layer().set_option(boost::asio::ip::tcp::no_delay(true));
        // A blocked read ends after this, so a lost reply fails the run instead of hanging it.
        timeval tv{5, 0};
        ::setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ws_.handshake("127.0.0.1", "/");
        ws_.text(true);
        request(hello);
    }
    json request(const json& m) {
        send(m);
        return read();
    }
    void send(const json& m) { ws_.write(boost::asio::buffer(m.dump())); }
    json read() {
        buffer_.clear();
        ws_.read(buffer_);
        return json::parse(boost::beast::buffers_to_string(buffer_.data()));
    }
    json expect(const char* type) {
        json m = read();
        if (m.value("type", "") != type)
            throw std::runtime_error(std::string("expected ") + type + ": " + m.dump());
        return m;
    }

    // Ends the connection the way a network does: no close frame, the socket just goes.
    void drop() {
        boost::beast::error_code ignored;
        ws_.next_layer().close(ignored);
    }

  private:
    boost::asio::io_context ioc_;
    ws::stream<boost::asio::ip::tcp::socket> ws_;
    boost::beast::flat_buffer buffer_;
};

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

inline double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace quarnix::rooms::bench
