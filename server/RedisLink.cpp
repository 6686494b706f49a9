/*
 * Runs scripts on a Redis server over a pool of blocking hiredis connections. eval takes an idle
 * connection or opens one, sends the script by source or by digest, then hands the connection back
 * or frees it; a null result means a failure that noteFailure has already recorded. One eval at a
 * time uses a given connection. mutex_ guards the idle list and the script digests, failureMutex_
 * the last failure text, and neither is held while waiting for the network. Scripts are registered
 * with addScript, and the index it returns is what eval takes.
 */
#include "RedisLink.h"

#include "Log.h"

#include <cerrno>
#include <charconv>
#include <hiredis/hiredis.h>

namespace quarnix::rooms {

namespace {

// Bounds only the connections kept idle, not how many can be open at once.
constexpr std::size_t kMaxIdle = 16;

// 2500 ms becomes 2 s and 500000 µs.
timeval toTimeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

// Lengths go along with the pointers, so an argument may hold zero bytes. The reply is null when
// the connection failed, and the reason is then in c->err and c->errstr.
Reply command(redisContext* c, const std::vector<std::string>& argv) {
    std::vector<const char*> ptrs;
    std::vector<std::size_t> lens;
    for (const auto& a : argv) {
        ptrs.push_back(a.data());
        lens.push_back(a.size());
    }
    return Reply(static_cast<redisReply*>(
        redisCommandArgv(c, static_cast<int>(argv.size()), ptrs.data(), lens.data())));
}

// Has to be asked right after the failed command, while errno is still its own. A timeout does not
// count: the script may have run by then, and sending it again could run it twice.
bool closedByPeer(const redisContext* c) {
    return c->err == REDIS_ERR_EOF || (c->err == REDIS_ERR_IO && (errno == ECONNRESET || errno == EPIPE));
}

} // namespace

void ReplyDeleter::operator()(redisReply* r) const {
    freeReplyObject(r);
}

std::optional<RedisUrl> RedisUrl::parse(std::string_view url, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<RedisUrl> {
        if (error) *error = why;
        return std::nullopt;
    };
    constexpr std::string_view scheme = "redis://";
    if (url.substr(0, scheme.size()) != scheme) return fail("the Redis URL must start with redis://");
    url.remove_prefix(scheme.size());
    RedisUrl out;
    // The last @ ends the credentials and the first colon inside them starts the password, so a
    // password may itself contain @, : or /.
    if (auto at = url.rfind('@'); at != std::string_view::npos) {
        auto user = url.substr(0, at);
        // user:password, or :password; a user name alone (no ACL users here) is taken as the password.
        auto colon = user.find(':');
        out.password = std::string(colon == std::string_view::npos ? user : user.substr(colon + 1));
        url.remove_prefix(at + 1);
    }
    if (auto slash = url.find('/'); slash != std::string_view::npos) {
        auto db = url.substr(slash + 1);
        if (!db.empty()) {
            auto [end, ec] = std::from_chars(db.data(), db.data() + db.size(), out.database);
            // Comparing end with the end of the text refuses trailing characters, as in 2x.
            if (ec != std::errc() || end != db.data() + db.size() || out.database < 0)
                return fail("the Redis URL's database must be a number");
        }
        url = url.substr(0, slash);
    }
    if (auto colon = url.rfind(':'); colon != std::string_view::npos) {
        auto port = url.substr(colon + 1);
        unsigned p = 0;
        auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
        if (ec != std::errc() || end != port.data() + port.size() || p == 0 || p > 65535)
            return fail("the Redis URL's port must be 1-65535");
        out.port = static_cast<unsigned short>(p);
        url = url.substr(0, colon);
    }
    if (url.empty()) return fail("the Redis URL has no host");
    out.host = std::string(url);
    return out;
}

std::string RedisUrl::redacted() const {
    return "redis://" + std::string(password.empty() ? "" : ":***@") + host + ":" + std::to_string(port) +
           "/" + std::to_string(database);
}

RedisLink::RedisLink(RedisUrl url, std::chrono::milliseconds timeout)
    : url_(std::move(url)), timeout_(timeout) {}

// Frees idle connections only, so no eval may still be running with one of its own.
RedisLink::~RedisLink() {
    for (auto* c : idle_) redisFree(c);
}

// The list is changed without the lock, so scripts have to be added before another thread can be
// in eval.
std::size_t RedisLink::addScript(std::string source) {
    scripts_.push_back({std::move(source), {}});
    return scripts_.size() - 1;
}

// Failed commands are counted and timed too, so a timeout shows up in the latency. AUTH and SELECT
// in connect bypass this.
Reply RedisLink::timedCommand(redisContext* c, const std::vector<std::string>& argv) {
    stats_.roundTrips.fetch_add(1, std::memory_order_relaxed);
    const auto sent = std::chrono::steady_clock::now();
    Reply r = command(c, argv);
    stats_.latency.observe(std::chrono::steady_clock::now() - sent);
    return r;
}

// Success does not clear the text, so it can describe a failure that is already over.
std::string RedisLink::lastFailure() const {
    std::lock_guard lock(failureMutex_);
    return lastFailure_.empty() ? "no answer yet" : lastFailure_;
}

void RedisLink::noteFailure(const std::string& why) {
    stats_.failures.fetch_add(1, std::memory_order_relaxed);
    {
        std::lock_guard lock(failureMutex_);
        lastFailure_ = why;
    }
    // exchange returns the previous state, so only the first failure of an outage is logged; eval
    // resets the flag on its next success.
    if (!down_.exchange(true)) log(LogLevel::Warn, "Redis at " + url_.redacted() + " failed: " + why);
}

redisContext* RedisLink::connect() {
    redisContext* c = redisConnectWithTimeout(url_.host.c_str(), url_.port, toTimeval(timeout_));
    if (!c || c->err) {
        noteFailure(c ? c->errstr : "out of memory");
        if (c) redisFree(c);
        return nullptr;
    }
    // The timeout given above covers connecting only; this one covers each later read and write.
    redisSetTimeout(c, toTimeval(timeout_));
    auto check = [&](Reply r) {
        if (!r) {
            noteFailure(c->errstr);
            return false;
        }
        if (r->type == REDIS_REPLY_ERROR) {
            // The server's text, never the password that was sent.
            noteFailure(std::string(r->str, r->len));
            return false;
        }
        return true;
    };
    // AUTH comes first, since a server that requires a password refuses SELECT before it.
    if (!url_.password.empty() && !check(command(c, {"AUTH", url_.password}))) {
        redisFree(c);
        return nullptr;
    }
    // A new connection starts in database 0. The choice lasts as long as the connection, so pooled
    // ones need no second SELECT.
    if (url_.database != 0 && !check(command(c, {"SELECT", std::to_string(url_.database)}))) {
        redisFree(c);
        return nullptr;
    }
    return c;
}

redisContext* RedisLink::acquire(bool& pooled) {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto* c = idle_.back();
            idle_.pop_back();
            pooled = true;
            return c;
        }
    }
    // The lock is released by now, so a slow connect does not hold up other threads.
    pooled = false;
    return connect();
}

void RedisLink::giveBack(redisContext* c, bool healthy) {
    // hiredis cannot reuse a context once err is set, so such a connection is freed even if the
    // caller calls it healthy.
    if (healthy && !c->err) {
        std::lock_guard lock(mutex_);
        if (idle_.size() < kMaxIdle) {
            idle_.push_back(c);
            return;
        }
    }
    redisFree(c);
}

Reply RedisLink::eval(std::size_t script, const std::vector<std::string>& args) {
    bool pooled = false;
    redisContext* c = acquire(pooled);
    if (!c) return nullptr;
    Script& s = scripts_[script];
    std::string sha;
    {
        std::lock_guard lock(mutex_);
        sha = s.sha;
    }
    std::vector<std::string> argv;
    argv.reserve(args.size() + 3);
    // The source goes once; afterwards its digest, which Redis answered with.
    argv.push_back(sha.empty() ? "EVAL" : "EVALSHA");
    argv.push_back(sha.empty() ? s.source : sha);
    // The number of keys: the script finds all of args in ARGV and nothing in KEYS.
    argv.push_back("0");
    argv.insert(argv.end(), args.begin(), args.end());
    Reply r = timedCommand(c, argv);
    if (!r && pooled && closedByPeer(c)) {
        // An idle connection that the server closed (it restarted, or dropped idle clients): the
        // script never reached it, so a fresh connection may send it again.
        redisFree(c);
        c = connect();
        // connect has already noted the failure.
        if (!c) return nullptr;
        r = timedCommand(c, argv);
    }
    // Redis forgets its scripts on a restart or a flush. EVAL caches the source again under the
    // same digest, so the stored sha stays valid for later calls.
    if (r && r->type == REDIS_REPLY_ERROR && std::string_view(r->str, r->len).substr(0, 8) == "NOSCRIPT") {
        argv[0] = "EVAL";
        argv[1] = s.source;
        r = timedCommand(c, argv);
    }
    if (!r) {
        noteFailure(c->errstr);
        giveBack(c, false);
        return nullptr;
    }
    if (r->type == REDIS_REPLY_ERROR) {
        noteFailure(std::string(r->str, r->len));
        // An error reply leaves the connection usable, so it returns to the pool.
        giveBack(c, true);
        return nullptr;
    }
    if (sha.empty() && argv[0] == "EVAL") {
        // Learn the digest without a second round trip on the next call: SCRIPT LOAD once.
        Reply loaded = timedCommand(c, {"SCRIPT", "LOAD", s.source});
        // If loading fails, the script's own result still stands, and the next call sends the
        // source again.
        if (loaded && loaded->type == REDIS_REPLY_STRING) {
            std::lock_guard lock(mutex_);
            s.sha.assign(loaded->str, loaded->len);
        }
    }
    if (down_.exchange(false)) log(LogLevel::Info, "Redis at " + url_.redacted() + " is reachable again");
    giveBack(c, true);
    return r;
}

} // namespace quarnix::rooms
