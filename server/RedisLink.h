#pragma once

// Blocking hiredis connections, a few of them pooled so that the network threads do not queue behind
// one socket. The directory's calls are synchronous and each is a single script on loopback or a
// near network, so a round trip on the calling thread costs less than handing it to another thread.

#include "Metrics.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace quarnix::rooms {

struct RedisUrl {
    std::string host = "127.0.0.1";
    unsigned short port = 6379;
    std::string password; // never logged; see redacted()
    int database = 0;

    // redis://[:password@]host[:port][/db]; the password may come from the environment instead.
    static std::optional<RedisUrl> parse(std::string_view url, std::string* error);
    std::string redacted() const;
};

struct ReplyDeleter {
    void operator()(redisReply* r) const;
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

class RedisLink {
  public:
    RedisLink(RedisUrl url, std::chrono::milliseconds timeout);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // Adds a script; the returned index is what eval takes.
    std::size_t addScript(std::string source);

    // One EVALSHA (EVAL again only after the server lost its script cache). Null when Redis could not
    // be reached or answered with an error; the reason is logged once per outage.
    Reply eval(std::size_t script, const std::vector<std::string>& args);

    std::uint64_t roundTrips() const { return stats_.roundTrips.load(std::memory_order_relaxed); }
    const RedisStats& stats() const { return stats_; }
    // What went wrong last, as Redis or the socket said it (never with the password).
    std::string lastFailure() const;

  private:
    struct Script {
        std::string source;
        std::string sha;
    };
    redisContext* acquire(bool& pooled);
    void giveBack(redisContext* c, bool healthy);
    redisContext* connect();
    Reply timedCommand(redisContext* c, const std::vector<std::string>& argv);
    void noteFailure(const std::string& why);

    const RedisUrl url_;
    const std::chrono::milliseconds timeout_;
    std::vector<Script> scripts_;
    std::mutex mutex_;
    std::vector<redisContext*> idle_;
    RedisStats stats_;
    std::atomic<bool> down_{false};
    mutable std::mutex failureMutex_;
    std::string lastFailure_;
};

} // namespace quarnix::rooms
