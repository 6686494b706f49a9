#include "Server.h"

#include "RedisRoomDirectory.h"

#include "Log.h"

#include <boost/asio/post.hpp>

#include <cerrno>
#include <fcntl.h>
#include <future>
#include <sys/socket.h>
#include <unistd.h>

namespace quarnix::rooms {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

int openSpare() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

// By errno value: accept reports system errors, and comparing against errc conditions goes through
// generic_category, which UBSan's vptr check trips over in Boost 1.74.
bool outOfDescriptors(const boost::system::error_code& ec) {
    int v = ec.value();
    return v == EMFILE || v == ENFILE || v == ENOBUFS || v == ENOMEM;
}

template <class Pred> void waitFor(Pred done, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

std::unique_ptr<RoomDirectory> makeDirectory(const Config& c) {
    if (c.redisUrl.empty())
        return std::make_unique<MemoryRoomDirectory>(c.maxRooms, c.maxBuffered, c.limits.maxProps);
    std::string error;
    auto url = RedisUrl::parse(c.redisUrl, &error);
    if (!url) throw std::invalid_argument(error);
    if (!c.redisPassword.empty()) url->password = c.redisPassword;
    RedisDirectoryOptions options;
    options.url = *url;
    options.publicAddress = c.publicAddress;
    return std::make_unique<RedisRoomDirectory>(std::move(options), c.maxRooms, c.maxBuffered,
                                                c.limits.maxProps);
}

} // namespace

Server::Server(Config config)
    : config_(std::move(config)), directory_(makeDirectory(config_)), context_(config_, *directory_) {}

Server::~Server() {
    stop();
}

void Server::start() {
    if (started_) return;
    // A node that cannot register would answer every search "unavailable" while looking healthy:
    // it says why and does not start, and whoever runs it (systemd) tries again.
    if (std::string why; !directory_->ready(&why)) throw std::runtime_error("cannot start: " + why);
    unsigned n = std::max(1u, config_.threads);
    for (unsigned i = 0; i < n; ++i) {
        loops_.push_back(std::make_unique<asio::io_context>(1));
        guards_.emplace_back(loops_.back()->get_executor());
    }
    auto& first = *loops_.front();
    tcp::endpoint endpoint(asio::ip::make_address(config_.address), config_.port);
    acceptor_ = std::make_unique<tcp::acceptor>(first);
    acceptor_->open(endpoint.protocol());
    acceptor_->set_option(asio::socket_base::reuse_address(true));
    acceptor_->bind(endpoint);
    acceptor_->listen(asio::socket_base::max_listen_connections);
    acceptor_->native_non_blocking(true);
    port_ = acceptor_->local_endpoint().port();
    backoff_ = std::make_unique<asio::steady_timer>(first);
    // One descriptor kept in reserve: when the process runs out, it is given up for a moment to
    // accept and close a waiting client, which then hears "no" at once instead of hanging.
    spareFd_ = openSpare();

    startAdmin(); // before anything runs, so that a port in use stops the start cleanly
    started_ = true;
    accepting_ = true;
    asio::post(first, [this] { accept(); });
    for (std::size_t i = 0; i < loops_.size(); ++i) {
        threads_.emplace_back([this, i, l = loops_[i].get()] {
            context_.metrics.bindThisThread(i);
            // A handler that throws must not take the thread, and every connection on it, along.
            for (;;) {
                try {
                    l->run();
                    return;
                } catch (const std::exception& e) {
                    log(LogLevel::Error, std::string("network thread caught: ") + e.what());
                }
            }
        });
    }
}

void Server::accept() {
    auto& loop = *loops_[nextLoop_++ % loops_.size()];
    acceptor_->async_accept(
        loop.get_executor(),
        [this](boost::system::error_code ec, Connection::Socket socket) { onAccept(ec, std::move(socket)); });
}

void Server::onAccept(boost::system::error_code ec, Connection::Socket socket) {
    if (ec == asio::error::operation_aborted || !acceptor_->is_open()) return;
    if (ec) {
        if (!outOfDescriptors(ec)) return accept(); // a client that gave up while queued, say
        refusePending();
        if (!outOfFds_) {
            outOfFds_ = true;
            refusedAtShortage_ = refusedForFds_.load();
            log(LogLevel::Warn, "out of file descriptors: refusing new connections until some are free (" +
                                    std::to_string(registry_.admitted.load()) + " connected)");
        }
        return waitForClients();
    }
    if (outOfFds_) {
        outOfFds_ = false;
        fdBackoff_ = firstFdBackoff;
        log(LogLevel::Warn, "file descriptors free again: accepting new connections (" +
                                std::to_string(refusedForFds_.load() - refusedAtShortage_) +
                                " refused meanwhile)");
    }
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    admit(std::move(socket));
    accept();
}

void Server::admit(Connection::Socket socket) {
    boost::system::error_code ec;
    auto remote = socket.remote_endpoint(ec);
    if (ec) return; // gone already
    auto key = AddressLimits::keyOf(remote.address());
    auto& limits = context_.addresses;
    auto connection = limits.acquire(key, AddressLimits::Kind::Connection);
    auto handshake =
        connection ? limits.acquire(key, AddressLimits::Kind::Handshake) : AddressLimits::Lease{};
    if (!handshake) {
        // One host holding more than its share: it hears nothing but a reset, and costs nothing more.
        boost::system::error_code ignored;
        socket.set_option(asio::socket_base::linger(true, 0), ignored);
        socket.close(ignored);
        refusedForAddress_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    std::make_shared<Connection>(std::move(socket), context_, registry_, std::move(key),
                                 std::move(connection), std::move(handshake))
        ->start();
}

// Linux takes the new descriptor before it looks at the queue, so at the limit accept fails even
// with nobody waiting: rather than ask again and again, wait until someone knocks, and not more
// often than the backoff allows while the shortage lasts.
void Server::waitForClients() {
    backoff_->expires_after(fdBackoff_);
    fdBackoff_ = std::min(fdBackoff_ * 2, lastFdBackoff);
    backoff_->async_wait([this](boost::system::error_code e) {
        if (e || !acceptor_->is_open()) return;
        acceptor_->async_wait(tcp::acceptor::wait_read, [this](boost::system::error_code w) {
            if (!w && acceptor_->is_open()) accept();
        });
    });
}

void Server::refusePending() {
    for (int i = 0; i < 256; ++i) {
        if (spareFd_ >= 0) {
            ::close(spareFd_);
            spareFd_ = -1;
        }
        int fd = ::accept4(acceptor_->native_handle(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) break;
        ::close(fd);
        refusedForFds_.fetch_add(1, std::memory_order_relaxed);
        spareFd_ = openSpare();
        if (spareFd_ < 0) break;
    }
    if (spareFd_ < 0) spareFd_ = openSpare();
}

void Server::stop(std::chrono::milliseconds grace) {
    if (!started_ || stopped_) return;
    stopped_ = true;
    accepting_ = false; // a load balancer's health check sees the node go before its players do

    std::promise<void> closed;
    asio::post(*loops_.front(), [this, &closed] {
        boost::system::error_code ignored;
        acceptor_->close(ignored);
        backoff_->cancel();
        closed.set_value();
    });
    closed.get_future().wait();

    for (auto& c : registry_.all()) c->shutdown();
    waitFor([this] { return registry_.empty(); }, grace);
    // Whoever did not answer the close in time is cut off, so that rooms let go of everyone.
    for (auto& c : registry_.all()) c->abort();
    waitFor([this] { return registry_.empty(); }, std::chrono::milliseconds(1000));
    // No held seat may leave now and tell a connection whose thread is about to go.
    context_.resume.stop();

    guards_.clear();
    for (auto& loop : loops_) loop->stop();
    for (auto& t : threads_) t.join();
    threads_.clear();
    if (spareFd_ >= 0) ::close(spareFd_);
    spareFd_ = -1;
    if (admin_) admin_->stop();
}

} // namespace quarnix::rooms
