// What the kernel alone costs a relay on this machine: the least CPU a relayed call can take when
// the relay does nothing but the system calls every relay needs, on loopback, under the same kind
// of load as the rooms-peer generator's (open-loop senders, a burst every millisecond).
//
//   loopback_floor relay [--port P] [--threads T] [--lifetime S]
//   loopback_floor load --relay-pid PID [--port P] [--clients N] [--rate CALLS_PER_SECOND]
//                       [--workers W] [--seconds S] [--warmup S] [--frame BYTES] [--spin 1]
//
// The relay accepts connections in pairs (the 2k-th and the 2k+1-th accepted are partners) and
// keeps both partners on one thread, each thread with its own edge-triggered epoll: per readable
// socket it reads once (until a short read) and writes what it read to the partner with one
// non-blocking send. No framing, no parsing, no cross-thread hand-off, no timers: the relay's CPU
// per call here is the floor a real server's sits above. The load side sends fixed-size frames
// from W threads, each at its share of the rate in a burst every millisecond, reads what comes
// back, and reads the relay's CPU time from /proc/PID/stat over the measured seconds. With
// --spin 1 its threads never sleep (they poll epoll without a timeout), so that no frame the relay
// sends has to wake a sleeping receiver: the relay's cost without the wake-ups.
// Loopback only; the load stops by itself after warmup + seconds, and the relay when its clients have gone
// (or after --lifetime seconds, 300 by default).

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::string mode;
    int port = 8660;
    int threads = 2;
    int clients = 2000;
    int rate = 30000;
    int workers = 4;
    double seconds = 8;
    double warmup = 2;
    int frame = 100;
    int relayPid = 0;
    double lifetime = 300;
    bool spin = false;
};

Options parse(int argc, char** argv) {
    Options o;
    if (argc > 1) o.mode = argv[1];
    const std::map<std::string, int*> counts = {{"--port", &o.port},         {"--threads", &o.threads},
                                                {"--clients", &o.clients},   {"--rate", &o.rate},
                                                {"--workers", &o.workers},   {"--frame", &o.frame},
                                                {"--relay-pid", &o.relayPid}};
    const std::map<std::string, double*> seconds = {
        {"--seconds", &o.seconds}, {"--warmup", &o.warmup}, {"--lifetime", &o.lifetime}};
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (auto c = counts.find(key); c != counts.end())
            *c->second = std::atoi(value);
        else if (auto t = seconds.find(key); t != seconds.end())
            *t->second = std::atof(value);
        else if (key == "--spin")
            o.spin = std::atoi(value) != 0;
        else
            std::fprintf(stderr, "ignoring unknown option %s\n", key.c_str());
    }
    return o;
}

sockaddr_in loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

void noDelay(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// ---- relay ----------------------------------------------------------------------------------------

int relay(const Options& o) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    const sockaddr_in a = loopback(o.port);
    if (bind(listener, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || listen(listener, 4096) != 0) {
        std::perror("relay: bind/listen");
        return 1;
    }
    std::vector<int> epolls(o.threads);
    for (auto& e : epolls) e = epoll_create1(EPOLL_CLOEXEC);
    // partner[fd]: written before the fd is added to its epoll, read only by that epoll's thread.
    std::vector<int> partner(1 << 20, -1);
    std::atomic<int> open{0};
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < o.threads; ++t) {
        threads.emplace_back([&, ep = epolls[t]] {
            std::vector<char> buffer(64 * 1024);
            epoll_event events[256];
            while (!done.load(std::memory_order_relaxed)) {
                const int n = epoll_wait(ep, events, 256, 200);
                for (int i = 0; i < n; ++i) {
                    const int fd = events[i].data.fd;
                    const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
                    if (got == 0 || (got < 0 && errno != EAGAIN)) {
                        close(fd);
                        open.fetch_sub(1);
                        continue;
                    }
                    if (got > 0 && partner[fd] >= 0)
                        send(partner[fd], buffer.data(), static_cast<size_t>(got),
                             MSG_DONTWAIT | MSG_NOSIGNAL);
                }
            }
        });
    }
    // Stops when every client has gone, or after --lifetime seconds whatever happens.
    const auto giveUp =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.lifetime));
    int accepted = 0, waiting = -1;
    bool any = false;
    while (Clock::now() < giveUp && !(any && open.load() == 0)) {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;
        noDelay(fd);
        any = true;
        open.fetch_add(1);
        if (waiting < 0) {
            waiting = fd;
            continue;
        }
        partner[fd] = waiting;
        partner[waiting] = fd;
        const int ep = epolls[(accepted++) % o.threads];
        for (int s : {waiting, fd}) {
            epoll_event ev{};
            ev.events = EPOLLIN | EPOLLET;
            ev.data.fd = s;
            epoll_ctl(ep, EPOLL_CTL_ADD, s, &ev);
        }
        waiting = -1;
    }
    done = true;
    for (auto& t : threads) t.join();
    return 0;
}

// ---- load -----------------------------------------------------------------------------------------

double cpuSeconds(int pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::istringstream in(s.substr(s.rfind(')') + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::atof(field.c_str());
        if (i == 15) stime = std::atof(field.c_str());
    }
    return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int load(const Options& o) {
    if (o.relayPid <= 0) {
        std::fprintf(stderr, "load: --relay-pid is required\n");
        return 1;
    }
    // Connected in accept order, so partners are neighbours; each worker takes every W-th pair,
    // so that a frame one worker sends usually wakes another, as with the real generator.
    std::vector<int> fds;
    const sockaddr_in a = loopback(o.port);
    for (int i = 0; i < o.clients; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            std::perror("load: connect");
            return 1;
        }
        noDelay(fd);
        fds.push_back(fd);
    }
    for (int fd : fds) {
        int flags = 1;
        ioctl(fd, FIONBIO, &flags);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const auto start = Clock::now() + std::chrono::milliseconds(100);
    const auto measureFrom =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.warmup));
    const auto stopAt =
        measureFrom + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    std::vector<long long> sent(o.workers), received(o.workers);
    std::vector<std::thread> workers;
    for (int w = 0; w < o.workers; ++w) {
        workers.emplace_back([&, w] {
            std::vector<int> mine;
            for (std::size_t i = static_cast<std::size_t>(w); i < fds.size();
                 i += static_cast<std::size_t>(o.workers))
                mine.push_back(fds[i]);
            const int ep = epoll_create1(EPOLL_CLOEXEC);
            for (int fd : mine) {
                epoll_event ev{};
                ev.events = EPOLLIN | EPOLLET;
                ev.data.fd = fd;
                epoll_ctl(ep, EPOLL_CTL_ADD, fd, &ev);
            }
            const std::string frame(static_cast<std::size_t>(o.frame), 'x');
            std::vector<char> buffer(64 * 1024);
            epoll_event events[256];
            const double share = static_cast<double>(o.rate) / o.workers;
            std::size_t next = 0;
            long long due = 0;
            for (auto now = Clock::now(); now < stopAt + std::chrono::milliseconds(500); now = Clock::now()) {
                if (now >= start && now < stopAt) {
                    const long long want =
                        static_cast<long long>(std::chrono::duration<double>(now - start).count() * share);
                    for (; due < want; ++due) {
                        send(mine[next], frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                        next = (next + 1) % mine.size();
                        if (now >= measureFrom) ++sent[w];
                    }
                }
                // Wait for replies until the next millisecond's tick.
                const int n = epoll_wait(ep, events, 256, o.spin ? 0 : 1);
                for (int i = 0; i < n; ++i) {
                    for (;;) {
                        const ssize_t got = recv(events[i].data.fd, buffer.data(), buffer.size(), 0);
                        if (got <= 0) break;
                        if (now >= measureFrom) received[w] += got;
                        if (static_cast<std::size_t>(got) < buffer.size()) break;
                    }
                }
            }
            close(ep);
        });
    }
    std::this_thread::sleep_until(measureFrom);
    const double cpu0 = cpuSeconds(o.relayPid);
    const auto t0 = Clock::now();
    std::this_thread::sleep_until(stopAt);
    const double cpu1 = cpuSeconds(o.relayPid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    for (auto& t : workers) t.join();
    for (int fd : fds) close(fd);
    long long s = 0, r = 0;
    for (int w = 0; w < o.workers; ++w) {
        s += sent[w];
        r += received[w];
    }
    const double calls = static_cast<double>(s) / wall;
    const double cpuPct = 100 * (cpu1 - cpu0) / wall;
    std::printf("{\"clients\":%d,\"rate\":%d,\"workers\":%d,\"frame\":%d,\"sent_per_s\":%.0f,"
                "\"received_frames_per_s\":%.0f,\"relay_cpu_pct\":%.1f,\"relay_us_per_call\":%.2f}\n",
                o.clients, o.rate, o.workers, o.frame, calls, static_cast<double>(r) / o.frame / wall, cpuPct,
                calls > 0 ? 1e6 * (cpu1 - cpu0) / (calls * wall) : 0.0);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    if (o.mode == "relay") return relay(o);
    if (o.mode == "load") return load(o);
    std::fprintf(stderr, "usage: loopback_floor relay|load [options] (see the top of loopback_floor.cpp)\n");
    return 2;
}
