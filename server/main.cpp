// quarnix-rooms: the room server of the game's online play.

#include "Config.h"
#include "Log.h"
#include "Server.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>
#include <sys/resource.h>

extern char** environ;

namespace {

// Every connection is a descriptor: take all the process may have, as servers usually do.
rlim_t raiseDescriptorLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return 0;
    if (lim.rlim_cur < lim.rlim_max) {
        rlimit raised = lim;
        raised.rlim_cur = lim.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) lim = raised;
    }
    return lim.rlim_cur;
}

} // namespace

int main(int argc, char** argv) {
    using namespace quarnix::rooms;
    auto parsed = parseConfig(argc, argv, environ);
    if (parsed.help) {
        std::fputs(usage().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "quarnix-rooms: %s\n%s", parsed.error.c_str(), usage().c_str());
        return 2;
    }
    const Config& config = parsed.config;
    setLogLevel(config.logLevel);
    std::signal(SIGPIPE, SIG_IGN);

    rlim_t fds = raiseDescriptorLimit();
    if (fds != 0 && fds != RLIM_INFINITY && config.maxConnections + 64 > fds)
        log(LogLevel::Warn, "max-connections " + std::to_string(config.maxConnections) + " is above what " +
                                std::to_string(fds) +
                                " file descriptors allow; past that, new clients are refused at accept");

    // Before the server starts, so that a SIGTERM from the moment it listens is a clean stop.
    boost::asio::io_context signals;
    boost::asio::signal_set stopSignals(signals, SIGINT, SIGTERM);
    int received = 0;
    stopSignals.async_wait([&](const boost::system::error_code&, int signal) { received = signal; });

    try {
        Server server(config);
        server.start();
        // Tests and scripts read this line for the port when started with --port 0.
        std::printf("quarnix-rooms listening on %s:%u\n", config.address.c_str(), server.port());
        if (config.adminPort)
            std::printf("quarnix-rooms admin on %s:%u\n", config.adminAddress.c_str(), server.adminPort());
        std::fflush(stdout);
        log(LogLevel::Info, "listening on " + config.address + ":" + std::to_string(server.port()) +
                                " with " + std::to_string(config.threads) + " threads");
        signals.run();
        log(LogLevel::Info, std::string("stopping on ") + (received == SIGTERM ? "SIGTERM" : "SIGINT"));
        server.stop();
        log(LogLevel::Info, "stopped");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quarnix-rooms: %s\n", e.what());
        return 1;
    }
    return 0;
}
