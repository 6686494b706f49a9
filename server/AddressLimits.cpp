/*
 * Keeps, per address key, a count of what is held and two token buckets for failed name lookups,
 * all in one map under one mutex. acquire() raises a count and returns a Lease, which lowers it
 * again through give() when released or destroyed, so this object must outlive its leases.
 * mayLookUpName() only asks; nameMissed() takes the tokens. An entry is dropped once it holds
 * nothing and both buckets are full, since a new entry would be the same. The private helpers that
 * touch entries expect the mutex to be held, except give(), which locks it itself.
 */
#include "AddressLimits.h"

#include <algorithm>

namespace quarnix::rooms {

std::string AddressLimits::keyOf(const boost::asio::ip::address& address) {
    if (address.is_v4()) return address.to_string();
    auto v6 = address.to_v6();
    // A mapped address shares its key with the plain IPv4 one. Cut to a /64 instead, all mapped
    // addresses would fall under a single key.
    if (v6.is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
    auto bytes = v6.to_bytes();
    std::fill(bytes.begin() + 8, bytes.end(), 0);
    return boost::asio::ip::address_v6(bytes).to_string() + "/64";
}

AddressLimits::Lease::Lease(Lease&& other) noexcept
    : owner_(other.owner_), key_(std::move(other.key_)), kind_(other.kind_) {
    // The source must forget its owner, or the unit would be given back twice.
    other.owner_ = nullptr;
}

AddressLimits::Lease& AddressLimits::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        // The unit held so far goes back first, or its count would never fall.
        release();
        owner_ = other.owner_;
        key_ = std::move(other.key_);
        kind_ = other.kind_;
        other.owner_ = nullptr;
    }
    return *this;
}

void AddressLimits::Lease::release() {
    if (owner_) owner_->give(key_, kind_);
    owner_ = nullptr;
}

void AddressLimits::Bucket::refill(double rate, double burst, std::chrono::steady_clock::time_point now) {
    double elapsed = std::chrono::duration<double>(now - last).count();
    // At 2 tokens a second and a burst of 5, a bucket at 1 holds 4 after 1.5 seconds and stops at
    // 5. Time running backwards adds nothing.
    tokens = std::min(burst, tokens + std::max(0.0, elapsed) * rate);
    last = now;
}

std::size_t AddressLimits::limitOf(Kind kind) const {
    switch (kind) {
    case Kind::Connection:
        return settings_.connections;
    case Kind::Handshake:
        return settings_.handshakes;
    case Kind::Room:
        return settings_.rooms;
    }
    return 0;
}

void AddressLimits::refill(Entry& e, std::chrono::steady_clock::time_point now) const {
    // A new entry starts with full buckets.
    if (!e.bucketsStarted) {
        e.bucketsStarted = true;
        e.shortTerm = {settings_.nameMissBurst, now};
        e.longTerm = {settings_.nameMissesPerHour, now};
        return;
    }
    e.shortTerm.refill(settings_.nameMissesPerSecond, settings_.nameMissBurst, now);
    // At 60 misses an hour this is one token a minute.
    e.longTerm.refill(settings_.nameMissesPerHour / 3600.0, settings_.nameMissesPerHour, now);
}

AddressLimits::Entry& AddressLimits::entry(const std::string& key,
                                           std::chrono::steady_clock::time_point now) {
    Entry& e = entries_[key];
    refill(e, now);
    return e;
}

void AddressLimits::forgetIfIdle(std::unordered_map<std::string, Entry>::iterator it,
                                 std::chrono::steady_clock::time_point now) {
    Entry& e = it->second;
    if (e.held[0] || e.held[1] || e.held[2]) return;
    // Buckets refill only when touched, so they are brought up to date before being compared.
    refill(e, now);
    // An address that disconnects everything must not come back with its name lookups renewed.
    if (e.shortTerm.tokens < settings_.nameMissBurst || e.longTerm.tokens < settings_.nameMissesPerHour)
        return;
    entries_.erase(it);
}

AddressLimits::Lease AddressLimits::acquire(const std::string& key, Kind kind) {
    std::lock_guard lock(mutex_);
    if (--untilSweep_ == 0) {
        // Addresses that went quiet with their lookups spent are forgotten once those have refilled.
        untilSweep_ = 4096;
        auto now = std::chrono::steady_clock::now();
        // The iterator moves on before the call, which may erase the element it pointed to.
        for (auto it = entries_.begin(); it != entries_.end();) forgetIfIdle(it++, now);
    }
    Entry& e = entry(key, std::chrono::steady_clock::now());
    auto& held = e.held[static_cast<int>(kind)];
    if (held >= limitOf(kind)) {
        // Under a limit of zero, entry() may just have created this entry for nothing.
        forgetIfIdle(entries_.find(key), std::chrono::steady_clock::now());
        return {};
    }
    ++held;
    return Lease(this, key, kind);
}

void AddressLimits::give(const std::string& key, Kind kind) {
    std::lock_guard lock(mutex_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return;
    auto& held = it->second.held[static_cast<int>(kind)];
    if (held > 0) --held;
    forgetIfIdle(it, std::chrono::steady_clock::now());
}

bool AddressLimits::mayLookUpName(const std::string& key, std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(mutex_);
    Entry& e = entry(key, now);
    // Both buckets need a whole token. The answer is read before forgetIfIdle(), which may erase
    // the entry.
    bool may = e.shortTerm.tokens >= 1 && e.longTerm.tokens >= 1;
    forgetIfIdle(entries_.find(key), now);
    return may;
}

void AddressLimits::nameMissed(const std::string& key, std::chrono::steady_clock::time_point now) {
    std::lock_guard lock(mutex_);
    // If the entry was forgotten since the lookup was allowed, it is recreated full and then
    // charged, so the miss still counts.
    Entry& e = entry(key, now);
    e.shortTerm.tokens -= 1;
    e.longTerm.tokens -= 1;
}

std::size_t AddressLimits::trackedAddresses() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

} // namespace quarnix::rooms
