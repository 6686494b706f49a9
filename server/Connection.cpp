#include "Connection.h"

#include "Log.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <cstring>
#include <vector>

namespace quarnix::rooms {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

namespace {

// One read buffer per network thread, not one per connection: an idle client costs nothing for it.
std::vector<char>& threadReadBuffer() {
    thread_local std::vector<char> buffer;
    return buffer;
}
constexpr std::size_t kReadChunk = 64 * 1024;
// Reads in one wake-up before the thread's other clients get their turn.
constexpr int kReadsPerTurn = 4;

// The connections of this thread that were sent frames while it handled what the reactor found
// ready: they write once those handlers have run (a handler posted behind them), each all of its
// frames at once, the frames of several clients read in one wake-up included.
struct PendingWrites {
    int reading = 0;     // read handlers under way
    bool posted = false; // the handler that writes is on its way
    std::vector<std::shared_ptr<Connection>> touched;
};
thread_local PendingWrites pendingWrites;

std::string closePayload(std::uint16_t code, std::string_view reason) {
    if (code == 0 || code == FrameReader::kNoCode) return {};
    std::string out;
    out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xff);
    out.append(reason.substr(0, 123));
    return out;
}

} // namespace

// ---- registry -------------------------------------------------------------------------------------

void ConnectionRegistry::add(const std::shared_ptr<Connection>& c) {
    std::lock_guard lock(mutex_);
    live_.emplace(c.get(), c);
}

void ConnectionRegistry::remove(const Connection* c) {
    std::lock_guard lock(mutex_);
    live_.erase(c);
}

std::vector<std::shared_ptr<Connection>> ConnectionRegistry::all() const {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<Connection>> out;
    out.reserve(live_.size());
    for (const auto& [p, weak] : live_)
        if (auto c = weak.lock()) out.push_back(std::move(c));
    return out;
}

bool ConnectionRegistry::empty() const {
    std::lock_guard lock(mutex_);
    return live_.empty();
}

// ---- rate limiter ---------------------------------------------------------------------------------

RateLimiter::RateLimiter(double rate, double burst) : rate_(rate), burst_(burst), tokens_(burst) {}

RateLimiter::Verdict RateLimiter::take(std::chrono::steady_clock::time_point now) {
    if (last_ != std::chrono::steady_clock::time_point{}) {
        double elapsed = std::chrono::duration<double>(now - last_).count();
        tokens_ = std::min(burst_, tokens_ + elapsed * rate_);
    }
    last_ = now;
    tokens_ -= 1;
    if (tokens_ >= 0) {
        warned_ = false;
        return Verdict::Pass;
    }
    // A client that ignores the warning and sends another burst's worth is flooding on purpose.
    if (tokens_ < -burst_) return Verdict::Disconnect;
    if (warned_) return Verdict::Drop;
    warned_ = true;
    return Verdict::DropAndWarn;
}

// ---- connection -----------------------------------------------------------------------------------

Connection::Connection(Socket socket, ServerContext& context, ConnectionRegistry& registry,
                       std::string address, AddressLimits::Lease connection, AddressLimits::Lease handshake)
    : ws_(std::move(socket)), context_(context), registry_(registry), address_(std::move(address)),
      connectionLease_(std::move(connection)), handshakeLease_(std::move(handshake)),
      buffer_(8 * 1024 + 1024), reader_(context.config.maxFrame), timer_(ws_.get_executor()),
      rate_(context.config.messageRate, context.config.messageBurst) {
    context_.metrics.add(Count::ConnectionsOpened);
}

Connection::~Connection() {
    registry_.remove(this);
    if (admitted_) registry_.admitted.fetch_sub(1, std::memory_order_relaxed);
    context_.metrics.add(Count::ConnectionsClosed);
}

void Connection::start() {
    registry_.add(shared_from_this());
    asio::dispatch(ws_.get_executor(), [self = shared_from_this()] {
        self->parser_.emplace();
        self->parser_->header_limit(8 * 1024);
        self->parser_->body_limit(0);
        self->timer_.expires_after(self->context_.config.handshakeTimeout);
        self->timer_.async_wait([weak = self->weak_from_this()](beast::error_code e) {
            auto c = weak.lock();
            if (!e && c && !c->open_) {
                c->context_.metrics.hit(Limit::HandshakeTimeout);
                c->resetSocket();
            }
        });
        http::async_read(self->ws_.next_layer(), self->buffer_, *self->parser_,
                         [self](beast::error_code ec, std::size_t) { self->onHttp(ec); });
    });
}

void Connection::onHttp(beast::error_code ec) {
    if (ec) return; // not even an HTTP request: nothing to say
    auto& request = parser_->get();
    if (!websocket::is_upgrade(request))
        return refuse(http::status::upgrade_required, "quarnix-rooms speaks WebSocket only\n");
    if (!admit()) {
        context_.metrics.hit(Limit::MaxConnections);
        return refuse(http::status::service_unavailable, "the server is full, try again later\n");
    }

    // The keep-alive is the connection's own (keepAlive()): Beast's re-arms a timer on every read,
    // which costs the relay more than anything else it does per frame.
    websocket::stream_base::timeout timeouts;
    timeouts.handshake_timeout = context_.config.handshakeTimeout;
    timeouts.idle_timeout = websocket::stream_base::none();
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::response_type& res) { res.set(http::field::server, "quarnix-rooms"); }));
    // The frames after the upgrade are read and written here, plain: no extension is agreed on.
    websocket::permessage_deflate noCompression;
    noCompression.server_enable = false;
    ws_.set_option(noCompression);
    ws_.async_accept(request, [self = shared_from_this()](beast::error_code e) { self->onAccept(e); });
}

// Only a client that asks for the upgrade takes a place: a crowd of connections that never finish
// their request must not keep players who do from getting in.
bool Connection::admit() {
    auto& count = registry_.admitted;
    std::size_t now = count.load(std::memory_order_relaxed);
    while (now < context_.config.maxConnections &&
           !count.compare_exchange_weak(now, now + 1, std::memory_order_relaxed)) {
    }
    admitted_ = now < context_.config.maxConnections;
    return admitted_;
}

// A client over its allowance is warned once, then its messages are dropped; one that sends
// another burst's worth anyway is flooding on purpose and goes.
bool Connection::withinRate(Via via) {
    switch (rate_.take(std::chrono::steady_clock::now())) {
    case RateLimiter::Verdict::Pass:
        return true;
    case RateLimiter::Verdict::DropAndWarn:
        context_.metrics.error(ErrorCode::RateLimited);
        deliver(makeFrame(event::error(ErrorCode::RateLimited, "too many messages: slow down", "")));
        [[fallthrough]];
    case RateLimiter::Verdict::Drop:
        context_.metrics.hit(Limit::MessageRate);
        return false;
    case RateLimiter::Verdict::Disconnect:
        context_.metrics.hit(Limit::MessageFlood);
        if (logEnabled(LogLevel::Info))
            log(LogLevel::Info, via == Via::ControlFrame ? "dropping a client that floods control frames"
                                                         : "dropping a client that floods messages");
        closeWith(websocket::close_code::policy_error, "message rate exceeded", true);
        return false;
    }
    return false;
}

void Connection::refuse(http::status status, const char* text) {
    refusal_.emplace(status, parser_->get().version());
    refusal_->set(http::field::server, "quarnix-rooms");
    refusal_->set(http::field::content_type, "text/plain");
    if (status == http::status::upgrade_required) refusal_->set(http::field::upgrade, "websocket");
    if (status == http::status::service_unavailable) refusal_->set(http::field::retry_after, "5");
    refusal_->keep_alive(false);
    refusal_->body() = text;
    refusal_->prepare_payload();
    http::async_write(ws_.next_layer(), *refusal_,
                      [self = shared_from_this()](beast::error_code, std::size_t) {
                          beast::error_code ignored;
                          self->ws_.next_layer().shutdown(asio::socket_base::shutdown_send, ignored);
                          self->timer_.cancel();
                      });
}

void Connection::onAccept(beast::error_code ec) {
    parser_.reset();
    timer_.cancel();
    handshakeLease_.release();
    if (ec) return;
    // Clients wait for the handshake's answer before they send: anything left over is not a frame.
    buffer_.consume(buffer_.size());
    buffer_.shrink_to_fit();
    beast::error_code ignored;
    ws_.next_layer().non_blocking(true, ignored);
    open_ = true;
    {
        std::lock_guard lock(queueMutex_);
        accepting_ = true;
    }
    session_.emplace(context_, weak_from_this(), address_);
    timer_.expires_after(context_.config.helloTimeout);
    timer_.async_wait([weak = weak_from_this()](beast::error_code e) {
        auto self = weak.lock();
        if (e || !self || !self->open_) return;
        if (self->session_->helloDone()) return self->keepAlive();
        self->context_.metrics.hit(Limit::HelloTimeout);
        self->closeWith(websocket::close_code::policy_error, "no hello in time", false);
    });
    waitForData();
}

// Every half idle time: a client heard from since the last look is alive; one that was not is
// pinged, and one that does not answer by the next look is gone, its socket reset.
void Connection::keepAlive() {
    timer_.expires_after(context_.config.idleTimeout / 2);
    timer_.async_wait([weak = weak_from_this()](beast::error_code e) {
        auto self = weak.lock();
        if (e || !self || !self->open_ || self->closing_) return;
        if (self->heard_) {
            self->heard_ = false;
            self->pinged_ = false;
        } else if (!self->pinged_) {
            self->pinged_ = true;
            self->queueControl(0x9, {});
        } else {
            return self->resetSocket();
        }
        self->keepAlive();
    });
}

// The reactor reads the first bytes into the connection's small buffer, and the rest (if there
// is more) goes to the thread's big one. Waiting this way takes no system call of its own, as a
// plain wait for readability would (Asio re-arms the descriptor for it), and a waiting
// connection holds no big buffer. A read that came back short emptied the socket: the next wait
// goes to the reactor without trying the socket first (SerialSocket::async_read_drained).
void Connection::waitForData() {
    ws_.next_layer().async_read_drained(asio::buffer(head_),
                                        [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                            if (ec) {
                                                // The client went without a close frame, or its
                                                // connection broke (or was closed here).
                                                self->finish();
                                                return self->closeSocket();
                                            }
                                            self->readAvailable(n);
                                        });
}

void Connection::readAvailable(std::size_t headBytes) {
    if (!open_) return;
    auto& in = threadReadBuffer();
    // The pass counts itself out however it ends, a handler that throws included: a count left
    // behind would hold back every later write of this thread.
    struct ReadPass {
        Executor executor;
        explicit ReadPass(Executor e) : executor(e) { ++pendingWrites.reading; }
        ReadPass(const ReadPass&) = delete;
        ReadPass& operator=(const ReadPass&) = delete;
        ~ReadPass() {
            if (--pendingWrites.reading == 0 && !pendingWrites.touched.empty() && !pendingWrites.posted) {
                pendingWrites.posted = true;
                asio::post(executor, [] { writeTouched(); });
            }
        }
    };
    // A read that got less than it asked for emptied the socket.
    bool empty = headBytes != 0 && headBytes < head_.size();
    bool broken = false;
    {
        ReadPass pass(ws_.get_executor());
        for (int round = 0; round < kReadsPerTurn && !broken; ++round) {
            const std::size_t kept = partial_.size();
            if (in.size() < kept + head_.size() + kReadChunk)
                in.resize(std::max(kept, reader_.largestFrame()) + head_.size() + kReadChunk);
            if (kept != 0) std::memcpy(in.data(), partial_.data(), kept);
            std::size_t n = 0;
            if (round == 0 && headBytes != 0) {
                std::memcpy(in.data() + kept, head_.data(), headBytes);
                n = headBytes;
            }
            if (!empty) {
                beast::error_code ec;
                const std::size_t got =
                    ws_.next_layer().read_some(asio::buffer(in.data() + kept + n, kReadChunk), ec);
                if (ec == asio::error::would_block || ec == asio::error::try_again) {
                    empty = true;
                } else if (ec) {
                    broken = true;
                } else {
                    n += got;
                    empty = got < kReadChunk;
                }
            }
            const std::size_t used =
                reader_.read(in.data(), kept + n, [this](const FrameReader::Message& m) { onFrame(m); });
            if (reader_.stopped() || !open_) break;
            partial_.assign(in.data() + used, kept + n - used);
            if (partial_.empty() && partial_.capacity() > 64) std::string().swap(partial_);
            if (empty) break;
        }
    }
    if (broken) {
        finish();
        return closeSocket();
    }
    if (reader_.stopped() || !open_) return std::string().swap(partial_);
    if (!empty) {
        // The socket may hold more: read on after the thread's other work.
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->readAvailable(0); });
        return;
    }
    waitForData();
}

void Connection::onFrame(const FrameReader::Message& m) {
    heard_ = true;
    switch (m.kind) {
    case FrameReader::Kind::Text:
    case FrameReader::Kind::Binary:
        return onMessage(m);
    case FrameReader::Kind::Ping:
        // Pings cost the server as much as messages do, so they draw on the same allowance; one
        // over it gets no pong.
        if (!closing_ && withinRate(Via::ControlFrame)) queueControl(0xa, m.payload);
        return;
    case FrameReader::Kind::Pong:
        if (!closing_) withinRate(Via::ControlFrame);
        return;
    case FrameReader::Kind::Close:
        return onClientClose(m.code);
    case FrameReader::Kind::Fail:
        if (m.code == FrameReader::kTooBig) context_.metrics.hit(Limit::MaxFrame);
        finish();
        return sendFinalClose(m.code, {});
    }
}

void Connection::onMessage(const FrameReader::Message& m) {
    context_.metrics.add(Count::MessagesIn);
    context_.metrics.add(Count::BytesIn, m.payload.size());
    if (closing_ || !withinRate(Via::Message)) return;
    try {
        if (m.kind == FrameReader::Kind::Text)
            session_->onMessage(m.payload);
        else
            session_->rejectBinary();
    } catch (const std::exception& e) {
        // Whatever went wrong belongs to this client alone: it goes, the others stay.
        log(LogLevel::Error, std::string("closing a connection after an internal error: ") + e.what());
        closeWith(websocket::close_code::internal_error, "internal error", false);
    }
}

// A close the server began is answered: the socket can go. One the client began gets its answer,
// its code sent back, and then the socket goes.
void Connection::onClientClose(std::uint16_t code) {
    const bool answered = closeSent_;
    finish();
    if (answered)
        closeSocket();
    else
        sendFinalClose(code, {});
}

void Connection::deliver(Frame frame) {
    std::unique_lock lock(queueMutex_);
    if (!accepting_) return;
    queuedBytes_ += frame->size();
    if (queuedBytes_ > context_.config.maxSendQueue) {
        // The client reads slower than its room talks: drop it rather than hold its backlog.
        accepting_ = false;
        queue_.clear();
        queuedBytes_ = 0;
        lock.unlock();
        context_.metrics.hit(Limit::SendQueue);
        asio::post(ws_.get_executor(), [self = shared_from_this()] {
            if (logEnabled(LogLevel::Info))
                log(LogLevel::Info, "dropping a client that does not keep up reading");
            // No close handshake: a client that does not read would never see the close frame.
            self->resetSocket();
        });
        return;
    }
    queue_.push_back({std::move(frame), 0x1});
    if (flushPending_) return;
    flushPending_ = true;
    lock.unlock();
    flushSoon();
}

void Connection::queueControl(unsigned char opcode, std::string_view payload) {
    {
        std::lock_guard lock(queueMutex_);
        if (!accepting_) return;
        queue_.push_back({makeFrame(std::string(payload)), opcode});
        queuedBytes_ += payload.size();
        if (flushPending_) return;
        flushPending_ = true;
    }
    flushSoon();
}

// The queue keeps the order, so on the connection's own thread the write can start right away (or
// at the end of the read pass under way, with whatever else that pass sends this client); from
// another thread, the connection's thread is asked to.
void Connection::flushSoon() {
    if (!ws_.get_executor().running_in_this_thread())
        return asio::post(ws_.get_executor(), [self = shared_from_this()] { self->flush(); });
    if (pendingWrites.reading > 0 || pendingWrites.posted)
        return pendingWrites.touched.push_back(shared_from_this());
    flush();
}

void Connection::writeTouched() {
    auto touched = std::move(pendingWrites.touched);
    pendingWrites.touched.clear();
    pendingWrites.posted = false;
    for (auto& c : touched) c->flush();
    // The list keeps its storage for the next time: steady traffic allocates nothing for it.
    if (pendingWrites.touched.capacity() < touched.capacity()) {
        touched.clear();
        pendingWrites.touched = std::move(touched);
    }
}

void Connection::flush() {
    while (!writing_ && open_) {
        batch_ = WriteBatch::take();
        {
            std::lock_guard lock(queueMutex_);
            while (!queue_.empty() && !batch_->full()) {
                queuedBytes_ -= queue_.front().frame->size();
                batch_->add(std::move(queue_.front().frame), queue_.front().opcode);
                queue_.pop_front();
            }
            if (batch_->empty()) flushPending_ = false;
        }
        if (batch_->empty()) {
            if (!closing_ || closeSent_) return WriteBatch::giveBack(std::move(batch_));
            // Everything queued before the close has gone: now the close frame, then the client's
            // answer is awaited, for a while.
            closeSent_ = true;
            batch_->add(makeFrame(closePayload(
                            static_cast<std::uint16_t>(closeReason_.code),
                            std::string_view(closeReason_.reason.data(), closeReason_.reason.size()))),
                        0x8);
            timer_.expires_after(context_.config.handshakeTimeout);
            timer_.async_wait([weak = weak_from_this()](beast::error_code e) {
                auto self = weak.lock();
                if (e || !self) return;
                self->finish();
                self->resetSocket();
            });
        }
        writing_ = true;
        context_.metrics.add(Count::Writes);
        context_.metrics.add(Count::MessagesOut, batch_->messages());
        context_.metrics.add(Count::BytesOut, batch_->payloadBytes());
        if (!writeNow()) return;
        writing_ = false;
        WriteBatch::giveBack(std::move(batch_));
    }
}

// A socket with room takes the batch in this one call, with no trip through the reactor; what
// it does not take goes out when it has room again.
bool Connection::writeNow() {
    auto& socket = ws_.next_layer();
    if (socket.idle()) {
        beast::error_code ec;
        const std::size_t n = socket.write_some(batch_->buffers(), ec);
        if (!ec && n == batch_->bytes()) return true;
        if (ec && ec != asio::error::would_block && ec != asio::error::try_again) {
            // The read side notices too and finishes the connection.
            writing_ = false;
            WriteBatch::giveBack(std::move(batch_));
            closeSocket();
            return false;
        }
        if (!ec) batch_->consume(n);
    }
    socket.async_write_some(batch_->buffers(), [self = shared_from_this()](
                                                   beast::error_code ec, std::size_t) { self->onWrite(ec); });
    return false;
}

void Connection::onWrite(beast::error_code ec) {
    writing_ = false;
    WriteBatch::giveBack(std::move(batch_));
    if (ec) {
        // The read side notices too and finishes the connection.
        closeSocket();
        return;
    }
    flush();
}

void Connection::closeWith(websocket::close_code code, const char* reason, bool dropQueued) {
    if (!open_ || closing_) return;
    closing_ = true;
    closeReason_ = websocket::close_reason(code, reason);
    timer_.cancel();
    {
        std::lock_guard lock(queueMutex_);
        accepting_ = false;
        if (dropQueued) {
            queue_.clear();
            queuedBytes_ = 0;
        }
        // What is still queued (an error frame, say) goes out before the close frame.
        if (!queue_.empty() || writing_ || flushPending_) return;
        flushPending_ = true;
    }
    flush();
}

void Connection::sendFinalClose(std::uint16_t code, std::string_view reason) {
    if (closeSent_) return closeSocket();
    closeSent_ = true;
    auto frame = std::make_shared<std::string>();
    const std::string payload = closePayload(code, reason);
    *frame += '\x88'; // FIN, close
    *frame += static_cast<char>(payload.size());
    *frame += payload;
    // Behind whatever write is under way; no frame follows it.
    ws_.next_layer().async_write_some(
        asio::buffer(*frame),
        [self = shared_from_this(), frame](beast::error_code, std::size_t) { self->closeSocket(); });
}

void Connection::shutdown() {
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
        self->closeWith(websocket::close_code::going_away, "server shutting down", false);
    });
}

void Connection::abort() {
    asio::post(ws_.get_executor(), [self = shared_from_this()] {
        self->finish();
        self->registry_.remove(self.get());
        self->resetSocket();
    });
}

void Connection::closeSocket() {
    beast::error_code ignored;
    ws_.next_layer().close(ignored);
}

void Connection::resetSocket() {
    beast::error_code ignored;
    ws_.next_layer().set_option(asio::socket_base::linger(true, 0), ignored);
    ws_.next_layer().close(ignored);
}

void Connection::finish() {
    if (!open_) return;
    open_ = false;
    timer_.cancel();
    {
        std::lock_guard lock(queueMutex_);
        accepting_ = false;
        queue_.clear();
        queuedBytes_ = 0;
    }
    // Leaving the room releases the room's reference to this connection.
    session_->onClosed();
    registry_.remove(this);
}

} // namespace quarnix::rooms
