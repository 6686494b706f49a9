#pragma once

// What one remote address may hold at once: connections, unfinished HTTP upgrades and rooms it
// created, and how fast it may look up room names that do not exist. One host must not be able to
// fill the server, nor guess its way into private rooms.

#include <boost/asio/ip/address.hpp>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace quarnix::rooms {

struct AddressLimitSettings {
    std::size_t connections = 100; // a school or a carrier's NAT puts many players behind one address
    std::size_t handshakes = 8;
    std::size_t rooms = 50;
    // Lookups of room names that find no room: a short burst for a mistyped name, then a slow
    // trickle, so that walking the name space of private rooms takes years.
    double nameMissesPerSecond = 2;
    double nameMissBurst = 5;
    double nameMissesPerHour = 60;
};

class AddressLimits {
  public:
    enum class Kind { Connection, Handshake, Room };

    // IPv4 by address; IPv6 by its /64, since one host usually has a whole /64 to pick from.
    static std::string keyOf(const boost::asio::ip::address& address);

    // Holds one unit of a kind for an address until released or destroyed. Empty when refused.
    class Lease {
      public:
        Lease() = default;
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { release(); }

        explicit operator bool() const { return owner_ != nullptr; }
        void release();

      private:
        friend class AddressLimits;
        Lease(AddressLimits* owner, std::string key, Kind kind)
            : owner_(owner), key_(std::move(key)), kind_(kind) {}
        AddressLimits* owner_ = nullptr;
        std::string key_;
        Kind kind_ = Kind::Connection;
    };

    explicit AddressLimits(AddressLimitSettings settings) : settings_(settings) {}

    Lease acquire(const std::string& key, Kind kind);

    // Whether the address may look up a name now; a lookup that finds nothing is then counted.
    bool mayLookUpName(const std::string& key, std::chrono::steady_clock::time_point now);
    void nameMissed(const std::string& key, std::chrono::steady_clock::time_point now);

    std::size_t trackedAddresses() const;

  private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point last{};
        void refill(double rate, double burst, std::chrono::steady_clock::time_point now);
    };
    struct Entry {
        std::size_t held[3] = {0, 0, 0};
        Bucket shortTerm, longTerm;
        bool bucketsStarted = false;
    };

    std::size_t limitOf(Kind kind) const;
    Entry& entry(const std::string& key, std::chrono::steady_clock::time_point now);
    void refill(Entry& e, std::chrono::steady_clock::time_point now) const;
    void forgetIfIdle(std::unordered_map<std::string, Entry>::iterator it,
                      std::chrono::steady_clock::time_point now);
    void give(const std::string& key, Kind kind);

    const AddressLimitSettings settings_;
    mutable std::mutex mutex_;
    std::size_t untilSweep_ = 4096;
    std::unordered_map<std::string, Entry> entries_;
};

} // namespace quarnix::rooms
