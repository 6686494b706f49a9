#pragma once

// One client's WebSocket connection. It lives on one io_context thread: reads, writes, timers and its
// PlayerSession run there only. Other threads reach it through deliver(), which queues a frame and
// wakes the connection's thread.

#include "AddressLimits.h"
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

#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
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
    void onControlFrame(boost::beast::websocket::frame_type kind);
    enum class Via { Message, ControlFrame };
    // Takes one from the client's allowance; false when what came is not to be handled.
    bool withinRate(Via via);
    void refuse(boost::beast::http::status status, const char* text);
    void onAccept(boost::beast::error_code ec);
    void keepAlive();
    void readNext();
    void onRead(boost::beast::error_code ec);
    void flush();
    void closeSocket();
    // Closes with a reset: a client that is cut off gets no FIN to wait for, and the kernel frees
    // what is still queued for it at once instead of trying to deliver it for minutes.
    void resetSocket();
    void onWrite(boost::beast::error_code ec);
    void closeWith(boost::beast::websocket::close_code code, const char* reason, bool dropQueued);
    void sendClose();
    void finish();

    Stream ws_;
    ServerContext& context_;
    ConnectionRegistry& registry_;
    const std::string address_;
    AddressLimits::Lease connectionLease_;
    AddressLimits::Lease handshakeLease_;
    bool admitted_ = false; // counted against max-connections, from its upgrade request on
    boost::beast::flat_buffer buffer_;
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
    bool pingUnderWay_ = false;
    boost::beast::websocket::close_reason closeReason_;
    // The write under way: one frame through Beast, or several in one gather write.
    Frame current_;
    std::unique_ptr<WriteBatch> batch_;

    // Shared with the threads that deliver frames.
    std::mutex queueMutex_;
    std::deque<Frame> queue_;
    std::size_t queuedBytes_ = 0;
    bool accepting_ = false;    // frames are taken
    bool flushPending_ = false; // a flush is posted or a write is under way
};

} // namespace quarnix::rooms
