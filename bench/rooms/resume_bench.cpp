// Resumes through a real server in this process: the time from opening the new connection to the
// resumed seat's first missed message, at a given rate of resumes a second, and the memory a held
// seat costs.
//
//   resume_bench [--workers W] [--rate RESUMES_PER_SECOND] [--seconds S] [--threads T]
//                [--held N] [--missed M]
//
// Each worker has a room of two resumable clients. Per cycle the guest's connection goes the way a
// network drops it (no close frame), the host waits until it hears the guest is reconnecting and
// sends one call, and a new connection of the guest says hello and resumes; the latency runs from the
// new connection's connect to that call arriving on it. The cycles of all workers together are
// spaced to --rate a second.
//
// Then N rooms each get a held seat that was sent M missed calls, and the growth of the heap in use
// over those seats, divided by N, is the memory per held seat. The rooms had a guest who left before,
// so the rooms themselves and the clients' side are the same in both counts.
// Loopback only; every read has a timeout and every loop a deadline.

#include "BenchClient.h"
#include "Server.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

using namespace quarnix::rooms;
using namespace quarnix::rooms::bench;

namespace {

const json resumableHello = {
    {"type", "hello"}, {"version", "1.2.2"}, {"nickname", "bench"}, {"resume", true}};

struct Seat {
    std::unique_ptr<Client> client;
    int member = 0;
    std::string token;
    std::uint64_t seq = 0;
};

// A room of two, the guest's seat details kept for its resumes.
struct Pair {
    Client host;
    Seat guest;
    std::string room;
    Pair(unsigned short port, const std::string& name) : host(port, resumableHello), room(name) {
        host.request({{"type", "joinOrCreate"}, {"name", name}, {"maxPlayers", 2}});
        join(port);
    }
    void join(unsigned short port) {
        guest.client = std::make_unique<Client>(port, resumableHello);
        json joined = guest.client->request({{"type", "joinRoom"}, {"name", room}});
        guest.member = joined.at("you");
        guest.token = joined.at("resume");
        guest.seq = joined.at("seq");
        host.expect("playerEntered");
    }
    void leave() {
        guest.client->request({{"type", "leaveRoom"}});
        guest.client.reset();
        host.expect("playerLeft");
    }
    // The guest's connection drops; the host sends a call it misses.
    void dropAndMiss() {
        guest.client->drop();
        host.expect("playerReconnecting");
        host.send({{"type", "call"}, {"target", "others"}, {"name", "SetStoneTo"}, {"args", {1, 2, 0}}});
    }
    // Back on a new connection; the time to the missed call.
    double resume(unsigned short port) {
        const auto start = Clock::now();
        guest.client = std::make_unique<Client>(port, resumableHello);
        guest.client->send({{"type", "resume"},
                            {"room", room},
                            {"member", guest.member},
                            {"token", guest.token},
                            {"seq", guest.seq}});
        guest.token = guest.client->expect("resumed").at("resume");
        json missed = guest.client->expect("call");
        const double took = ms(Clock::now() - start);
        guest.seq = missed.at("seq");
        host.expect("playerReconnected");
        return took;
    }
};

// Bytes the allocator has handed out and not had back: finer than resident memory, which freed
// pages of the guests' old connections hide.
double heapKiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / 1024.0;
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Options {
    int workers = 8;
    double rate = 1000;
    double seconds = 5;
    unsigned threads = 2;
    int held = 1000;
    int missed = 10;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const double v = std::atof(argv[i + 1]);
        if (key == "--workers")
            o.workers = static_cast<int>(v);
        else if (key == "--rate")
            o.rate = v;
        else if (key == "--seconds")
            o.seconds = v;
        else if (key == "--threads")
            o.threads = static_cast<unsigned>(v);
        else if (key == "--held")
            o.held = static_cast<int>(v);
        else if (key == "--missed")
            o.missed = static_cast<int>(v);
        else
            throw std::invalid_argument("unknown option " + key);
    }
    return o;
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    // Both ends of every connection are in this process.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    Config config;
    config.address = "127.0.0.1";
    config.port = 0;
    config.threads = o.threads;
    config.messageRate = 1e6;
    config.messageBurst = 1e6;
    liftPerAddressLimits(config);
    config.maxRooms = 1000000;
    config.resumeGrace = std::chrono::milliseconds(600000);
    Server server(config);
    server.start();
    const unsigned short port = server.port();

    // Resumes at the rate asked for, spread over the workers.
    std::vector<double> latencies;
    std::mutex latenciesMutex;
    std::vector<std::thread> workers;
    const auto interval = std::chrono::duration<double>(o.workers / o.rate);
    const auto deadline = Clock::now() + std::chrono::duration<double>(o.seconds);
    for (int w = 0; w < o.workers; ++w) {
        workers.emplace_back([&, w] {
            Pair pair(port, "resume" + std::to_string(w));
            auto next = Clock::now() + std::chrono::duration_cast<Clock::duration>(interval * w / o.workers);
            std::vector<double> mine;
            while (Clock::now() < deadline) {
                std::this_thread::sleep_until(next);
                next += std::chrono::duration_cast<Clock::duration>(interval);
                pair.dropAndMiss();
                mine.push_back(pair.resume(port));
            }
            std::lock_guard lock(latenciesMutex);
            latencies.insert(latencies.end(), mine.begin(), mine.end());
        });
    }
    for (auto& t : workers) t.join();
    std::printf("resumes: %zu in %.1f s (%.0f a second asked), new connection to first missed message: "
                "median %.3f ms, p99 %.3f ms\n",
                latencies.size(), o.seconds, o.rate, percentile(latencies, 0.5), percentile(latencies, 0.99));

    // Memory: the rooms with the host alone (the guest came and left, so the allocator has seen a
    // guest's connection once), then the same rooms with a guest's seat held.
    std::vector<std::unique_ptr<Pair>> pairs;
    for (int i = 0; i < o.held; ++i)
        pairs.push_back(std::make_unique<Pair>(port, "held" + std::to_string(i)));
    for (auto& p : pairs) p->leave();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long before = residentKiB();
    const double heapBefore = heapKiB();
    for (auto& p : pairs) {
        p->join(port);
        p->guest.client.reset(); // gone without a close frame, and nothing of it left on this side
        p->host.expect("playerReconnecting");
        for (int m = 0; m < o.missed; ++m)
            p->host.send(
                {{"type", "call"}, {"target", "others"}, {"name", "SetStoneTo"}, {"args", {m, 2, 0}}});
        p->host.send({{"type", "ping"}});
        p->host.expect("pong");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long after = residentKiB();
    const double heapAfter = heapKiB();
    std::printf("held seats: %d, each sent %d calls while away: %.2f KiB of heap per held seat "
                "(resident %ld KiB before, %ld KiB after)\n",
                o.held, o.missed, (heapAfter - heapBefore) / o.held, before, after);
    pairs.clear();
    server.stop();
    return 0;
}
