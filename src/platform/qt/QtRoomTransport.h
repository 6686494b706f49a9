#pragma once

#include "platform/RoomTransport.h"

#include <cstdint>

class QWebSocket;

namespace quarnix::platform::qt {

// The room transport of the window, on Qt WebSockets. Qt delivers the socket's signals on the
// thread that owns it, the window's main thread, in order; they go to the sink from there.
class QtRoomTransport final : public RoomTransport {
  public:
    QtRoomTransport() = default;
    ~QtRoomTransport() override;
    QtRoomTransport(const QtRoomTransport&) = delete;
    QtRoomTransport& operator=(const QtRoomTransport&) = delete;

    void open(const std::string& url, Sink sink) override;
    void send(const std::string& text) override;
    void close() override;

  private:
    void deliver(std::uint64_t generation, const Event& event);

    QWebSocket* socket_ = nullptr;
    Sink sink_;
    std::uint64_t generation_ = 0;
    bool opened_ = false;
};

} // namespace quarnix::platform::qt
