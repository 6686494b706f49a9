/*
 * Answers plain HTTP requests for the node's metrics and readiness on a private loop run by a
 * single thread. start() binds and listens on the caller's thread, then hands the loop to the new
 * one; accept() passes the socket to an Exchange and re-arms itself. An Exchange reads one
 * request, writes one response and closes, kept alive by the shared pointer in its pending read or
 * write. Both handlers run on the loop's thread, so what they touch elsewhere must allow that.
 */
#include "AdminServer.h"

#include "Log.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace quarnix::rooms {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Scrapers and health checks come a few at a time; anything beyond is shed, not queued.
constexpr int kMaxOpen = 16;
constexpr auto kExchangeTimeout = std::chrono::seconds(5);

} // namespace

// One request and its answer; the connection closes after it, which every scraper handles.
class AdminServer::Exchange : public std::enable_shared_from_this<Exchange> {
  public:
    Exchange(tcp::socket socket, const Handlers& handlers, std::atomic<int>& open)
        : socket_(std::move(socket)), timer_(socket_.get_executor()), handlers_(handlers), open_(open) {
        open_.fetch_add(1);
    }
    // Counting down here covers every ending: a finished answer, a timeout, a throwing handler, or
    // a loop destroyed with work pending.
    ~Exchange() { open_.fetch_sub(1); }

    void start() {
        parser_.header_limit(8 * 1024);
        // A request that carries a body fails the read, and onRequest() then closes without an
        // answer.
        parser_.body_limit(0);
        timer_.expires_after(kExchangeTimeout);
        // A weak pointer, so that the timer does not keep a finished exchange and its place in the
        // count alive. Closing the socket makes the pending read or write complete with an error,
        // which releases the rest.
        timer_.async_wait([weak = weak_from_this()](beast::error_code ec) {
            if (auto self = weak.lock(); self && !ec) {
                beast::error_code ignored;
                self->socket_.close(ignored);
            }
        });
        http::async_read(
            socket_, buffer_, parser_,
            [self = shared_from_this()](beast::error_code ec, std::size_t) { self->onRequest(ec); });
    }

  private:
    void onRequest(beast::error_code ec) {
        if (ec) return finish();
        const auto& request = parser_.get();
        response_.version(request.version());
        response_.keep_alive(false);
        response_.set(http::field::server, "quarnix-rooms");
        response_.set(http::field::content_type, "text/plain; charset=utf-8");
        const auto target = request.target();
        const auto path = target.substr(0, target.find('?'));
        const bool get = request.method() == http::verb::get || request.method() == http::verb::head;
        if (!get) {
            response_.result(http::status::method_not_allowed);
            response_.set(http::field::allow, "GET, HEAD");
            response_.body() = "GET only\n";
        } else if (path == "/metrics") {
            response_.result(http::status::ok);
            response_.set(http::field::content_type, "text/plain; version=0.0.4; charset=utf-8");
            response_.body() = handlers_.metrics();
        } else if (path == "/healthz") {
            const Health h = handlers_.health();
            response_.result(h.ready ? http::status::ok : http::status::service_unavailable);
            response_.body() = h.ready ? "ready\n" : "not ready: " + h.reason + "\n";
        } else {
            response_.result(http::status::not_found);
            response_.body() = "/metrics or /healthz\n";
        }
        // The length is computed before the body is cleared, so HEAD reports the Content-Length
        // that GET would.
        response_.prepare_payload();
        if (request.method() == http::verb::head) response_.body().clear();
        http::async_write(socket_, response_,
                          [self = shared_from_this()](beast::error_code, std::size_t) { self->finish(); });
    }

    void finish() {
        timer_.cancel();
        beast::error_code ignored;
        socket_.shutdown(tcp::socket::shutdown_send, ignored);
        socket_.close(ignored);
    }

    tcp::socket socket_;
    asio::steady_timer timer_;
    const Handlers& handlers_;
    std::atomic<int>& open_;
    beast::flat_buffer buffer_;
    http::request_parser<http::empty_body> parser_;
    http::response<http::string_body> response_;
};

AdminServer::AdminServer(std::string address, unsigned short port, Handlers handlers)
    : address_(std::move(address)), wantedPort_(port), handlers_(std::move(handlers)) {}

AdminServer::~AdminServer() {
    stop();
}

void AdminServer::start() {
    tcp::endpoint endpoint(asio::ip::make_address(address_), wantedPort_);
    acceptor_ = std::make_unique<tcp::acceptor>(loop_);
    acceptor_->open(endpoint.protocol());
    acceptor_->set_option(asio::socket_base::reuse_address(true));
    acceptor_->bind(endpoint);
    acceptor_->listen(64);
    // With port 0 the system picks one, so the real number is read back from the bound socket.
    port_ = acceptor_->local_endpoint().port();
    // Queued before the thread starts: run() returns at once when the loop has no work.
    accept();
    thread_ = std::thread([this] {
        // An exception from a handler leaves run(); calling it again carries on with the remaining
        // work, while a normal return ends the thread.
        for (;;) {
            try {
                loop_.run();
                return;
            } catch (const std::exception& e) {
                log(LogLevel::Error, std::string("admin thread caught: ") + e.what());
            }
        }
    });
}

void AdminServer::accept() {
    acceptor_->async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec == asio::error::operation_aborted || !acceptor_->is_open()) return;
        // Past the limit the socket goes out of scope and closes unanswered: with 16 open, the
        // 17th is dropped.
        if (!ec && open_.load() < kMaxOpen)
            std::make_shared<Exchange>(std::move(socket), handlers_, open_)->start();
        accept();
    });
}

void AdminServer::stop() {
    if (!thread_.joinable()) return;
    // Exchanges in flight are dropped with the loop; none needs to finish for a stop.
    loop_.stop();
    // The loop's handler uses the acceptor too, so it is closed only once that thread has ended.
    thread_.join();
    beast::error_code ignored;
    acceptor_->close(ignored);
}

} // namespace quarnix::rooms
