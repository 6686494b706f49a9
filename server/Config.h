#pragma once

// Settings of quarnix-rooms: each has a command-line option and an environment variable
// (--max-rooms / QUARNIX_ROOMS_MAX_ROOMS); the option wins. docs/rooms-protocol.md lists them.

#include "AddressLimits.h"
#include "Log.h"
#include "Values.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quarnix::rooms {

struct Config {
    std::string address = "0.0.0.0";
    unsigned short port = 8650;
    unsigned threads = 0; // 0: one per CPU this process may run on
    LogLevel logLevel = LogLevel::Info;

    std::size_t maxConnections = 15000; // finished WebSocket upgrades; pending ones count per address
    AddressLimitSettings perAddress;
    std::size_t maxRooms = 10000;
    std::size_t maxFrame = 16 * 1024;
    double messageRate = 100;               // per connection and second, sustained
    double messageBurst = 200;              // messages a connection may send at once
    std::size_t maxSendQueue = 1024 * 1024; // bytes waiting for a slow reader before it is dropped
    std::size_t maxBuffered = 64;           // others-buffered calls kept per room

    std::chrono::milliseconds handshakeTimeout{10000};
    std::chrono::milliseconds helloTimeout{10000};
    std::chrono::milliseconds idleTimeout{30000}; // a ping after half of it, dropped after all of it

    // A dropped player who can resume keeps its seat this long, with at most this much kept for it.
    std::chrono::milliseconds resumeGrace{30000};
    std::size_t resumeFrames = 256;
    std::size_t resumeBytes = 256 * 1024;

    std::vector<std::string> versions;   // empty: every version, each meeting only its own
    std::vector<std::string> filterable; // property names a lobby filter may use

    MessageLimits limits;

    // Rooms across several nodes: the directory in Redis (empty: in this process only), and the
    // address clients on other nodes are sent to for this node's rooms.
    std::string redisUrl;
    std::string redisPassword; // only from QUARNIX_ROOMS_REDIS_PASSWORD, so that ps never shows it
    std::string publicAddress;

    // The operator's endpoint (/metrics, /healthz): off unless a port is given; loopback by default.
    std::string adminAddress = "127.0.0.1";
    std::optional<unsigned short> adminPort; // 0 picks a free one

    Config();
};

struct ConfigResult {
    Config config;
    std::string error; // not empty: the command line or environment was wrong
    bool help = false;
};

// env is consulted for QUARNIX_ROOMS_* variables; pass nullptr to ignore the environment.
ConfigResult parseConfig(int argc, const char* const* argv, char** env);

std::string usage();

} // namespace quarnix::rooms
