#pragma once

// The operator's HTTP endpoint of a node, on an address of its own (loopback unless configured):
// GET /metrics in the Prometheus text format and GET /healthz for load balancers and systemd. It
// runs on a thread of its own, so a slow scraper never holds up a player.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace quarnix::rooms {

struct Health {
    bool ready = false;
    std::string reason; // why not, when not ready
};

class AdminServer {
  public:
    struct Handlers {
        std::function<std::string()> metrics;
        std::function<Health()> health;
    };

    AdminServer(std::string address, unsigned short port, Handlers handlers);
    ~AdminServer();
    AdminServer(const AdminServer&) = delete;
    AdminServer& operator=(const AdminServer&) = delete;

    // Binds and starts the thread; throws std::system_error when the address cannot be bound.
    void start();
    void stop();
    unsigned short port() const { return port_; }

  private:
    class Exchange;
    void accept();

    const std::string address_;
    const unsigned short wantedPort_;
    const Handlers handlers_;
    std::atomic<int> open_{0}; // exchanges under way, few at a time; outlives the loop's handlers
    boost::asio::io_context loop_{1};
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::thread thread_;
    unsigned short port_ = 0;
};

} // namespace quarnix::rooms
