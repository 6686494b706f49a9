#include "Connection.h"

#include "Log.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>

namespace quarnix::rooms {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;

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
      buffer_(context.config.maxFrame + 1024), timer_(ws_.get_executor()),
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
    ws_.control_callback([this](websocket::frame_type kind, beast::string_view) { onControlFrame(kind); });
    ws_.read_message_max(context_.config.maxFrame);
    // flush() writes the frames itself, plain: never compressed, never fragmented.
    websocket::permessage_deflate noCompression;
    noCompression.server_enable = false;
    ws_.set_option(noCompression);
    ws_.auto_fragment(false);
    ws_.text(true);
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

// Pings and pongs cost the server as much as messages do, so they draw on the same allowance.
void Connection::onControlFrame(websocket::frame_type kind) {
    heard_ = true;
    if (kind == websocket::frame_type::close || closing_) return;
    // Beast answers a ping itself, so an over-limit one is only counted, and never handled.
    withinRate(Via::ControlFrame);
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
        if (via == Via::Message) {
            closeWith(websocket::close_code::policy_error, "message rate exceeded", true);
        } else {
            // Not from inside the read that reported the frame.
            asio::post(ws_.get_executor(), [self = shared_from_this()] {
                self->closeWith(websocket::close_code::policy_error, "message rate exceeded", true);
            });
        }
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
    readNext();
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
            // Beast takes one ping at a time: one still waiting behind a stuck write is enough.
            if (!self->pingUnderWay_) {
                self->pingUnderWay_ = true;
                self->ws_.async_ping({}, [self](beast::error_code) { self->pingUnderWay_ = false; });
            }
        } else {
            return self->resetSocket();
        }
        self->keepAlive();
    });
}

void Connection::readNext() {
    ws_.async_read(buffer_,
                   [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRead(ec); });
}

void Connection::onRead(beast::error_code ec) {
    if (ec) {
        if (ec == websocket::error::message_too_big) context_.metrics.hit(Limit::MaxFrame);
        return finish();
    }
    heard_ = true;
    context_.metrics.add(Count::MessagesIn);
    context_.metrics.add(Count::BytesIn, buffer_.size());
    if (!closing_ && withinRate(Via::Message)) {
        try {
            if (ws_.got_text()) {
                auto data = buffer_.cdata();
                session_->onMessage(std::string_view(static_cast<const char*>(data.data()), data.size()));
            } else {
                session_->rejectBinary();
            }
        } catch (const std::exception& e) {
            // Whatever went wrong belongs to this client alone: it goes, the others stay.
            log(LogLevel::Error, std::string("closing a connection after an internal error: ") + e.what());
            closeWith(websocket::close_code::internal_error, "internal error", false);
        }
    }
    buffer_.consume(buffer_.size());
    readNext();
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
    queue_.push_back(std::move(frame));
    if (flushPending_) return;
    flushPending_ = true;
    lock.unlock();
    // The queue keeps the order, so on the connection's own thread the write can start right away;
    // from another thread, the connection's thread is asked to.
    if (ws_.get_executor().running_in_this_thread())
        flush();
    else
        asio::post(ws_.get_executor(), [self = shared_from_this()] { self->flush(); });
}

void Connection::flush() {
    if (writing_ || !open_) return;
    {
        std::lock_guard lock(queueMutex_);
        if (queue_.empty()) {
            flushPending_ = false;
            if (closing_) sendClose();
            return;
        }
        // A frame alone goes through Beast; several waiting go in one gather write, written here
        // rather than by Beast, which writes one message per system call (the stream was set up
        // for it: text, never fragmented or compressed). What comes meanwhile goes in the next.
        if (queue_.size() == 1) {
            current_ = std::move(queue_.front());
        } else {
            batch_ = WriteBatch::take();
            while (!queue_.empty() && !batch_->full()) {
                queuedBytes_ -= queue_.front()->size();
                batch_->add(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        if (current_) {
            queuedBytes_ -= current_->size();
            queue_.pop_front();
        }
    }
    auto done = [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onWrite(ec); };
    writing_ = true;
    context_.metrics.add(Count::Writes);
    if (current_) {
        context_.metrics.add(Count::MessagesOut);
        context_.metrics.add(Count::BytesOut, current_->size());
        return ws_.async_write(asio::buffer(*current_), std::move(done));
    }
    // Beast has answered a close from the client: no data frame may follow its close frame.
    if (!ws_.is_open()) {
        writing_ = false;
        WriteBatch::giveBack(std::move(batch_));
        return;
    }
    context_.metrics.add(Count::MessagesOut, batch_->frames());
    context_.metrics.add(Count::BytesOut, batch_->payloadBytes());
    ws_.next_layer().async_write_some(batch_->buffers(), std::move(done));
}

void Connection::onWrite(beast::error_code ec) {
    writing_ = false;
    current_.reset();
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

void Connection::sendClose() {
    if (closeSent_) return;
    closeSent_ = true;
    ws_.async_close(closeReason_, [self = shared_from_this()](beast::error_code ec) {
        if (ec) self->closeSocket();
    });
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
