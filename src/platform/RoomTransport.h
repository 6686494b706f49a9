#pragma once

#include <functional>
#include <string>

namespace quarnix::platform {

// A text-message connection to the room server. The platform owns the network; the room client in
// online/ speaks the protocol over it. Every event reaches the sink on the main thread, in the order
// the connection produced it.
class RoomTransport {
  public:
    struct Event {
        enum class Kind { Opened, Text, Closed };
        Kind kind = Kind::Text;
        std::string text; // the message (Text), or why the connection ended (Closed)
    };
    using Sink = std::function<void(const Event&)>;

    virtual ~RoomTransport() = default;
    // Connects to url (ws://host:port/path). A connection still open is closed first, and nothing
    // of it reaches the sink any more. Ends with exactly one Closed event unless close() comes first.
    virtual void open(const std::string& url, Sink sink) = 0;
    // Queued behind what was sent before; dropped when the connection is not open.
    virtual void send(const std::string& text) = 0;
    // No event of the current connection reaches the sink after this call.
    virtual void close() = 0;
    // Hands waiting events to the sink now. Events normally arrive by themselves through the
    // main-thread queue; a screen change may throw that queue away, so the client also pumps.
    virtual void pump() {}
};

// The transport of this process, installed by main() of the app or tool (or a test's fake).
RoomTransport* roomTransport();
void installRoomTransport(RoomTransport* transport);

} // namespace quarnix::platform
