#pragma once

// What an operator scrapes from a node: counters of traffic, limits and errors. They are bumped on
// the relay path, so each network thread adds to a shard of its own (its own cache line, never
// written by another thread) and a scrape sums the shards. Threads that are not network threads
// (the Redis renewer, tests) share one extra shard; every add is a relaxed atomic, so that is safe.

#include "Protocol.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quarnix::rooms {

enum class Count : std::size_t {
    ConnectionsOpened, // every accepted socket, admitted or not
    ConnectionsClosed,
    PlayersEntered, // seats taken in rooms of this node
    PlayersLeft,
    MessagesIn, // WebSocket messages, and their payload bytes
    BytesIn,
    MessagesOut,
    BytesOut,
    Writes, // socket writes that carried them: MessagesOut / Writes frames per write
    RelayedCalls,
    kCount
};

// Each is a place where the server said no to a client because of one of its settings.
enum class Limit : std::size_t {
    MaxConnections,   // HTTP 503
    HandshakeTimeout, // upgrade not finished in time
    HelloTimeout,
    MaxFrame,     // a message larger than --max-frame (1009)
    MessageRate,  // a message dropped for the rate
    MessageFlood, // a client cut for ignoring rate_limited
    SendQueue,    // a slow reader cut
    kCount
};

std::string_view limitName(Limit limit);

// ErrorCode values are small and dense; room for codes added later without touching this file.
inline constexpr std::size_t kErrorSlots = 48;

class Metrics {
  public:
    explicit Metrics(std::size_t networkThreads);

    // Network thread `index` (from 0) adds to its own shard from now on.
    void bindThisThread(std::size_t index);

    void add(Count c, std::uint64_t n = 1) { slot(static_cast<std::size_t>(c)).fetch_add(n, kRelaxed); }
    void hit(Limit l) { slot(kLimitBase + static_cast<std::size_t>(l)).fetch_add(1, kRelaxed); }
    void error(ErrorCode code) {
        const auto i = static_cast<std::size_t>(code);
        if (i < kErrorSlots) slot(kErrorBase + i).fetch_add(1, kRelaxed);
    }

    std::uint64_t total(Count c) const { return sum(static_cast<std::size_t>(c)); }
    std::uint64_t total(Limit l) const { return sum(kLimitBase + static_cast<std::size_t>(l)); }
    std::uint64_t total(ErrorCode code) const { return sum(kErrorBase + static_cast<std::size_t>(code)); }

  private:
    static constexpr auto kRelaxed = std::memory_order_relaxed;
    static constexpr std::size_t kLimitBase = static_cast<std::size_t>(Count::kCount);
    static constexpr std::size_t kErrorBase = kLimitBase + static_cast<std::size_t>(Limit::kCount);
    static constexpr std::size_t kSlots = kErrorBase + kErrorSlots;

    struct alignas(64) Shard {
        std::array<std::atomic<std::uint64_t>, kSlots> values{};
    };

    std::atomic<std::uint64_t>& slot(std::size_t i);
    std::uint64_t sum(std::size_t i) const;

    std::size_t shardCount_;
    std::unique_ptr<Shard[]> shards_; // [0]: threads that are not network threads
};

// Latencies in fixed buckets, cheap to record from any thread.
class LatencyHistogram {
  public:
    // Upper bounds in seconds; a Prometheus histogram adds +Inf.
    static constexpr std::array<double, 12> kBounds = {0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                       0.01,   0.025,   0.05,   0.1,   0.25,   1.0};

    void observe(std::chrono::nanoseconds d);

    struct Snapshot {
        std::array<std::uint64_t, kBounds.size() + 1> cumulative{}; // the last one is +Inf = count
        double sumSeconds = 0;
    };
    Snapshot snapshot() const;

  private:
    std::array<std::atomic<std::uint64_t>, kBounds.size() + 1> buckets_{};
    std::atomic<std::uint64_t> sumNanos_{0};
};

// What the Redis link tells the scrape.
struct RedisStats {
    std::atomic<std::uint64_t> roundTrips{0};
    std::atomic<std::uint64_t> failures{0}; // commands that got no answer or an error
    LatencyHistogram latency;
};

} // namespace quarnix::rooms
