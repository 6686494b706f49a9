// What a node tells its operator: health and metrics, on the admin endpoint.

#include "MetricsText.h"
#include "Server.h"

#include <chrono>

namespace quarnix::rooms {

void Server::startAdmin() {
    // Taken before the early return below, so metricsText() has a start time even when no admin
    // port is configured. Seconds since the epoch, with the fraction kept.
    startTime_ = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (!config_.adminPort) return;
    // Both handlers hold this Server by raw pointer. admin_ is declared after directory_, context_
    // and registry_, so it is destroyed before the members they read.
    admin_ = std::make_unique<AdminServer>(
        config_.adminAddress, *config_.adminPort,
        AdminServer::Handlers{[this] { return metricsText(); }, [this] { return health(); }});
    admin_->start();
}

Health Server::health() const {
    if (!accepting_) return {false, "not accepting connections"};
    std::string why;
    if (!directory_->ready(&why)) return {false, why};
    return {true, {}};
}

std::string Server::metricsText() const {
    NodeSnapshot s;
    s.metrics = &context_.metrics;
    s.redis = directory_->redisStats();
    s.node = directory_->nodeName();
    s.version = QUARNIX_ROOMS_VERSION;
    // Relaxed loads are enough because each counter is reported by itself; the snapshot is not one
    // consistent instant across them.
    s.admitted = registry_.admitted.load(std::memory_order_relaxed);
    s.rooms = directory_->roomCount();
    s.refusedForDescriptors = refusedForFds_.load(std::memory_order_relaxed);
    s.resumed = context_.resume.resumed.load(std::memory_order_relaxed);
    s.resumesRefused = context_.resume.refused.load(std::memory_order_relaxed);
    s.seatsExpired = context_.resume.expired.load(std::memory_order_relaxed);
    s.ready = health().ready;
    s.startTime = startTime_;
    return renderMetrics(s);
}

} // namespace quarnix::rooms
