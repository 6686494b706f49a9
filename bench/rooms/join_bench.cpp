// Join-random and join-by-name through real servers in this process, in memory or over one Redis
// with one or more nodes: joins per second, join latency, relayed calls per second, and the Redis
// round trips of each kind of request.
//
//   join_bench [--nodes N] [--redis redis://127.0.0.1:PORT] [--workers W] [--seconds S]
//              [--rate JOINS_PER_SECOND] [--mode random|name] [--threads T] [--calls-seconds S]
//              [--accounting CYCLES]
//
// Each worker has a host client on node w % N and a guest client on every node. Per cycle (mode
// random) the host sends a join-random for its own board key with createIfNone, which makes a room;
// the guest, on node (w + cycle) % N so that a third of the finds are local with three nodes, sends
// a join-random for that key and follows the redirect when the room is elsewhere (the hop is in its
// latency); then both leave. The lobby holds the waiting rooms of every worker, so a search walks
// past the others' rooms oldest first. Mode name does the same with joinOrCreate by name. --rate
// spaces the cycles so that all workers together send that many joins a second.
//
// Then pairs of clients in rooms, spread over the nodes, relay calls for --calls-seconds, and on Redis
// a serial run of --accounting cycles counts Redis commands (INFO commandstats, less the INFO calls
// and the commands the scripts run inside Redis) around each single request: the round trips per join of each
// kind, per leave and per relayed call. Loopback only; every read has a timeout and every loop a deadline.

#include "BenchClient.h"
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
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace quarnix::rooms;
using namespace quarnix::rooms::bench;

namespace {

// Round trips to Redis, from INFO commandstats: the commands a node sends itself (scripts, their
// loading, AUTH and SELECT), not the ones its scripts run inside Redis, which are counted there too.
class RedisCounter {
  public:
    RedisCounter(const std::string& host, int port) {
        timeval tv{2, 0};
        c_ = redisConnectWithTimeout(host.c_str(), port, tv);
        if (!c_ || c_->err) throw std::runtime_error("cannot reach Redis");
        redisSetTimeout(c_, tv);
    }
    ~RedisCounter() { redisFree(c_); }
    RedisCounter(const RedisCounter&) = delete;
    RedisCounter& operator=(const RedisCounter&) = delete;

    long long commands() {
        auto* r = static_cast<redisReply*>(redisCommand(c_, "INFO commandstats"));
        if (!r || r->type != REDIS_REPLY_STRING) {
            if (r) freeReplyObject(r);
            throw std::runtime_error("INFO commandstats failed");
        }
        std::string s(r->str, r->len);
        freeReplyObject(r);
        long long total = 0;
        for (std::size_t at = s.find("cmdstat_"); at != std::string::npos; at = s.find("cmdstat_", at + 1)) {
            bool sent = false;
            for (const char* name : {"cmdstat_eval", "cmdstat_script", "cmdstat_auth:", "cmdstat_select:"})
                sent = sent || s.compare(at, std::strlen(name), name) == 0;
            auto calls = s.find("calls=", at);
            if (calls == std::string::npos) break;
            if (sent) total += std::stoll(s.substr(calls + 6));
        }
        return total;
    }

  private:
    redisContext* c_ = nullptr;
};

struct Nodes {
    std::vector<std::unique_ptr<Server>> servers;
    std::vector<std::unique_ptr<Client>> clients() const {
        std::vector<std::unique_ptr<Client>> out;
        for (const auto& s : servers) out.push_back(std::make_unique<Client>(s->port()));
        return out;
    }
    // The client of the node a redirect names.
    Client& target(const json& redirect, std::vector<std::unique_ptr<Client>>& perNode) const {
        for (std::size_t n = 0; n < servers.size(); ++n)
            if (redirect.value("address", "") == "127.0.0.1:" + std::to_string(servers[n]->port()))
                return *perNode[n];
        throw std::runtime_error("redirect to no node of this run: " + redirect.dump());
    }
};

json searchFor(int key, bool create) {
    json m = {{"type", "joinRandom"},
              {"lobby", "bench"},
              {"lobbyKind", "sql"},
              {"filter", "C0 = " + std::to_string(key)},
              {"expectedMaxPlayers", 2}};
    if (create) m["createIfNone"] = {{"maxPlayers", 2}, {"props", {{"C0", key}}}, {"lobbyProps", {"C0"}}};
    return m;
}

// One request that ends in joined, following a redirect; whether it was redirected.
bool join(Client& asked, const json& request, const Nodes& nodes,
          std::vector<std::unique_ptr<Client>>& perNode, Client*& in) {
    json m = asked.request(request);
    in = &asked;
    bool redirected = false;
    if (m.value("type", "") == "redirect") {
        redirected = true;
        in = &nodes.target(m, perNode);
        json there = {{"type", "joinRoom"}, {"name", m["name"]}};
        if (m.contains("hold")) there["hold"] = m["hold"]; // the seat the search took there
        m = in->request(there);
    }
    if (m.value("type", "") != "joined") throw std::runtime_error(m.dump());
    return redirected;
}

struct JoinFigures {
    std::vector<double> all, finds; // ms, request to joined
    long long joins = 0, redirects = 0;
    double seconds = 0;
};

JoinFigures runJoins(const Nodes& nodes, int workers, double seconds, double rate, bool byName,
                     std::atomic<bool>& failed) {
    const int n = static_cast<int>(nodes.servers.size());
    JoinFigures out;
    std::mutex mutex;
    const auto start = Clock::now();
    const auto until = start + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
    // Two joins a cycle; the workers' schedules are staggered so the joins come evenly.
    const auto interval =
        rate > 0
            ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(2.0 * workers / rate))
            : Clock::duration::zero();
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            try {
                auto guests = nodes.clients();
                auto hosts = nodes.clients();
                Client& host = *hosts[static_cast<std::size_t>(w % n)];
                std::vector<double> all, finds;
                long long redirects = 0;
                auto next = start + interval * w / workers;
                for (long long i = 0; Clock::now() < until; ++i) {
                    if (rate > 0) {
                        std::this_thread::sleep_until(next);
                        next += interval;
                        if (next > until) break;
                    }
                    Client& guest = *guests[static_cast<std::size_t>((w + i) % n)];
                    const std::string name = "b" + std::to_string(w) + "-" + std::to_string(i);
                    const json byNameRequest = {{"type", "joinOrCreate"}, {"name", name}, {"maxPlayers", 2}};
                    Client* in = nullptr;
                    auto t0 = Clock::now();
                    json a = host.request(byName ? byNameRequest : searchFor(w, true));
                    auto t1 = Clock::now();
                    if (a.value("type", "") != "joined" || !a.value("created", false))
                        throw std::runtime_error("the host did not make a room: " + a.dump());
                    redirects += join(guest, byName ? byNameRequest : searchFor(w, false), nodes, guests, in);
                    auto t2 = Clock::now();
                    host.expect("playerEntered");
                    all.push_back(ms(t1 - t0));
                    all.push_back(ms(t2 - t1));
                    finds.push_back(ms(t2 - t1));
                    in->request({{"type", "leaveRoom"}});
                    host.expect("playerLeft");
                    host.request({{"type", "leaveRoom"}});
                }
                std::lock_guard lock(mutex);
                out.all.insert(out.all.end(), all.begin(), all.end());
                out.finds.insert(out.finds.end(), finds.begin(), finds.end());
                out.redirects += redirects;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "worker %d: %s\n", w, e.what());
                failed = true;
            }
        });
    }
    for (auto& t : threads) t.join();
    out.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    out.joins = static_cast<long long>(out.all.size());
    return out;
}

// Pairs in rooms spread over the nodes; each talker keeps a window of calls in flight. The Redis round
// trips are counted from when every pair sits in its room to when every pair has stopped talking.
double runRelays(const Nodes& nodes, int pairs, double seconds, RedisCounter* redis, long long& calls,
                 long long& roundTrips, std::atomic<bool>& failed) {
    constexpr int kWindow = 16;
    const int n = static_cast<int>(nodes.servers.size());
    std::atomic<long long> total{0};
    std::latch seated(pairs + 1), stopped(pairs + 1), counted(1);
    std::vector<std::thread> threads;
    for (int p = 0; p < pairs; ++p) {
        threads.emplace_back([&, p] {
            bool arrived = false, done = false;
            try {
                const unsigned short port = nodes.servers[static_cast<std::size_t>(p % n)]->port();
                Client a(port), b(port);
                const json room = {
                    {"type", "joinOrCreate"}, {"name", "relay" + std::to_string(p)}, {"maxPlayers", 2}};
                if (a.request(room).value("type", "") != "joined") throw std::runtime_error("no relay room");
                if (b.request(room).value("type", "") != "joined") throw std::runtime_error("no relay room");
                a.expect("playerEntered");
                const json call = {
                    {"type", "call"}, {"target", "others"}, {"name", "SetStoneTo"}, {"args", {1, 2, 0}}};
                seated.arrive_and_wait();
                arrived = true;
                const auto until =
                    Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
                long long sent = 0;
                while (Clock::now() < until) {
                    for (int i = 0; i < kWindow; ++i) a.send(call);
                    for (int i = 0; i < kWindow; ++i) b.expect("call");
                    sent += kWindow;
                }
                total += sent;
                stopped.count_down();
                done = true;
                counted.wait(); // the rooms go only after the count
            } catch (const std::exception& e) {
                std::fprintf(stderr, "relay pair %d: %s\n", p, e.what());
                failed = true;
                if (!arrived) seated.count_down();
                if (!done) stopped.count_down();
            }
        });
    }
    seated.arrive_and_wait();
    const long long before = redis ? redis->commands() : 0;
    const auto start = Clock::now();
    stopped.arrive_and_wait();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    roundTrips = redis ? redis->commands() - before : 0;
    counted.count_down();
    for (auto& t : threads) t.join();
    calls = total.load();
    return elapsed;
}

struct Accounting {
    double createIfNone = 0, localFind = 0, redirectedFind = 0, byNameCreate = 0, byNameJoin = 0, leave = 0,
           call = 0;
};

// One request at a time, with the Redis commands counted before and after each.
Accounting account(const Nodes& nodes, RedisCounter& redis, int cycles) {
    const int n = static_cast<int>(nodes.servers.size());
    auto perNode = nodes.clients();
    auto hosts = nodes.clients();
    Client& host = *hosts[0];
    Accounting sum;
    int redirectedCycles = 0;
    constexpr int kCalls = 20;
    const json call = {{"type", "call"}, {"target", "others"}, {"name", "SetStoneTo"}, {"args", {1, 2, 0}}};
    for (int i = 0; i < cycles; ++i) {
        for (int local = 0; local < 2; ++local) {
            if (!local && n == 1) continue;
            Client& guest = *perNode[local ? 0 : static_cast<std::size_t>(1 + i % (n - 1))];
            Client* in = nullptr;
            long long c0 = redis.commands();
            if (host.request(searchFor(1000, true)).value("created", false) != true)
                throw std::runtime_error("no room made");
            long long c1 = redis.commands();
            bool redirected = join(guest, searchFor(1000, false), nodes, perNode, in);
            long long c2 = redis.commands();
            if (redirected == static_cast<bool>(local)) throw std::runtime_error("the find went elsewhere");
            host.expect("playerEntered");
            for (int k = 0; k < kCalls; ++k) {
                in->send(call);
                host.expect("call");
            }
            long long c3 = redis.commands();
            in->request({{"type", "leaveRoom"}});
            long long c4 = redis.commands();
            host.expect("playerLeft");
            host.request({{"type", "leaveRoom"}});
            sum.createIfNone += static_cast<double>(c1 - c0);
            (local ? sum.localFind : sum.redirectedFind) += static_cast<double>(c2 - c1);
            redirectedCycles += !local;
            sum.call += static_cast<double>(c3 - c2) / kCalls;
            sum.leave += static_cast<double>(c4 - c3);
        }
        // By name: a create, and a join that may be redirected (counted with the hop).
        const std::string name = "acct" + std::to_string(i);
        Client& guest = *perNode[static_cast<std::size_t>(i % n)];
        long long c0 = redis.commands();
        host.request({{"type", "joinOrCreate"}, {"name", name}, {"maxPlayers", 2}});
        long long c1 = redis.commands();
        Client* in = nullptr;
        join(guest, {{"type", "joinOrCreate"}, {"name", name}, {"maxPlayers", 2}}, nodes, perNode, in);
        long long c2 = redis.commands();
        host.expect("playerEntered");
        in->request({{"type", "leaveRoom"}});
        host.expect("playerLeft");
        host.request({{"type", "leaveRoom"}});
        sum.byNameCreate += static_cast<double>(c1 - c0);
        sum.byNameJoin += static_cast<double>(c2 - c1);
    }
    const double runs = static_cast<double>(cycles * (n == 1 ? 1 : 2));
    Accounting mean;
    mean.createIfNone = sum.createIfNone / runs;
    mean.localFind = sum.localFind / cycles;
    mean.redirectedFind = redirectedCycles ? sum.redirectedFind / redirectedCycles : 0;
    mean.leave = sum.leave / runs;
    mean.call = sum.call / runs;
    mean.byNameCreate = sum.byNameCreate / cycles;
    mean.byNameJoin = sum.byNameJoin / cycles;
    return mean;
}

} // namespace

int main(int argc, char** argv) {
    int nodeCount = 1, workers = 8, netThreads = 2, cycles = 200;
    double seconds = 5, rate = 0, callSeconds = 2;
    bool byName = false;
    std::string redis;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--nodes")
            nodeCount = std::clamp(std::stoi(argv[i + 1]), 1, 16);
        else if (a == "--workers")
            workers = std::clamp(std::stoi(argv[i + 1]), 1, 256);
        else if (a == "--seconds")
            seconds = std::stod(argv[i + 1]);
        else if (a == "--rate")
            rate = std::max(0.0, std::stod(argv[i + 1]));
        else if (a == "--mode")
            byName = std::string(argv[i + 1]) == "name";
        else if (a == "--calls-seconds")
            callSeconds = std::stod(argv[i + 1]);
        else if (a == "--accounting")
            cycles = std::clamp(std::stoi(argv[i + 1]), 1, 10000);
        else if (a == "--threads")
            netThreads = std::clamp(std::stoi(argv[i + 1]), 1, 64);
        else if (a == "--redis")
            redis = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (redis.empty()) nodeCount = 1;
    seconds = std::clamp(seconds, 0.5, 120.0);
    callSeconds = std::clamp(callSeconds, 0.2, 60.0);
    std::unique_ptr<RedisCounter> counter;
    if (!redis.empty()) {
        auto url = RedisUrl::parse(redis, nullptr);
        if (!url || (url->host != "127.0.0.1" && url->host != "localhost" && url->host != "::1")) {
            std::fprintf(stderr, "--redis must be a loopback redis:// URL\n");
            return 2;
        }
        counter = std::make_unique<RedisCounter>(url->host, url->port);
    }

    setLogLevel(LogLevel::Warn);
    Nodes nodes;
    for (int n = 0; n < nodeCount; ++n) {
        Config c;
        c.address = "127.0.0.1";
        c.port = 0;
        c.threads = static_cast<unsigned>(netThreads);
        c.messageRate = 1e7;
        c.messageBurst = 1e7;
        liftPerAddressLimits(c);
        c.logLevel = LogLevel::Warn;
        if (!redis.empty()) {
            c.redisUrl = redis;
            // Bound after start: the port is known only then, so reserve one first.
            boost::asio::io_context ioc;
            boost::asio::ip::tcp::acceptor probe(ioc, {boost::asio::ip::make_address("127.0.0.1"), 0});
            c.port = probe.local_endpoint().port();
            probe.close();
            c.publicAddress = "127.0.0.1:" + std::to_string(c.port);
        }
        nodes.servers.push_back(std::make_unique<Server>(c));
        nodes.servers.back()->start();
    }

    std::atomic<bool> failed{false};
    runJoins(nodes, workers, 0.5, 0, byName, failed); // scripts loaded, connections pooled
    const long long before = counter ? counter->commands() : 0;
    JoinFigures joins = runJoins(nodes, workers, seconds, rate, byName, failed);
    const long long joinCommands = counter ? counter->commands() - before : 0;

    long long calls = 0, relayCommands = 0;
    const double relaySeconds =
        runRelays(nodes, workers, callSeconds, counter.get(), calls, relayCommands, failed);

    Accounting acct;
    if (counter && !failed) {
        try {
            acct = account(nodes, *counter, cycles);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "accounting: %s\n", e.what());
            failed = true;
        }
    }
    for (auto& s : nodes.servers) s->stop();

    const double cyclesRun = static_cast<double>(joins.joins) / 2;
    std::printf("{\"nodes\":%d,\"store\":\"%s\",\"mode\":\"%s\",\"workers\":%d,\"threads\":%d,\"rate\":%.0f,"
                "\"seconds\":%.2f,\"joins\":%lld,\"joinsPerSecond\":%.0f,\"medianMs\":%.3f,\"p99Ms\":%.3f,"
                "\"findMedianMs\":%.3f,\"findP99Ms\":%.3f,\"redirects\":%lld,"
                "\"roundTripsPerCycle\":%.3f,\"relayedCalls\":%lld,\"callsPerSecond\":%.0f,"
                "\"roundTripsDuringCalls\":%lld,\"roundTrips\":{\"createIfNone\":%.3f,\"localFind\":%.3f,"
                "\"redirectedFind\":%.3f,\"byNameCreate\":%.3f,\"byNameJoin\":%.3f,\"leave\":%.3f,"
                "\"relayedCall\":%.3f}}\n",
                nodeCount, redis.empty() ? "memory" : "redis", byName ? "name" : "random", workers,
                netThreads, rate, joins.seconds, joins.joins,
                static_cast<double>(joins.joins) / joins.seconds, percentile(joins.all, 0.5),
                percentile(joins.all, 0.99), percentile(joins.finds, 0.5), percentile(joins.finds, 0.99),
                joins.redirects, cyclesRun > 0 ? static_cast<double>(joinCommands) / cyclesRun : 0.0, calls,
                static_cast<double>(calls) / relaySeconds, relayCommands, acct.createIfNone, acct.localFind,
                acct.redirectedFind, acct.byNameCreate, acct.byNameJoin, acct.leave, acct.call);
    return failed ? 1 : 0;
}
