#pragma once

// A read that tells the reactor when it emptied the socket. Boost 1.74's reactor tries a socket
// once more before it waits for it (a "speculative" read) unless the last read reported it
// drained, and its own reads report that only at end of stream; so every wait for the next frame
// began with a receive call that found nothing, one system call per relayed frame. This read
// reports a short read (fewer bytes than asked for) as drained: under the reactor's edge-triggered
// epoll, data that comes after it brings a new event, so the next wait goes straight to the
// reactor's queue with no system call at all.
//
// It is Asio's own reactor operation with a different perform step, started the way Asio starts
// its receive; nothing else of the reactor changes.

#include <boost/asio/detail/reactor.hpp>
#include <boost/asio/detail/reactor_op.hpp>
#include <boost/asio/detail/thread_context.hpp>
#include <boost/asio/detail/thread_info_base.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp> // before the reactor, which needs the scheduler complete
#include <boost/system/error_code.hpp>

#include <cerrno>
#include <cstddef>
#include <sys/socket.h>
#include <utility>

namespace quarnix::rooms {

template <class Handler> class DrainingRead final : public boost::asio::detail::reactor_op {
  public:
    DrainingRead(int fd, void* data, std::size_t size, Handler handler)
        : reactor_op(boost::system::error_code(), &DrainingRead::perform, &DrainingRead::complete), fd_(fd),
          data_(data), size_(size), handler_(std::move(handler)) {}

    // From the network thread's spare block, as Asio's own operations are: a read per frame
    // costs no heap allocation.
    static void* operator new(std::size_t size) {
        using namespace boost::asio::detail;
        return thread_info_base::allocate(thread_context::thread_call_stack::top(), size);
    }
    static void operator delete(void* pointer, std::size_t size) {
        using namespace boost::asio::detail;
        thread_info_base::deallocate(thread_context::thread_call_stack::top(), pointer, size);
    }

  private:
    static status perform(reactor_op* base) {
        auto* op = static_cast<DrainingRead*>(base);
        for (;;) {
            const ssize_t n = ::recv(op->fd_, op->data_, op->size_, 0);
            if (n > 0) {
                op->bytes_transferred_ = static_cast<std::size_t>(n);
                return op->bytes_transferred_ < op->size_ ? done_and_exhausted : done;
            }
            if (n == 0) {
                op->ec_ = boost::asio::error::eof;
                return done_and_exhausted;
            }
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return not_done;
            op->ec_ = boost::system::error_code(errno, boost::asio::error::get_system_category());
            return done;
        }
    }

    // owner is null when the io_context is destroyed with the read still queued: the handler is
    // dropped, not called, as with any Asio operation.
    static void complete(void* owner, boost::asio::detail::operation* base, const boost::system::error_code&,
                         std::size_t) {
        auto* op = static_cast<DrainingRead*>(base);
        Handler handler(std::move(op->handler_));
        const boost::system::error_code ec = op->ec_;
        const std::size_t n = op->bytes_transferred_;
        delete op;
        if (owner) handler(ec, n);
    }

    int fd_;
    void* data_;
    std::size_t size_;
    Handler handler_;
};

} // namespace quarnix::rooms
