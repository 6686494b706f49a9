#pragma once

// The quarnix-rooms server: one io_context per thread, connections spread over them as they are
// accepted, rooms shared between all threads under their own locks.

#include "AdminServer.h"
#include "Config.h"
#include "Connection.h"
#include "RoomDirectory.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace quarnix::rooms {

class Server {
  public:
    explicit Server(Config config);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds and starts the threads; throws std::system_error when the address cannot be bound.
    void start();
    unsigned short port() const { return port_; }
    // Stops accepting, closes every connection with "going away" (waiting up to grace for them to
    // go), then stops the threads. Safe to call more than once.
    void stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

    std::size_t connectionCount() const { return registry_.admitted.load(); }
    std::size_t roomCount() const { return directory_->roomCount(); }
    std::size_t refusedForDescriptors() const { return refusedForFds_.load(); }
    // Connections reset at once because their address held its share of connections or upgrades.
    std::size_t refusedForAddress() const { return refusedForAddress_.load(); }

    // Operations: ready while accepting and, with Redis, registered; the admin endpoint's port.
    Health health() const;
    std::string metricsText() const;
    Metrics& metrics() { return context_.metrics; }
    unsigned short adminPort() const { return admin_ ? admin_->port() : 0; }

  private:
    using Guard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;

    void accept();
    void onAccept(boost::system::error_code ec, Connection::Socket socket);
    void refusePending();
    void startAdmin();
    void admit(Connection::Socket socket);
    void waitForClients();

    static constexpr std::chrono::milliseconds firstFdBackoff{50};
    static constexpr std::chrono::milliseconds lastFdBackoff{1000};

    Config config_;
    std::unique_ptr<RoomDirectory> directory_;
    ServerContext context_;
    ConnectionRegistry registry_;

    std::vector<std::unique_ptr<boost::asio::io_context>> loops_;
    std::vector<Guard> guards_;
    std::vector<std::thread> threads_;
    std::unique_ptr<boost::asio::ip::tcp::acceptor> acceptor_;
    std::unique_ptr<boost::asio::steady_timer> backoff_;
    std::size_t nextLoop_ = 0;
    unsigned short port_ = 0;
    int spareFd_ = -1;
    std::atomic<std::size_t> refusedForFds_{0};
    std::atomic<std::size_t> refusedForAddress_{0};
    // Only on the acceptor's thread.
    bool outOfFds_ = false;
    std::size_t refusedAtShortage_ = 0;
    std::chrono::milliseconds fdBackoff_ = firstFdBackoff;
    bool started_ = false;
    bool stopped_ = false;
    std::atomic<bool> accepting_{false};
    std::unique_ptr<AdminServer> admin_;
    double startTime_ = 0;
};

} // namespace quarnix::rooms
