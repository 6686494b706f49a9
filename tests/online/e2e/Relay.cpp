/*
 * Forwards TCP traffic between clients and one server port and can break it off on demand. The
 * constructor listens on a free port and starts the thread for run, which polls the sockets, moves
 * bytes with pump and takes new clients with accept. cutAfter only sets the byte count and the
 * length under mutex_; pump counts down and opens the cut window, and run then resets the pairs
 * with cutAll. While the window lasts, accept resets newcomers.
 */
#include "Relay.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace quarnix::testing {

namespace {

sockaddr_in loopback(unsigned short port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    return a;
}

// A reset rather than a FIN: the peer learns of the cut at once, as a network error, not a goodbye.
void cut(int fd) {
    linger l{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

} // namespace

Relay::Relay(unsigned short target) : target_(target) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Port 0 lets the system choose; getsockname then writes the chosen port into a.
    sockaddr_in a = loopback(0);
    socklen_t len = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        throw std::runtime_error("the relay cannot listen on loopback");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

Relay::~Relay() {
    // The thread must be joined before the sockets close, as it works on pairs_ without a lock; it
    // looks at stop_ once a round.
    stop_ = true;
    thread_.join();
    for (const Pair& p : pairs_) {
        ::close(p.client);
        ::close(p.server);
    }
    ::close(listener_);
}

void Relay::cutAfter(std::size_t afterBytes, std::chrono::milliseconds length) {
    std::lock_guard lock(mutex_);
    // At least 1, because 0 means that nothing is armed.
    armedAfter_ = std::max<std::size_t>(afterBytes, 1);
    cutLength_ = length;
}

void Relay::cutAll() {
    for (const Pair& p : pairs_) {
        cut(p.client);
        cut(p.server);
    }
    pairs_.clear();
    ++cuts_;
}

void Relay::accept() {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    {
        std::lock_guard lock(mutex_);
        if (std::chrono::steady_clock::now() < cutUntil_) return cut(client);
    }
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(target_);
    if (server < 0 || ::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        if (server >= 0) ::close(server);
        return cut(client);
    }
    const int on = 1;
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    pairs_.push_back({client, server});
}

// Copies what is waiting; false when either side has ended.
bool Relay::pump(int from, int to, bool toClient) {
    char buffer[16384];
    const ssize_t n = ::recv(from, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return false;
    // Nothing waiting keeps the pair; another error ends it.
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK;
    for (ssize_t sent = 0; sent < n;) {
        const ssize_t k = ::send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
        if (k <= 0) return false;
        sent += k;
    }
    if (toClient) {
        std::lock_guard lock(mutex_);
        if (armedAfter_ > 0) {
            // The chunk has already been sent on whole. With 200 armed, a chunk of 150 leaves 50,
            // and a next one of 80 brings it to 0, since min keeps the unsigned count from
            // wrapping.
            armedAfter_ -= std::min(armedAfter_, static_cast<std::size_t>(n));
            if (armedAfter_ == 0) cutUntil_ = std::chrono::steady_clock::now() + cutLength_;
        }
    }
    return true;
}

void Relay::run() {
    while (!stop_) {
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        for (const Pair& p : pairs_) {
            fds.push_back({p.client, POLLIN, 0});
            fds.push_back({p.server, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), 20) < 0) continue;
        const std::size_t polled = pairs_.size();
        std::vector<Pair> kept;
        for (std::size_t i = 0; i < polled; ++i) {
            const Pair p = pairs_[i];
            // Not only POLLIN: a hang-up or an error also goes to pump, where recv reports it.
            const bool fromClient = fds[1 + 2 * i].revents != 0;
            const bool fromServer = fds[2 + 2 * i].revents != 0;
            const bool alive = (!fromClient || pump(p.client, p.server, false)) &&
                               (!fromServer || pump(p.server, p.client, true));
            if (alive) {
                kept.push_back(p);
            } else {
                cut(p.client);
                cut(p.server);
            }
        }
        pairs_ = std::move(kept);
        // After the loop, since accept appends to pairs_ while fds matches the pairs as they were
        // polled.
        if (fds[0].revents & POLLIN) accept();
        bool cutNow = false;
        {
            std::lock_guard lock(mutex_);
            // cutAll leaves pairs_ empty and accept adds none while the window is open, so one
            // armed cut is counted once.
            cutNow = armedAfter_ == 0 && cutUntil_ != std::chrono::steady_clock::time_point{} &&
                     !pairs_.empty() && std::chrono::steady_clock::now() < cutUntil_;
        }
        if (cutNow) cutAll();
    }
}

} // namespace quarnix::testing
