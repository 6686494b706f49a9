/*
 * Spreads counters over per-thread shards and adds them up only when a total is asked for. A
 * network thread calls bindThisThread first; from then on slot() finds its shard through a
 * thread-local record. Totals read while threads are counting are not a picture of one instant.
 */
#include "Metrics.h"

#include <algorithm>

namespace quarnix::rooms {

namespace {

struct ThreadShard {
    const void* owner = nullptr;
    std::size_t index = 0;
};
// A network thread serves one server; several servers in one process (tests, benchmarks) each
// recognise their own threads by owner.
thread_local ThreadShard currentShard;

} // namespace

std::string_view limitName(Limit limit) {
    switch (limit) {
    case Limit::MaxConnections:
        return "max_connections";
    case Limit::HandshakeTimeout:
        return "handshake_timeout";
    case Limit::HelloTimeout:
        return "hello_timeout";
    case Limit::MaxFrame:
        return "max_frame";
    case Limit::MessageRate:
        return "message_rate";
    case Limit::MessageFlood:
        return "message_flood";
    case Limit::SendQueue:
        return "max_send_queue";
    case Limit::kCount:
        break;
    }
    return "unknown";
}

Metrics::Metrics(std::size_t networkThreads)
    : shardCount_(networkThreads + 1), shards_(std::make_unique<Shard[]>(shardCount_)) {}

void Metrics::bindThisThread(std::size_t index) {
    // Shard 0 is reserved, so index 0 maps to shard 1. With 4 threads there are 5 shards, and an
    // index above 3 is clamped to shard 4 instead of running off the array.
    currentShard = {this, std::min(index + 1, shardCount_ - 1)};
}

std::atomic<std::uint64_t>& Metrics::slot(std::size_t i) {
    // A thread bound to another Metrics object also lands in shard 0, since its index belongs to
    // that object's array.
    const std::size_t shard = currentShard.owner == this ? currentShard.index : 0;
    return shards_[shard].values[i];
}

std::uint64_t Metrics::sum(std::size_t i) const {
    std::uint64_t total = 0;
    for (std::size_t s = 0; s < shardCount_; ++s) total += shards_[s].values[i].load(kRelaxed);
    return total;
}

void LatencyHistogram::observe(std::chrono::nanoseconds d) {
    const double seconds = std::chrono::duration<double>(d).count();
    // Picks the first bound not below the value, so bounds are inclusive: 300 µs goes to index 2
    // (0.0005), and 2 s passes every bound to index 12, the +Inf bucket.
    const auto bucket =
        static_cast<std::size_t>(std::lower_bound(kBounds.begin(), kBounds.end(), seconds) - kBounds.begin());
    buckets_[bucket].fetch_add(1, std::memory_order_relaxed);
    // A negative duration adds 0; cast directly to unsigned, it would become a huge number.
    sumNanos_.fetch_add(static_cast<std::uint64_t>(std::max<std::int64_t>(0, d.count())),
                        std::memory_order_relaxed);
}

LatencyHistogram::Snapshot LatencyHistogram::snapshot() const {
    Snapshot s;
    std::uint64_t running = 0;
    // Buckets are stored separately and accumulated here: counts 2, 0, 3 become 2, 2, 5.
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        running += buckets_[i].load(std::memory_order_relaxed);
        s.cumulative[i] = running;
    }
    s.sumSeconds = static_cast<double>(sumNanos_.load(std::memory_order_relaxed)) * 1e-9;
    return s;
}

} // namespace quarnix::rooms
