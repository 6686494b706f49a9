#pragma once

// The TCP socket under a connection's WebSocket stream. Every write to it goes out whole and one
// after the other, in the order asked for: Beast writes the handshake's answer through it, the
// connection its frames (one gather write, one system call for several frames) and its last
// close frame, and none can land in the middle of another.
//
// Everything happens on the connection's own thread, so the queue needs no lock.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/role.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include "DrainingRead.h"

#include <boost/asio/detail/socket_ops.hpp>

#include <memory>
#include <utility>
#include <vector>

namespace quarnix::rooms {

using TcpSocket =
    boost::asio::basic_stream_socket<boost::asio::ip::tcp, boost::asio::io_context::executor_type>;

class SerialSocket : public TcpSocket {
  public:
    explicit SerialSocket(TcpSocket&& socket) : TcpSocket(std::move(socket)) {}

    // Unlike a socket's, this completes only once all of the buffers are written (or it failed);
    // a write asked for while another is under way waits for it.
    template <class ConstBuffers, class Handler>
    auto async_write_some(const ConstBuffers& buffers, Handler&& handler) {
        return boost::asio::async_initiate<Handler, void(boost::system::error_code, std::size_t)>(
            [this](auto h, const ConstBuffers& b) {
                // The usual case, nothing under way, starts at once without a queue entry.
                if (!busy_) return writeWhole(*this, b, std::move(h));
                waiting_.push_back(std::make_unique<Write<ConstBuffers, decltype(h)>>(b, std::move(h)));
            },
            handler, buffers);
    }

    // No write under way or waiting: one may be tried at once, without the reactor.
    bool idle() const { return !busy_; }

    // Like async_read_some into one buffer, but a read that leaves the socket empty costs the next
    // one no system call (DrainingRead.h). handler(error_code, bytes), on this socket's thread.
    template <class Handler> void async_read_drained(boost::asio::mutable_buffer buffer, Handler&& handler) {
        namespace detail = boost::asio::detail;
        auto& impl = impl_.get_implementation();
        auto* op = new DrainingRead<std::decay_t<Handler>>(impl.socket_, buffer.data(), buffer.size(),
                                                           std::forward<Handler>(handler));
        if (!reactor_) reactor_ = &boost::asio::use_service<detail::reactor>(get_executor().context());
        if (impl.socket_ == detail::invalid_socket) {
            op->ec_ = boost::asio::error::bad_descriptor;
            return reactor_->post_immediate_completion(op, false);
        }
        // The reactor's operations expect a descriptor that does not block, as Asio's own do.
        if (!(impl.state_ & detail::socket_ops::internal_non_blocking) &&
            !detail::socket_ops::set_internal_non_blocking(impl.socket_, impl.state_, true, op->ec_))
            return reactor_->post_immediate_completion(op, false);
        reactor_->start_op(detail::reactor::read_op, impl.socket_, impl.reactor_data_, op, false, true);
    }

  private:
    struct Pending {
        virtual ~Pending() = default;
        virtual void start(SerialSocket& s) = 0;
    };
    // The buffers are the caller's, alive until its handler runs, as with any Asio write.
    template <class ConstBuffers, class Handler> struct Write final : Pending {
        Write(const ConstBuffers& b, Handler h) : buffers(b), handler(std::move(h)) {}
        void start(SerialSocket& s) override { writeWhole(s, buffers, std::move(handler)); }
        ConstBuffers buffers;
        Handler handler;
    };

    template <class ConstBuffers, class Handler>
    static void writeWhole(SerialSocket& s, const ConstBuffers& buffers, Handler handler) {
        s.busy_ = true;
        boost::asio::async_write(
            static_cast<TcpSocket&>(s), buffers,
            [&s, h = std::move(handler)](boost::system::error_code ec, std::size_t n) mutable {
                s.busy_ = false;
                s.startNext();
                h(ec, n);
            });
    }

    void startNext() {
        if (waiting_.empty()) return;
        auto next = std::move(waiting_.front());
        waiting_.erase(waiting_.begin());
        next->start(*this);
    }

    // Rarely more than one: a batch of frames and a pong. A vector, unlike a deque, costs an idle
    // connection no allocation.
    std::vector<std::unique_ptr<Pending>> waiting_;
    bool busy_ = false;
    boost::asio::detail::reactor* reactor_ = nullptr; // the socket's io_context's, looked up once
};

// Beast closes a WebSocket by way of these; the TCP socket's own do the work.
inline void teardown(boost::beast::role_type role, SerialSocket& socket, boost::beast::error_code& ec) {
    boost::beast::websocket::teardown(role, static_cast<TcpSocket&>(socket), ec);
}

template <class Handler>
void async_teardown(boost::beast::role_type role, SerialSocket& socket, Handler&& handler) {
    boost::beast::websocket::async_teardown(role, static_cast<TcpSocket&>(socket),
                                            std::forward<Handler>(handler));
}

} // namespace quarnix::rooms
