#pragma once

// One client's WebSocket connection. It lives on one io_context thread: reads, writes, timers and its
// PlayerSession run there only. Other threads reach it through deliver(), which queues a frame and
// wakes the connection's thread.
//
// Beast does the HTTP upgrade; the frames after it are the connection's own (FrameReader,
// WriteBatch): each wake-up reads whatever the socket holds and handles every frame in it, and
// only then writes, so that the frames it made for one client go out in one system call, written
// at once while the socket takes them and through the reactor only when it is full.

#include "AddressLimits.h"
#include "FrameReader.h"
#include "Peer.h"
#include "PlayerSession.h"
#include "SerialSocket.h"
#include "WriteBatch.h"

#include <boost/asio/basic_waitable_timer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quarnix::rooms {

class Connection;

// The live connections of a server, so that a shutdown can say goodbye to each.
class ConnectionRegistry {
  public:
    void add(const std::shared_ptr<Connection>& c);
    void remove(const Connection* c);
    std::vector<std::shared_ptr<Connection>> all() const;
    bool empty() const;

    std::atomic<std::size_t> admitted{0}; // connections counted against max-connections

  private:
    mutable std::mutex mutex_;
    std::unordered_map<const Connection*, std::weak_ptr<Connection>> live_;
};

// Messages per second of one connection: a token bucket that also tells when a client keeps on
// sending long after it was told to slow down.
class RateLimiter {
  public:
    enum class Verdict { Pass, Drop, DropAndWarn, Disconnect };
    RateLimiter(double rate, double burst);
    Verdict take(std::chrono::steady_clock::time_point now);

  private:
    double rate_, burst_, tokens_;
    std::chrono::steady_clock::time_point last_{};
    bool warned_ = false;
};

class Connection final : public Peer, public std::enable_shared_from_this<Connection> {
  public:
    // The concrete executor, not the polymorphic one: it is copied on every operation.
    using Executor = boost::asio::io_context::executor_type;
    using Socket = TcpSocket;

    // address: the client's AddressLimits key; the leases hold its place among the address's
    // connections and unfinished upgrades.
    Connection(Socket socket, ServerContext& context, ConnectionRegistry& registry, std::string address,
               AddressLimits::Lease connection, AddressLimits::Lease handshake);
    ~Connection() override;

    void start();
    void deliver(Frame frame) override;
    // From any thread: close with "going away".
    void shutdown();
    // From any thread: leave the room and cut the socket, for a shutdown that cannot wait any longer.
    void abort();

  private:
    using Stream = boost::beast::websocket::stream<SerialSocket>;
    using Timer =
        boost::asio::basic_waitable_timer<std::chrono::steady_clock,
                                          boost::asio::wait_traits<std::chrono::steady_clock>, Executor>;

    void onHttp(boost::beast::error_code ec);
    bool admit();
    enum class Via { Message, ControlFrame };
    // Takes one from the client's allowance; false when what came is not to be handled.
    bool withinRate(Via via);
    void refuse(boost::beast::http::status status, const char* text);
    void onAccept(boost::beast::error_code ec);
    void keepAlive();
    void waitForData();
    // headBytes: what the reactor's read put into head_.
    void readAvailable(std::size_t headBytes);
    void onFrame(const FrameReader::Message& m);
    void onMessage(const FrameReader::Message& m);
    void onClientClose(std::uint16_t code);
    // From the connection's own thread, with the queue's lock not held.
    void queueControl(unsigned char opcode, std::string_view payload);
    // After a frame was queued and no flush was pending: now, after the reads under way, or on
    // the connection's thread.
    void flushSoon();
    // On a network thread: every connection of it that flushSoon() put off writes now.
    static void writeTouched();
    void flush();
    // True when the batch went out whole at once; otherwise its rest is under way.
    bool writeNow();
    void closeSocket();
    // Closes with a reset: a client that is cut off gets no FIN to wait for, and the kernel frees
    // what is still queued for it at once instead of trying to deliver it for minutes.
    void resetSocket();
    void onWrite(boost::beast::error_code ec);
    void closeWith(boost::beast::websocket::close_code code, const char* reason, bool dropQueued);
    // The last frame: after it, the socket closes. For a close the client began or a fault in
    // what it sent, when the session is already finished.
    void sendFinalClose(std::uint16_t code, std::string_view reason);
    void finish();

    Stream ws_;
    ServerContext& context_;
    ConnectionRegistry& registry_;
    const std::string address_;
    AddressLimits::Lease connectionLease_;
    AddressLimits::Lease handshakeLease_;
    bool admitted_ = false;            // counted against max-connections, from its upgrade request on
    boost::beast::flat_buffer buffer_; // the upgrade request
    FrameReader reader_;
    std::string partial_;        // the start of a frame whose rest has not come yet
    std::array<char, 128> head_; // the first bytes of each wake-up: a whole call, mostly
    std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
    std::optional<boost::beast::http::response<boost::beast::http::string_body>> refusal_;
    Timer timer_; // the handshake's deadline, then the hello's, then the keep-alive's
    std::optional<PlayerSession> session_;
    RateLimiter rate_;

    // Only on the connection's own thread.
    bool open_ = false; // WebSocket handshake done, not finished
    bool writing_ = false;
    bool closing_ = false;
    bool closeSent_ = false;
    bool heard_ = false;  // a frame came since the keep-alive last looked
    bool pinged_ = false; // and the keep-alive asked for one
    boost::beast::websocket::close_reason closeReason_;
    // The write under way.
    std::unique_ptr<WriteBatch> batch_;

    // Shared with the threads that deliver frames.
    struct Outgoing {
        Frame frame;
        unsigned char opcode; // text, or a control frame: pong, ping
    };
    std::mutex queueMutex_;
    std::deque<Outgoing> queue_;
    std::size_t queuedBytes_ = 0;
    bool accepting_ = false;    // frames are taken
    bool flushPending_ = false; // a flush is posted or a write is under way
};

} // namespace quarnix::rooms
