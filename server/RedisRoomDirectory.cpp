#include "RedisRoomDirectory.h"

#include "Log.h"

#include <hiredis/hiredis.h>
#include <nlohmann/json.hpp>

#include <cstdio>

namespace quarnix::rooms {

namespace {

using nlohmann::json;

std::string roomKey(const std::string& version, const std::string& name) {
    return version + '\n' + name;
}

std::string lobbyKey(const std::string& version, const LobbyRef& lobby) {
    return version + (lobby.kind == LobbyKind::Sql ? "\nsql\n" : "\ndefault\n") + lobby.name;
}

std::string encodeShown(const Properties& props) {
    json o = json::object();
    for (const auto& [k, v] : props) o[k] = std::visit([](const auto& x) { return json(x); }, v);
    return o.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Written by our own nodes only, but read defensively: a bad entry matches nothing rather than throw.
Properties decodeShown(std::string_view text) {
    Properties out;
    json o = json::parse(text, nullptr, false);
    if (!o.is_object()) return out;
    for (const auto& [k, v] : o.items()) {
        if (v.is_boolean()) {
            out.emplace(k, v.get<bool>());
        } else if (v.is_number_integer()) {
            out.emplace(k, v.get<std::int32_t>());
        } else if (v.is_string()) {
            out.emplace(k, v.get<std::string>());
        }
    }
    return out;
}

std::string newNodeId() {
    std::random_device random;
    char buf[40];
    std::snprintf(buf, sizeof buf, "n%08x%08x%08x", random(), random(), random());
    return buf;
}

std::string str(const redisReply* r) {
    return r && r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : std::string();
}

// Helpers every script starts with. Keys are built inside the scripts from the prefix, so one Redis
// (or one Cluster slot, were the prefix a hash tag) holds the whole directory.
constexpr const char* kPrelude = R"lua(
local P = ARGV[1]
local function drop(rk, node)
  local key = P .. 'room:' .. rk
  local lobby = redis.call('HGET', key, 'lobby')
  if lobby then redis.call('ZREM', P .. 'lobby:' .. lobby, rk) end
  redis.call('DEL', key)
  if node then redis.call('SREM', P .. 'noderooms:' .. node, rk) end
end
local function refresh(rk)
  local h = redis.call('HMGET', P .. 'room:' .. rk, 'lobby', 'seq', 'max', 'seats', 'open', 'visible')
  if not h[1] then return end
  if h[5] == '1' and h[6] == '1' and tonumber(h[4]) < tonumber(h[3]) then
    redis.call('ZADD', P .. 'lobby:' .. h[1], h[2], rk)
  else
    redis.call('ZREM', P .. 'lobby:' .. h[1], rk)
  end
end
local function alive(node) return redis.call('EXISTS', P .. 'node:' .. node) == 1 end
)lua";

// ARGV: prefix, node, room key, join|create|either, address, ttl ms, lobby, max, open, visible, shown.
constexpr const char* kSeat = R"lua(
local me, rk, mode = ARGV[2], ARGV[3], ARGV[4]
local key = P .. 'room:' .. rk
local node = redis.call('HGET', key, 'node')
if node and not alive(node) then drop(rk, node); node = false end
if node then
  if mode == 'create' then return {'taken'} end
  if node ~= me then return {'redirect', redis.call('GET', P .. 'node:' .. node)} end
  local h = redis.call('HMGET', key, 'open', 'seats', 'max')
  if h[1] ~= '1' then return {'closed'} end
  if tonumber(h[2]) >= tonumber(h[3]) then return {'full'} end
  redis.call('HINCRBY', key, 'seats', 1)
  refresh(rk)
  return {'ok'}
end
if mode == 'join' then return {'notfound'} end
local lost = '0'
if not alive(me) then
  -- Registered again at once, or the room would be dead on arrival; the node's other rooms
  -- are listed again by its renewal.
  redis.call('SET', P .. 'node:' .. me, ARGV[5], 'PX', ARGV[6])
  redis.call('SADD', P .. 'nodes', me)
  lost = '1'
end
local seq = redis.call('INCR', P .. 'seq')
redis.call('HSET', key, 'node', me, 'lobby', ARGV[7], 'seq', seq, 'max', ARGV[8], 'seats', 1,
           'open', ARGV[9], 'visible', ARGV[10], 'shown', ARGV[11])
redis.call('SADD', P .. 'noderooms:' .. me, rk)
refresh(rk)
return {'created', lost}
)lua";

// ARGV: prefix, lobby, depth, expected max players (0: any). Returns room key, node, address, shown
// for each live joinable room, oldest first.
constexpr const char* kSearch = R"lua(
local lobby = P .. 'lobby:' .. ARGV[2]
local want = tonumber(ARGV[4])
local out, addr = {}, {}
for _, rk in ipairs(redis.call('ZRANGE', lobby, 0, tonumber(ARGV[3]) - 1)) do
  local h = redis.call('HMGET', P .. 'room:' .. rk, 'node', 'max', 'shown')
  if not h[1] then
    redis.call('ZREM', lobby, rk)
  else
    if addr[h[1]] == nil then addr[h[1]] = redis.call('GET', P .. 'node:' .. h[1]) end
    if not addr[h[1]] then
      drop(rk, h[1])
    elseif want == 0 or tonumber(h[2]) == want then
      out[#out + 1] = rk; out[#out + 1] = h[1]; out[#out + 1] = addr[h[1]]; out[#out + 1] = h[3]
    end
  end
end
return out
)lua";

// ARGV: prefix, node, room key. Seats left, or -1 when the room is not this node's (any more).
constexpr const char* kRelease = R"lua(
local key = P .. 'room:' .. ARGV[3]
if redis.call('HGET', key, 'node') ~= ARGV[2] then return -1 end
local seats = redis.call('HINCRBY', key, 'seats', -1)
if seats <= 0 then drop(ARGV[3], ARGV[2]); return 0 end
refresh(ARGV[3])
return seats
)lua";

// ARGV: prefix, node, room key, open, visible, shown.
constexpr const char* kPublish = R"lua(
local key = P .. 'room:' .. ARGV[3]
if redis.call('HGET', key, 'node') ~= ARGV[2] then return 0 end
redis.call('HSET', key, 'open', ARGV[4], 'visible', ARGV[5], 'shown', ARGV[6])
refresh(ARGV[3])
return 1
)lua";

// ARGV: prefix, node, address, ttl ms, renew|leave. Renews (or ends) this node's registration and
// removes the rooms of every node whose registration ran out. Returns whether this node was still
// registered, and the rooms removed.
constexpr const char* kRenew = R"lua(
local me = ARGV[2]
local was = redis.call('EXISTS', P .. 'node:' .. me)
if ARGV[5] == 'leave' then
  redis.call('DEL', P .. 'node:' .. me)
else
  redis.call('SET', P .. 'node:' .. me, ARGV[3], 'PX', ARGV[4])
  redis.call('SADD', P .. 'nodes', me)
end
local swept = 0
for _, node in ipairs(redis.call('SMEMBERS', P .. 'nodes')) do
  if not alive(node) then
    for _, rk in ipairs(redis.call('SMEMBERS', P .. 'noderooms:' .. node)) do
      drop(rk, nil)
      swept = swept + 1
    end
    redis.call('DEL', P .. 'noderooms:' .. node)
    redis.call('SREM', P .. 'nodes', node)
  end
end
return {was, swept}
)lua";

// ARGV: prefix, node, room key, lobby, max, seats, open, visible, shown. Lists a live room of this
// node again after Redis lost it (a restart without persistence, or this node was taken for dead).
constexpr const char* kRestore = R"lua(
local me, rk = ARGV[2], ARGV[3]
local key = P .. 'room:' .. rk
if redis.call('EXISTS', key) == 1 then return 0 end
local seq = redis.call('INCR', P .. 'seq')
redis.call('HSET', key, 'node', me, 'lobby', ARGV[4], 'seq', seq, 'max', ARGV[5], 'seats', ARGV[6],
           'open', ARGV[7], 'visible', ARGV[8], 'shown', ARGV[9])
redis.call('SADD', P .. 'noderooms:' .. me, rk)
refresh(rk)
return 1
)lua";

const char* modeName(int mode) {
    static const char* names[] = {"join", "create", "either"};
    return names[mode];
}

} // namespace

RedisRoomDirectory::RedisRoomDirectory(RedisDirectoryOptions options, std::size_t maxRooms,
                                       std::size_t maxBuffered, std::size_t maxProps)
    : options_(std::move(options)), maxRooms_(maxRooms), maxBuffered_(maxBuffered), maxProps_(maxProps),
      nodeId_(newNodeId()), link_(options_.url, options_.timeout), names_(std::random_device{}()) {
    seatScript_ = link_.addScript(std::string(kPrelude) + kSeat);
    searchScript_ = link_.addScript(std::string(kPrelude) + kSearch);
    releaseScript_ = link_.addScript(std::string(kPrelude) + kRelease);
    publishScript_ = link_.addScript(std::string(kPrelude) + kPublish);
    renewScript_ = link_.addScript(std::string(kPrelude) + kRenew);
    restoreScript_ = link_.addScript(std::string(kPrelude) + kRestore);
    log(LogLevel::Info, "room directory in Redis at " + options_.url.redacted());
    if (renew()) log(LogLevel::Info, "registered as node " + nodeId_ + " at " + options_.publicAddress);
    renewer_ = std::thread([this] { renewLoop(); });
}

RedisRoomDirectory::~RedisRoomDirectory() {
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    renewer_.join();
    // A clean stop takes this node's rooms out at once instead of after the time to live.
    link_.eval(renewScript_, {options_.prefix, nodeId_, options_.publicAddress,
                              std::to_string(options_.nodeTtl.count()), "leave"});
}

bool RedisRoomDirectory::renew() {
    auto r = link_.eval(renewScript_, {options_.prefix, nodeId_, options_.publicAddress,
                                       std::to_string(options_.nodeTtl.count()), "renew"});
    if (!r || r->type != REDIS_REPLY_ARRAY || r->elements != 2) return false;
    if (r->element[1]->integer > 0)
        log(LogLevel::Info, "removed " + std::to_string(r->element[1]->integer) + " rooms of stopped nodes");
    const bool createdWhileLost = restorePending_.exchange(false);
    if ((r->element[0]->integer == 0 && registered_) || createdWhileLost) restore();
    registered_ = true;
    return true;
}

void RedisRoomDirectory::restore() {
    std::vector<std::pair<std::shared_ptr<Room>, int>> live;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, e] : rooms_) live.emplace_back(e.room, e.seats);
    }
    std::size_t listed = 0;
    for (const auto& [room, seats] : live) {
        if (seats <= 0) continue;
        Listing listing = room->listing(); // outside the directory's lock, as everywhere
        auto r = link_.eval(restoreScript_,
                            {options_.prefix, nodeId_, roomKey(room->version(), room->name()),
                             lobbyKey(room->version(), room->lobby()), std::to_string(room->maxPlayers()),
                             std::to_string(seats), listing.open ? "1" : "0", listing.visible ? "1" : "0",
                             encodeShown(listing.shown)});
        if (r && r->type == REDIS_REPLY_INTEGER) listed += static_cast<std::size_t>(r->integer);
    }
    log(LogLevel::Warn, "this node's registration had gone from Redis; listed its " + std::to_string(listed) +
                            " rooms again");
}

void RedisRoomDirectory::renewLoop() {
    std::unique_lock lock(stopMutex_);
    while (!stopSignal_.wait_for(lock, options_.renewEvery, [this] { return stopping_; })) {
        lock.unlock();
        renew();
        lock.lock();
    }
}

RoomDirectory::Result RedisRoomDirectory::seat(const std::string& version, const LobbyRef& lobby,
                                               const std::string& name, const RoomOptions* options,
                                               Mode mode) {
    const std::string rk = roomKey(version, name);
    std::shared_ptr<Room> mine;
    if (mode != Mode::Join) {
        // In the local map before Redis knows it, so that a join that Redis lets through finds it.
        std::lock_guard lock(mutex_);
        if (rooms_.count(rk)) {
            if (mode == Mode::Create) return ErrorCode::NameTaken;
        } else if (rooms_.size() >= maxRooms_) {
            if (mode == Mode::Create) return ErrorCode::TooManyRooms;
            mode = Mode::Join;
        } else {
            mine = std::make_shared<Room>(version, name, lobby, *options, maxBuffered_, maxProps_);
            rooms_[rk] = Entry{mine, 0};
        }
    }
    auto forget = [&] {
        if (!mine) return;
        std::lock_guard lock(mutex_);
        auto it = rooms_.find(rk);
        if (it != rooms_.end() && it->second.room == mine && it->second.seats == 0) rooms_.erase(it);
    };
    std::vector<std::string> args{options_.prefix, nodeId_, rk, modeName(static_cast<int>(mode))};
    if (mode != Mode::Join) {
        Listing listing = makeListing(options->open, options->visible, options->props, options->lobbyProps);
        args.insert(args.end(),
                    {options_.publicAddress, std::to_string(options_.nodeTtl.count()),
                     lobbyKey(version, lobby), std::to_string(options->maxPlayers), options->open ? "1" : "0",
                     options->visible ? "1" : "0", encodeShown(listing.shown)});
    }
    auto reply = link_.eval(seatScript_, args);
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements == 0) {
        forget();
        return ErrorCode::Unavailable;
    }
    const std::string status = str(reply->element[0]);
    if (status == "created" && reply->elements > 1 && str(reply->element[1]) == "1")
        restorePending_.store(true);
    if (status == "ok" || status == "created") {
        std::unique_lock lock(mutex_);
        auto it = rooms_.find(rk);
        if (it == rooms_.end()) {
            // Our last player left between Redis's answer and this: give the seat back.
            lock.unlock();
            link_.eval(releaseScript_, {options_.prefix, nodeId_, rk});
            return ErrorCode::RoomNotFound;
        }
        ++it->second.seats;
        return Ticket{it->second.room, status == "created" && it->second.room == mine, {}, {}};
    }
    forget();
    if (status == "redirect") return Ticket{nullptr, false, str(reply->element[1]), name};
    if (status == "taken") return ErrorCode::NameTaken;
    if (status == "full") return ErrorCode::RoomFull;
    if (status == "closed") return ErrorCode::RoomClosed;
    return ErrorCode::RoomNotFound;
}

RoomDirectory::Result RedisRoomDirectory::joinRandom(const std::string& version, const LobbyRef& lobby,
                                                     const Filter& filter, int expectedMaxPlayers,
                                                     const RoomOptions* createIfNone) {
    auto reply =
        link_.eval(searchScript_, {options_.prefix, lobbyKey(version, lobby),
                                   std::to_string(options_.searchDepth), std::to_string(expectedMaxPlayers)});
    if (!reply || reply->type != REDIS_REPLY_ARRAY) return ErrorCode::Unavailable;
    for (std::size_t i = 0; i + 3 < reply->elements; i += 4) {
        if (!filter.matches(decodeShown(str(reply->element[i + 3])))) continue;
        std::string rk = str(reply->element[i]);
        if (rk.size() <= version.size()) continue;
        std::string name = rk.substr(version.size() + 1);
        if (str(reply->element[i + 1]) != nodeId_)
            return Ticket{nullptr, false, str(reply->element[i + 2]), name};
        auto result = seat(version, lobby, name, nullptr, Mode::Join);
        if (auto* error = std::get_if<ErrorCode>(&result);
            error && (*error == ErrorCode::RoomFull || *error == ErrorCode::RoomClosed ||
                      *error == ErrorCode::RoomNotFound))
            continue; // taken in the meantime: the next candidate
        return result;
    }
    if (createIfNone) return create(version, lobby, *createIfNone);
    return ErrorCode::NoMatch;
}

RoomDirectory::Result RedisRoomDirectory::create(const std::string& version, const LobbyRef& lobby,
                                                 const RoomOptions& options) {
    if (options.name) return seat(version, lobby, *options.name, &options, Mode::Create);
    // Random rather than counted, so that nobody can guess an unnamed room's name to join it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        char buf[20];
        {
            std::lock_guard lock(mutex_);
            std::snprintf(buf, sizeof buf, "#%016llx", static_cast<unsigned long long>(names_()));
        }
        auto result = seat(version, lobby, buf, &options, Mode::Create);
        if (auto* error = std::get_if<ErrorCode>(&result); error && *error == ErrorCode::NameTaken) continue;
        return result;
    }
    return ErrorCode::Unavailable;
}

RoomDirectory::Result RedisRoomDirectory::join(const std::string& version, const std::string& name) {
    return seat(version, LobbyRef{}, name, nullptr, Mode::Join);
}

RoomDirectory::Result RedisRoomDirectory::joinOrCreate(const std::string& version, const LobbyRef& lobby,
                                                       const RoomOptions& options) {
    return seat(version, lobby, *options.name, &options, Mode::Either);
}

void RedisRoomDirectory::release(const Room& room) {
    std::shared_ptr<Room> last; // destroyed after the lock is released
    const std::string rk = roomKey(room.version(), room.name());
    {
        std::lock_guard lock(mutex_);
        auto it = rooms_.find(rk);
        if (it == rooms_.end() || it->second.room.get() != &room) return;
        if (--it->second.seats <= 0) {
            last = std::move(it->second.room);
            rooms_.erase(it);
        }
    }
    // Best effort: should Redis be away, the node's next restart or a sweep of it clears the entry.
    link_.eval(releaseScript_, {options_.prefix, nodeId_, rk});
}

void RedisRoomDirectory::publish(const Room& room, const Listing& listing) {
    const std::string rk = roomKey(room.version(), room.name());
    {
        std::lock_guard lock(mutex_);
        auto it = rooms_.find(rk);
        if (it == rooms_.end() || it->second.room.get() != &room) return;
    }
    link_.eval(publishScript_, {options_.prefix, nodeId_, rk, listing.open ? "1" : "0",
                                listing.visible ? "1" : "0", encodeShown(listing.shown)});
}

std::size_t RedisRoomDirectory::roomCount() const {
    std::lock_guard lock(mutex_);
    return rooms_.size();
}

} // namespace quarnix::rooms
