/*
 * Carries text messages over a WebSocket on an I/O thread and hands what happens to a sink on the
 * main thread. open() posts a Connection to that thread, where each finished step starts the next:
 * resolve, connect, handshake, then reading and writing. Events travel back through deliver(),
 * which fills a locked inbox and posts pump() to the scheduler. Each event carries its
 * connection's generation, so pump() can drop those of a connection that open() or close() has
 * since replaced.
 */
#include "platform/headless/HeadlessRoomTransport.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace quarnix::platform::headless {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {
constexpr auto connectTimeout = std::chrono::seconds(5);
constexpr auto closeTimeout = std::chrono::seconds(2);

// QUARNIX_ROOMS_TRACE=1 writes every message in and out to standard error.
bool tracing() {
    // Read once per process, so later changes to the variable have no effect; unset, empty or
    // starting with 0 means off.
    static const bool on = [] {
        const char* value = std::getenv("QUARNIX_ROOMS_TRACE");
        return value && *value && *value != '0';
    }();
    return on;
}
void trace(const char* direction, const std::string& text) {
    if (!tracing()) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "rooms %d %lld %s %s\n", static_cast<int>(getpid()),
                 static_cast<long long>(ms % 100000), direction, text.c_str());
}
} // namespace

// Splits host:8650/room, after the scheme, into host, 8650 and /room; without a port or path they
// are 80 and /. Use out only when this returns true, since its target is written before the port
// is checked.
bool parseRoomUrl(const std::string& url, RoomUrl& out) {
    constexpr std::string_view scheme = "ws://";
    if (url.compare(0, scheme.size(), scheme) != 0) return false;
    std::string rest = url.substr(scheme.size());
    const auto slash = rest.find('/');
    out.target = slash == std::string::npos ? "/" : rest.substr(slash);
    std::string authority = rest.substr(0, slash);
    std::string host, port = "80";
    if (!authority.empty() && authority[0] == '[') { // [::1]:8650
        const auto close = authority.find(']');
        if (close == std::string::npos) return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') return false;
            port = authority.substr(close + 2);
        }
    } else {
        const auto colon = authority.rfind(':');
        host = authority.substr(0, colon);
        if (colon != std::string::npos) port = authority.substr(colon + 1);
    }
    unsigned value = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole port must be a number: 80a stops early at the a, an empty port is an error, and
    // 70000 is out of range.
    if (host.empty() || ec != std::errc{} || end != port.data() + port.size() || value == 0 || value > 65535)
        return false;
    out.host = host;
    out.port = port;
    return true;
}

struct HeadlessRoomTransport::Io {
    asio::io_context context;
    // Keeps run() from returning while no connection has work; the destructor resets it to let the
    // thread end.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
};

// One connection, living on the I/O thread: every member is touched from there only.
struct HeadlessRoomTransport::Connection : std::enable_shared_from_this<Connection> {
    // Must be held by a shared_ptr: the handlers capture shared_from_this(), which keeps the
    // connection alive until its last operation completes.
    Connection(HeadlessRoomTransport& owner_, std::uint64_t generation_, RoomUrl url_)
        : owner(owner_), generation(generation_), url(std::move(url_)), resolver(owner_.io_->context),
          ws(owner_.io_->context) {}

    HeadlessRoomTransport& owner;
    const std::uint64_t generation;
    const RoomUrl url;
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    // The front element is the buffer of the write in progress, so it stays until that write
    // completes; push_back() on a deque does not move it.
    std::deque<std::string> outbox;
    bool writing = false;
    bool opened = false;
    bool ended = false;
    bool closing = false;

    void start() {
        resolver.async_resolve(
            url.host, url.port,
            [self = shared_from_this()](beast::error_code e, tcp::resolver::results_type found) {
                if (e) return self->end("cannot resolve " + self->url.host + ": " + e.message());
                self->connect(found);
            });
    }
    void connect(const tcp::resolver::results_type& found) {
        beast::get_lowest_layer(ws).expires_after(connectTimeout);
        beast::get_lowest_layer(ws).async_connect(
            found, [self = shared_from_this()](beast::error_code e, const tcp::endpoint&) {
                if (e) return self->end("cannot connect: " + e.message());
                self->handshake();
            });
    }
    void handshake() {
        // The connect deadline would otherwise still apply to the open stream; from here the
        // websocket's own timeouts take over.
        beast::get_lowest_layer(ws).expires_never();
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = connectTimeout;
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws.set_option(timeouts);
        ws.async_handshake(url.host + ":" + url.port, url.target,
                           [self = shared_from_this()](beast::error_code e) {
                               if (e) return self->end("handshake failed: " + e.message());
                               // close() can run after the handshake completed but before this
                               // handler does; Opened is then not reported.
                               if (self->closing) return self->shutDown();
                               self->opened = true;
                               self->owner.deliver(self->generation, {Event::Kind::Opened, {}});
                               self->read();
                               self->write();
                           });
    }
    void read() {
        ws.async_read(buffer, [self = shared_from_this()](beast::error_code e, std::size_t) {
            if (e) return self->end(e == websocket::error::closed ? "closed by the server" : e.message());
            if (self->ws.got_text()) trace("<", beast::buffers_to_string(self->buffer.data()));
            if (self->ws.got_text())
                self->owner.deliver(self->generation,
                                    {Event::Kind::Text, beast::buffers_to_string(self->buffer.data())});
            // async_read() appends to the buffer, so without this the next message would start
            // with the old one. Binary messages are dropped here too.
            self->buffer.consume(self->buffer.size());
            self->read();
        });
    }
    void queue(std::string text) {
        if (ended || closing) return;
        outbox.push_back(std::move(text));
        write();
    }
    void write() {
        // The stream allows one async_write() at a time; the completion handler calls back here
        // for the next message.
        if (!opened || writing || outbox.empty() || ended) return;
        writing = true;
        trace(">", outbox.front());
        ws.text(true);
        ws.async_write(asio::buffer(outbox.front()),
                       [self = shared_from_this()](beast::error_code e, std::size_t) {
                           self->writing = false;
                           if (e) return self->end("send failed: " + e.message());
                           self->outbox.pop_front();
                           if (self->closing && self->outbox.empty()) return self->shutDown();
                           self->write();
                       });
    }
    // Asked by the game: what was queued goes out first, then a clean close.
    void close() {
        if (ended || closing) return;
        closing = true;
        // Before the handshake is done nothing queued is sent; an operation in progress is made to
        // fail, and its handler reaches end().
        if (!opened) {
            resolver.cancel();
            beast::get_lowest_layer(ws).close();
            return;
        }
        // With no write running the outbox is empty, as write() starts as soon as there is text;
        // otherwise the write handler shuts down after the last message.
        if (!writing) shutDown();
    }
    void shutDown() {
        if (ended) return;
        // Set before closing, so the pending read's failure does not report a Closed event for a
        // close the game asked for.
        ended = true;
        beast::get_lowest_layer(ws).expires_after(closeTimeout);
        ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
            beast::error_code ignored;
            beast::get_lowest_layer(self->ws).socket().close(ignored);
        });
    }
    // A failed read and a failed write can both arrive here; only the first reports Closed.
    void end(const std::string& why) {
        if (ended) return;
        ended = true;
        beast::error_code ignored;
        beast::get_lowest_layer(ws).socket().close(ignored);
        owner.deliver(generation, {Event::Kind::Closed, why});
    }
};

HeadlessRoomTransport::HeadlessRoomTransport(Scheduler& scheduler)
    : scheduler_(scheduler), io_(std::make_unique<Io>()) {
    thread_ = std::thread([this] { io_->context.run(); });
}

// Clearing alive_ turns pumps still queued in the scheduler into no-ops. Dropping the work guard
// lets run() return once the close is done; after 2 s + 500 ms = 2.5 s, stop() cuts it short. The
// join comes before the members go, because handlers use the owner.
HeadlessRoomTransport::~HeadlessRoomTransport() {
    *alive_ = false;
    if (auto connection = std::move(connection_))
        asio::post(io_->context, [connection] { connection->close(); });
    io_->work.reset();
    // A clean close needs a moment; a server that does not answer is not waited for long.
    const auto giveUp = std::chrono::steady_clock::now() + closeTimeout + std::chrono::milliseconds(500);
    asio::post(io_->context, [] {});
    while (!io_->context.stopped() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    io_->context.stop();
    thread_.join();
}

void HeadlessRoomTransport::open(const std::string& url, Sink sink) {
    close();
    sink_ = std::move(sink);
    // close() raised the number too: from 4 it goes to 5 there and 6 here, so late events of
    // connection 4 no longer match.
    const std::uint64_t generation = ++generation_;
    RoomUrl parsed;
    if (!parseRoomUrl(url, parsed)) {
        deliver(generation, {Event::Kind::Closed, "not a ws:// address: " + url});
        return;
    }
    connection_ = std::make_shared<Connection>(*this, generation, std::move(parsed));
    asio::post(io_->context, [connection = connection_] { connection->start(); });
}

void HeadlessRoomTransport::send(const std::string& text) {
    if (!connection_) return;
    asio::post(io_->context, [connection = connection_, text] { connection->queue(text); });
}

void HeadlessRoomTransport::close() {
    ++generation_;
    // Moving out leaves connection_ null, so later send() calls do nothing; the sink gets no
    // Closed event, as the generation has moved on.
    if (auto connection = std::move(connection_))
        asio::post(io_->context, [connection] { connection->close(); });
}

void HeadlessRoomTransport::deliver(std::uint64_t generation, Event event) {
    {
        std::lock_guard lock(inboxMutex_);
        inbox_.emplace_back(generation, std::move(event));
    }
    // The weak_ptr lets the posted call find out that the transport is gone before it touches
    // this.
    scheduler_.postToMain([this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto still = alive.lock(); still && *still) pump();
    });
}

void HeadlessRoomTransport::pump() {
    for (;;) {
        std::pair<std::uint64_t, Event> next;
        {
            std::lock_guard lock(inboxMutex_);
            if (inbox_.empty()) return;
            next = std::move(inbox_.front());
            inbox_.pop_front();
        }
        // Checked for each event, as the sink may call close() or open() while the inbox is being
        // drained.
        if (next.first != generation_) continue;
        if (next.second.kind == Event::Kind::Closed) connection_.reset();
        if (sink_) {
            Sink sink = sink_; // the sink may open a new connection, which replaces sink_
            sink(next.second);
        }
    }
}

// Blocks the caller on a context of its own and is true only after a full WebSocket handshake, not
// just a TCP connection. A timeout of 1000 ms bounds the whole run at about 1200 ms.
bool HeadlessRoomTransport::serverAnswers(const std::string& url, std::chrono::milliseconds timeout) {
    RoomUrl parsed;
    if (!parseRoomUrl(url, parsed)) return false;
    asio::io_context context;
    tcp::resolver resolver(context);
    websocket::stream<beast::tcp_stream> ws(context);
    bool answered = false;
    resolver.async_resolve(
        parsed.host, parsed.port, [&](beast::error_code e, tcp::resolver::results_type found) {
            if (e) return;
            beast::get_lowest_layer(ws).expires_after(timeout);
            beast::get_lowest_layer(ws).async_connect(found, [&](beast::error_code ce, const tcp::endpoint&) {
                if (ce) return;
                ws.async_handshake(parsed.host + ":" + parsed.port, parsed.target, [&](beast::error_code he) {
                    if (he) return;
                    answered = true;
                    ws.async_close(websocket::close_code::normal, [](beast::error_code) {});
                });
            });
        });
    context.run_for(timeout + std::chrono::milliseconds(200));
    return answered;
}

} // namespace quarnix::platform::headless
