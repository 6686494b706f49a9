#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace quarnix::testing {

// A TCP relay on loopback between clients and one server port, that can cut its connections the way
// a network does: everything through it ends at once (no WebSocket close on either side), and for a
// while after, every new connection ends as soon as it is made. Bounded: one thread, polling in
// steps of 20 ms, stopped with the object.
class Relay {
  public:
    explicit Relay(unsigned short target);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    unsigned short port() const { return port_; }
    // Once `afterBytes` more bytes have gone from the server to the clients, cut for `length`.
    void cutAfter(std::size_t afterBytes, std::chrono::milliseconds length);
    int cuts() const { return cuts_.load(); }

  private:
    struct Pair {
        int client = -1;
        int server = -1;
    };
    void run();
    void accept();
    bool pump(int from, int to, bool toClient);
    void cutAll();

    const unsigned short target_;
    unsigned short port_ = 0;
    int listener_ = -1;
    std::vector<Pair> pairs_; // the relay thread's own

    std::mutex mutex_;
    std::size_t armedAfter_ = 0; // bytes to the clients still to go before the cut; 0: none armed
    std::chrono::milliseconds cutLength_{0};
    std::chrono::steady_clock::time_point cutUntil_{};

    std::atomic<int> cuts_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace quarnix::testing
