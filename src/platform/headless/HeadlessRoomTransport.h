#pragma once

#include "platform/RoomTransport.h"
#include "platform/Scheduler.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace quarnix::platform::headless {

// A WebSocket client for the room server on its own I/O thread (Boost.Beast). Events are kept in an
// inbox and handed to the main thread through the scheduler's queue; pump() hands over whatever a
// dropped queue entry left behind.
class HeadlessRoomTransport final : public RoomTransport {
  public:
    explicit HeadlessRoomTransport(Scheduler& scheduler);
    ~HeadlessRoomTransport() override;
    HeadlessRoomTransport(const HeadlessRoomTransport&) = delete;
    HeadlessRoomTransport& operator=(const HeadlessRoomTransport&) = delete;

    void open(const std::string& url, Sink sink) override;
    void send(const std::string& text) override;
    void close() override;
    void pump() override;

    // Whether a room server answers a WebSocket handshake at url within the timeout. Blocks.
    static bool serverAnswers(const std::string& url, std::chrono::milliseconds timeout);

    struct Connection;

  private:
    friend struct Connection;
    void deliver(std::uint64_t generation, Event event);

    Scheduler& scheduler_;
    struct Io;
    std::unique_ptr<Io> io_;
    std::thread thread_;

    std::mutex inboxMutex_;
    std::deque<std::pair<std::uint64_t, Event>> inbox_;
    std::atomic<std::uint64_t> generation_{0};
    std::shared_ptr<Connection> connection_; // touched on the main thread only
    Sink sink_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ws://host:port/path split up; false when the text is no such address.
struct RoomUrl {
    std::string host;
    std::string port;
    std::string target;
};
bool parseRoomUrl(const std::string& url, RoomUrl& out);

} // namespace quarnix::platform::headless
