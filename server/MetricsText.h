#pragma once

// The Prometheus text exposition format (version 0.0.4) of one node's metrics.

#include "Metrics.h"

#include <cstdint>
#include <string>

namespace quarnix::rooms {

// Everything a scrape shows, read at the moment of the scrape.
struct NodeSnapshot {
    const Metrics* metrics = nullptr;
    const RedisStats* redis = nullptr; // null without Redis
    std::string node;                  // the node id in Redis, empty without
    std::string version;               // of quarnix-rooms
    std::uint64_t admitted = 0;        // connections counted against --max-connections
    std::uint64_t rooms = 0;
    std::uint64_t refusedForDescriptors = 0;
    // Dropped seats: taken back, refused a resume, or given up after the grace time.
    std::uint64_t resumed = 0, resumesRefused = 0, seatsExpired = 0;
    bool ready = false;
    double startTime = 0; // Unix seconds
};

std::string renderMetrics(const NodeSnapshot& s);

} // namespace quarnix::rooms
