// Joins per second and join latency through real servers in this process, in memory or over one
// Redis with one or more nodes, and the Redis round trips that joins and relayed calls cost.
//
//   join_bench [--nodes N] [--redis redis://127.0.0.1:PORT] [--workers W] [--seconds S] [--calls C]
//              [--threads T]   (network threads per node, default 2)
//
// Each worker keeps one client per node. Per cycle its first client creates a room by name on its
// home node and its second client, on the next node, joins it by name (following the redirect when
// the room is elsewhere); then both leave. Loopback only; every read has a timeout.

#include "RedisLink.h"
#include "Server.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <hiredis/hiredis.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace quarnix::rooms;
using nlohmann::json;
using Clock = std::chrono::steady_clock;
namespace ws = boost::beast::websocket;

namespace {

class Client {
  public:
    explicit Client(unsigned short port) : ws_(ioc_) {
        boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address("127.0.0.1"), port);
        ws_.next_layer().connect(endpoint);
        ws_.next_layer().set_option(boost::asio::ip::tcp::no_delay(true));
        // A blocked read ends after this, so a lost reply fails the run instead of hanging it.
        timeval tv{5, 0};
        ::setsockopt(ws_.next_layer().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ws_.handshake("127.0.0.1", "/");
        ws_.text(true);
        request({{"type", "hello"}, {"version", "1.2.2"}, {"nickname", "bench"}});
    }
    json request(const json& m) {
        ws_.write(boost::asio::buffer(m.dump()));
        return read();
    }
    void send(const json& m) { ws_.write(boost::asio::buffer(m.dump())); }
    json read() {
        buffer_.clear();
        ws_.read(buffer_);
        return json::parse(boost::beast::buffers_to_string(buffer_.data()));
    }

  private:
    boost::asio::io_context ioc_;
    ws::stream<boost::asio::ip::tcp::socket> ws_;
    boost::beast::flat_buffer buffer_;
};

long long scriptCalls(const std::string& host, int port) {
    timeval tv{2, 0};
    redisContext* c = redisConnectWithTimeout(host.c_str(), port, tv);
    if (!c || c->err) throw std::runtime_error("cannot reach Redis");
    auto* r = static_cast<redisReply*>(redisCommand(c, "INFO commandstats"));
    long long total = 0;
    if (r && r->type == REDIS_REPLY_STRING) {
        std::string s(r->str, r->len);
        for (const char* name : {"cmdstat_eval:calls=", "cmdstat_evalsha:calls="})
            if (auto at = s.find(name); at != std::string::npos)
                total += std::stoll(s.substr(at + std::strlen(name)));
    }
    if (r) freeReplyObject(r);
    redisFree(c);
    return total;
}

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(i), v.end());
    return v[i];
}

} // namespace

int main(int argc, char** argv) {
    int nodes = 1, workers = 8, calls = 2000, netThreads = 2;
    double seconds = 5;
    std::string redis;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--nodes")
            nodes = std::stoi(argv[i + 1]);
        else if (a == "--workers")
            workers = std::stoi(argv[i + 1]);
        else if (a == "--seconds")
            seconds = std::stod(argv[i + 1]);
        else if (a == "--calls")
            calls = std::stoi(argv[i + 1]);
        else if (a == "--threads")
            netThreads = std::clamp(std::stoi(argv[i + 1]), 1, 64);
        else if (a == "--redis")
            redis = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (redis.empty()) nodes = 1;
    seconds = std::clamp(seconds, 0.5, 120.0);
    std::string redisHost;
    int redisPort = 0;
    if (!redis.empty()) {
        auto url = RedisUrl::parse(redis, nullptr);
        if (!url) return 2;
        redisHost = url->host;
        redisPort = url->port;
    }

    std::vector<std::unique_ptr<Server>> servers;
    for (int n = 0; n < nodes; ++n) {
        Config c;
        c.address = "127.0.0.1";
        c.port = 0;
        c.threads = static_cast<unsigned>(netThreads);
        c.messageRate = 1e7;
        c.messageBurst = 1e7;
        c.logLevel = LogLevel::Warn;
        setLogLevel(LogLevel::Warn);
        if (!redis.empty()) {
            c.redisUrl = redis;
            // Bound after start: the port is known only then, so reserve one first.
            boost::asio::io_context ioc;
            boost::asio::ip::tcp::acceptor probe(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
            c.port = probe.local_endpoint().port();
            probe.close();
            c.publicAddress = "127.0.0.1:" + std::to_string(c.port);
        }
        servers.push_back(std::make_unique<Server>(c));
        servers.back()->start();
    }

    const long long before = redis.empty() ? 0 : scriptCalls(redisHost, redisPort);
    std::mutex mutex;
    std::vector<double> latencies; // ms per join
    std::atomic<long long> joins{0}, redirects{0}, leaves{0};
    std::atomic<bool> failed{false};
    const auto start = Clock::now();
    const auto until = start + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            try {
                std::vector<std::unique_ptr<Client>> guests; // one per node, for following redirects
                for (auto& s : servers) guests.push_back(std::make_unique<Client>(s->port()));
                Client host(servers[static_cast<std::size_t>(w % nodes)]->port());
                auto& guestHome = *guests[static_cast<std::size_t>((w + 1) % nodes)];
                std::vector<double> local;
                for (long long i = 0; Clock::now() < until; ++i) {
                    const std::string name = "b" + std::to_string(w) + "-" + std::to_string(i);
                    auto t0 = Clock::now();
                    json a = host.request({{"type", "joinOrCreate"}, {"name", name}, {"maxPlayers", 2}});
                    auto t1 = Clock::now();
                    if (a["type"] != "joined") throw std::runtime_error(a.dump());
                    Client* guest = &guestHome;
                    json b = guest->request({{"type", "joinOrCreate"}, {"name", name}, {"maxPlayers", 2}});
                    if (b["type"] == "redirect") {
                        ++redirects;
                        guest = nullptr;
                        for (std::size_t n = 0; n < servers.size(); ++n)
                            if (b["address"] == "127.0.0.1:" + std::to_string(servers[n]->port()))
                                guest = guests[n].get();
                        if (!guest) throw std::runtime_error("redirect to no node of this run: " + b.dump());
                        b = guest->request({{"type", "joinRoom"}, {"name", name}});
                    }
                    auto t2 = Clock::now();
                    if (b["type"] != "joined") throw std::runtime_error(b.dump());
                    host.read(); // playerEntered
                    local.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    local.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
                    joins += 2;
                    guest->request({{"type", "leaveRoom"}});
                    host.read(); // playerLeft
                    host.request({{"type", "leaveRoom"}});
                    leaves += 2;
                }
                std::lock_guard lock(mutex);
                latencies.insert(latencies.end(), local.begin(), local.end());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "worker %d: %s\n", w, e.what());
                failed = true;
            }
        });
    }
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const long long afterJoins = redis.empty() ? 0 : scriptCalls(redisHost, redisPort);

    // Relayed calls in one room of two players on the first node.
    long long relayScripts = 0;
    double relayElapsed = 0;
    {
        Client a(servers[0]->port()), b(servers[0]->port());
        a.request({{"type", "joinOrCreate"}, {"name", "relay"}, {"maxPlayers", 2}});
        b.request({{"type", "joinOrCreate"}, {"name", "relay"}, {"maxPlayers", 2}});
        a.read();
        const long long r0 = redis.empty() ? 0 : scriptCalls(redisHost, redisPort);
        auto t0 = Clock::now();
        for (int i = 0; i < calls; ++i) {
            a.send({{"type", "call"}, {"target", "others"}, {"name", "SetStoneTo"}, {"args", {1, 2, 0}}});
            b.read();
        }
        relayElapsed = std::chrono::duration<double>(Clock::now() - t0).count();
        relayScripts = (redis.empty() ? 0 : scriptCalls(redisHost, redisPort)) - r0;
    }
    for (auto& s : servers) s->stop();

    const double directoryOps = static_cast<double>(joins.load() + leaves.load());
    std::printf(
        "{\"nodes\":%d,\"store\":\"%s\",\"workers\":%d,\"seconds\":%.2f,\"joins\":%lld,"
        "\"joinsPerSecond\":%.0f,\"medianMs\":%.3f,\"p99Ms\":%.3f,\"redirects\":%lld,"
        "\"scriptsPerJoinOrLeave\":%.3f,\"calls\":%d,\"callSeconds\":%.3f,\"scriptsDuringCalls\":%lld}\n",
        nodes, redis.empty() ? "memory" : "redis", workers, elapsed, joins.load(),
        static_cast<double>(joins.load()) / elapsed, percentile(latencies, 0.5), percentile(latencies, 0.99),
        redirects.load(), redis.empty() ? 0.0 : static_cast<double>(afterJoins - before) / directoryOps,
        calls, relayElapsed, relayScripts);
    return failed ? 1 : 0;
}
