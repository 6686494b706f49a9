#include "RedisRoomDirectory.h"

#include "KernelRandom.h"
#include "Log.h"

#include <hiredis/hiredis.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <climits>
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

std::string newNodeId() {
    std::random_device random;
    char buf[40];
    std::snprintf(buf, sizeof buf, "n%08x%08x%08x", random(), random(), random());
    return buf;
}

// The token of a seat held for a redirected searcher.
std::string newHoldToken() {
    std::uint64_t bits = 0;
    fillFromKernel(reinterpret_cast<unsigned char*>(&bits), sizeof bits);
    char buf[20];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(bits));
    return buf;
}

// When a room was made, by the node's clock: after Redis lost the directory, the older of two rooms of
// one name keeps it.
std::int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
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
local function nowMs()
  local t = redis.call('TIME')
  return tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
end
-- After Redis lost the directory, every node lists its rooms again at its next renewal. Until they
-- all had the time to, a name Redis does not know may still be a room's on another node: it is
-- neither found missing nor given to a new room.
local function startRelisting() redis.call('SET', P .. 'relisting', '1', 'PX', RELIST_MS, 'NX') end
local function relisting(me)
  if redis.call('EXISTS', P .. 'relisting') == 1 then return true end
  if alive(me) then return false end
  startRelisting()
  return true
end
-- A hold is a member of holds:<hosting node>: its 16-character token, then the room key.
local function heldRoom(member) return string.sub(member, 17) end
-- A new room of this node with its first seat taken. Returns '1' when the node had to register
-- again first (Redis lost it), or the room would be dead on arrival; its other rooms are then
-- listed again by its renewal.
local function create(rk, me, address, ttl, lobby, max, open, visible, shown)
  local lost = '0'
  if not alive(me) then
    startRelisting()
    redis.call('SET', P .. 'node:' .. me, address, 'PX', ttl)
    redis.call('SADD', P .. 'nodes', me)
    lost = '1'
  end
  local seq = redis.call('INCR', P .. 'seq')
  redis.call('HSET', P .. 'room:' .. rk, 'node', me, 'lobby', lobby, 'seq', seq, 'max', max, 'seats', 1,
             'open', open, 'visible', visible, 'shown', shown, 'born', nowMs())
  redis.call('SADD', P .. 'noderooms:' .. me, rk)
  refresh(rk)
  return lost
end
)lua";

// ARGV: prefix, node, room key, join|create|either, address, ttl ms, lobby, max, open, visible, shown,
// named (1: the client chose the name, 0: a random one).
constexpr const char* kSeat = R"lua(
local me, rk, mode = ARGV[2], ARGV[3], ARGV[4]
local named = mode == 'join' or ARGV[12] == '1'
local key = P .. 'room:' .. rk
local node = redis.call('HGET', key, 'node')
if node and not alive(node) then drop(rk, node); node = false end
if node then
  if mode == 'create' then return {'taken'} end
  if node ~= me then return {'redirect', redis.call('GET', P .. 'node:' .. node)} end
  local h = redis.call('HMGET', key, 'open', 'seats', 'max')
  if h[1] ~= '1' then return {'closed'} end
  if tonumber(h[2]) >= tonumber(h[3]) then
    -- Full with a seat held for a searcher, who came without showing the hold (a client from before
    -- holds): the held seat becomes theirs.
    local holds = P .. 'holds:' .. me
    for _, member in ipairs(redis.call('ZRANGE', holds, 0, 999)) do
      if heldRoom(member) == rk then
        redis.call('ZREM', holds, member)
        return {'ok'}
      end
    end
    return {'full'}
  end
  redis.call('HINCRBY', key, 'seats', 1)
  refresh(rk)
  return {'ok'}
end
if named and relisting(me) then return {'relisting'} end
if mode == 'join' then return {'notfound'} end
return {'created', create(rk, me, ARGV[5], ARGV[6], ARGV[7], ARGV[8], ARGV[9], ARGV[10], ARGV[11])}
)lua";

// ARGV: prefix, node, lobby, depth, expected max players (0: any), hold token, hold ms, the filter's
// step count, four values per step (see appendFilter), and, when a room is to be created if none
// matches: room key, address, ttl ms, max, open, visible, shown, named (1: the client chose it).
// Walks the lobby's live joinable rooms oldest first, at most depth of them, and takes a seat in the
// first that matches: {'ok', room key} when it is this node's; {'redirect', room key, address, token}
// when it is another node's, the seat held for the searcher under the token until the hold runs out;
// else {'created', room key, lost}, {'taken'} when the new name exists, or {'none'}. The filter is
// data, evaluated here as the node's Filter::matches does.
constexpr const char* kJoinRandom = R"lua(
local me, lobbyName, depth, want = ARGV[2], ARGV[3], tonumber(ARGV[4]), tonumber(ARGV[5])
local token, holdMs, n = ARGV[6], tonumber(ARGV[7]), tonumber(ARGV[8])
local lobby = P .. 'lobby:' .. lobbyName
local steps = {}
for s = 1, n do
  local b = 8 + (s - 1) * 4
  local op, a, t, v = ARGV[b + 1], ARGV[b + 2], ARGV[b + 3], ARGV[b + 4]
  if op == 'and' or op == 'or' then a = tonumber(a) elseif t == 'i' then v = tonumber(v) end
  steps[s] = {op, a, t, v}
end
-- Texts compare byte by byte, as on the node, and never by the collation of Redis's locale.
local function before(x, y)
  for i = 1, math.min(#x, #y) do
    local a, b = string.byte(x, i), string.byte(y, i)
    if a ~= b then return a < b end
  end
  return #x < #y
end
local function compare(v, op, lit)
  if op == '=' then return v == lit end
  if op == '<>' then return v ~= lit end
  local lt, gt
  if type(v) == 'number' then lt, gt = v < lit, v > lit else lt, gt = before(v, lit), before(lit, v) end
  if op == '<' then return lt end
  if op == '<=' then return not gt end
  if op == '>' then return gt end
  return not lt
end
local function matches(shown)
  if n == 0 then return true end
  -- A bad entry shows nothing, so it matches no comparison, as on the node.
  local ok, props = pcall(cjson.decode, shown or '')
  if not ok or type(props) ~= 'table' then props = {} end
  local stack, top = {}, 0
  for s = 1, n do
    local op, a, t, lit = steps[s][1], steps[s][2], steps[s][3], steps[s][4]
    if op == 'and' or op == 'or' then
      local r = op == 'and'
      for i = top - a + 1, top do
        if op == 'and' then r = r and stack[i] else r = r or stack[i] end
      end
      top = top - a + 1
      stack[top] = r
    else
      local v, r = props[a], false
      -- Only an integer meets an integer and a text a text; anything else, or nothing, is false.
      if (t == 'i' and type(v) == 'number') or (t == 's' and type(v) == 'string') then
        r = compare(v, op, lit)
      end
      top = top + 1
      stack[top] = r
    end
  end
  return stack[1] == true
end
local addr = {}
for _, rk in ipairs(redis.call('ZRANGE', lobby, 0, depth - 1)) do
  local key = P .. 'room:' .. rk
  local h = redis.call('HMGET', key, 'node', 'max', 'seats', 'open', 'visible', 'shown')
  if not h[1] then
    redis.call('ZREM', lobby, rk)
  else
    if addr[h[1]] == nil then addr[h[1]] = redis.call('GET', P .. 'node:' .. h[1]) end
    if not addr[h[1]] then
      drop(rk, h[1])
    elseif (want == 0 or tonumber(h[2]) == want) and h[4] == '1' and h[5] == '1'
        and (tonumber(h[3]) or 0) < (tonumber(h[2]) or 0) and matches(h[6]) then
      redis.call('HINCRBY', key, 'seats', 1)
      refresh(rk)
      if h[1] == me then return {'ok', rk} end
      -- Taken here for the searcher on their way there, so that their join costs that node nothing.
      redis.call('ZADD', P .. 'holds:' .. h[1], nowMs() + holdMs, token .. rk)
      return {'redirect', rk, addr[h[1]], token}
    end
  end
end
local c = 9 + n * 4
local rk = ARGV[c]
if not rk then return {'none'} end
local node = redis.call('HGET', P .. 'room:' .. rk, 'node')
if node and alive(node) then return {'taken'} end
if not node and ARGV[c + 7] == '1' and relisting(me) then return {'relisting'} end
if node then drop(rk, node) end
return {'created', rk, create(rk, me, ARGV[c + 1], ARGV[c + 2], lobbyName, ARGV[c + 3], ARGV[c + 4], ARGV[c + 5],
                              ARGV[c + 6])}
)lua";

// ARGV: prefix, node, room key, gone|seat. Seats left, or -1 when the room is not this node's (any
// more).
constexpr const char* kRelease = R"lua(
local key = P .. 'room:' .. ARGV[3]
if redis.call('HGET', key, 'node') ~= ARGV[2] then return -1 end
-- A room its node no longer hosts goes now, whatever seats are still held for searchers on their
-- way: they would only find it gone. One it still hosts stays, even should its count (short a seat
-- until the next renewal settles a hold) reach nothing.
if ARGV[4] == 'gone' then drop(ARGV[3], ARGV[2]); return 0 end
local seats = redis.call('HINCRBY', key, 'seats', -1)
if seats < 0 then redis.call('HSET', key, 'seats', 0); seats = 0 end
refresh(ARGV[3])
return seats
)lua";

// ARGV: prefix, node, room key. Reads only: {'here'}, {'there', address} or {'none'}.
constexpr const char* kHost = R"lua(
local node = redis.call('HGET', P .. 'room:' .. ARGV[3], 'node')
if not node or not alive(node) then return {'none'} end
if node == ARGV[2] then return {'here'} end
return {'there', redis.call('GET', P .. 'node:' .. node)}
)lua";

// ARGV: prefix, node, room key, open, visible, shown.
constexpr const char* kPublish = R"lua(
local key = P .. 'room:' .. ARGV[3]
if redis.call('HGET', key, 'node') ~= ARGV[2] then return 0 end
redis.call('HSET', key, 'open', ARGV[4], 'visible', ARGV[5], 'shown', ARGV[6])
refresh(ARGV[3])
return 1
)lua";

// ARGV: prefix, node, address, ttl ms, first|renew|leave, then the holds this node admitted a player by
// since the last renewal. Renews (or ends) this node's registration, turns those holds into seats,
// gives back the seats of holds that ran out, and removes the rooms of every node whose
// registration ran out. Returns whether this node was still registered, and the rooms removed.
constexpr const char* kRenew = R"lua(
local me = ARGV[2]
local was = redis.call('EXISTS', P .. 'node:' .. me)
if was == 0 and ARGV[5] == 'renew' then startRelisting() end
if ARGV[5] == 'leave' then
  redis.call('DEL', P .. 'node:' .. me)
else
  redis.call('SET', P .. 'node:' .. me, ARGV[3], 'PX', ARGV[4])
  redis.call('SADD', P .. 'nodes', me)
  local holds, counted, now = P .. 'holds:' .. me, P .. 'counted:' .. me, nowMs()
  -- Holds already turned into seats, kept a minute: a renewal that is sent again after its reply
  -- was lost must not count its players twice.
  redis.call('ZREMRANGEBYSCORE', counted, '-inf', now)
  for i = 6, #ARGV do
    local member = ARGV[i]
    if redis.call('ZSCORE', counted, member) == false then
      if redis.call('ZREM', holds, member) == 0 then
        -- Forged, or given back before its player came: the seat of the player let in was never
        -- counted.
        local rk = heldRoom(member)
        if redis.call('HGET', P .. 'room:' .. rk, 'node') == me then
          redis.call('HINCRBY', P .. 'room:' .. rk, 'seats', 1)
          refresh(rk)
        end
      end
      redis.call('ZADD', counted, now + 60000, member)
    end
  end
  -- No-shows: their seats go back. A room goes only with its node's last release ('gone'): one still
  -- listed here is still hosted, and a player let in since this renewal's list was taken may be in it.
  for _, member in ipairs(redis.call('ZRANGEBYSCORE', holds, '-inf', '(' .. now, 'LIMIT', 0, 1000)) do
    redis.call('ZREM', holds, member)
    local rk = heldRoom(member)
    local key = P .. 'room:' .. rk
    if redis.call('HGET', key, 'node') == me then
      if redis.call('HINCRBY', key, 'seats', -1) < 0 then redis.call('HSET', key, 'seats', 0) end
      refresh(rk)
    end
  end
end
local swept = 0
for _, node in ipairs(redis.call('SMEMBERS', P .. 'nodes')) do
  if not alive(node) then
    for _, rk in ipairs(redis.call('SMEMBERS', P .. 'noderooms:' .. node)) do
      -- The name may be another node's room by now (listed again after Redis lost it).
      if redis.call('HGET', P .. 'room:' .. rk, 'node') == node then
        drop(rk, nil)
        swept = swept + 1
      end
    end
    redis.call('DEL', P .. 'noderooms:' .. node, P .. 'holds:' .. node, P .. 'counted:' .. node)
    redis.call('SREM', P .. 'nodes', node)
  end
end
return {was, swept}
)lua";

// ARGV: prefix, node, room key, lobby, max, seats, open, visible, shown, born (ms since the epoch).
// Lists a live room of this node again after Redis lost it (a restart without persistence, or this
// node was taken for dead). Returns {'listed'}, {'mine'} when it is listed already, or, when a live
// room of another node has the name meanwhile, {'took', node} if this one is older (the name is
// this room's again; the other is no longer listed) or {'conflict', node} if that one is.
constexpr const char* kRestore = R"lua(
local me, rk = ARGV[2], ARGV[3]
local key = P .. 'room:' .. rk
local node = redis.call('HGET', key, 'node')
if node == me then return {'mine'} end
local took = false
if node and alive(node) then
  if (tonumber(redis.call('HGET', key, 'born')) or 0) <= tonumber(ARGV[10]) then return {'conflict', node} end
  redis.call('SREM', P .. 'noderooms:' .. node, rk)
  took = true
end
if node then drop(rk, nil) end
local seq = redis.call('INCR', P .. 'seq')
redis.call('HSET', key, 'node', me, 'lobby', ARGV[4], 'seq', seq, 'max', ARGV[5], 'seats', ARGV[6],
           'open', ARGV[7], 'visible', ARGV[8], 'shown', ARGV[9], 'born', ARGV[10])
redis.call('SADD', P .. 'noderooms:' .. me, rk)
refresh(rk)
if took then return {'took', node} end
return {'listed'}
)lua";

// The filter's steps for kJoinRandom, four values each: op (= <> < <= > >=), property, i or s,
// literal; and or or, arity, and two blanks.
void appendFilter(std::vector<std::string>& args, const Filter& filter) {
    static const char* ops[] = {"=", "<>", "<", "<=", ">", ">="};
    const auto steps = filter.postfix();
    args.push_back(std::to_string(steps.size()));
    for (const auto& step : steps) {
        if (step.kind != Filter::Step::Kind::Compare) {
            args.insert(args.end(), {step.kind == Filter::Step::Kind::And ? "and" : "or",
                                     std::to_string(step.arity), "", ""});
            continue;
        }
        args.push_back(ops[static_cast<int>(step.op)]);
        args.push_back(step.property);
        if (const auto* i = std::get_if<std::int64_t>(&step.literal)) {
            // Lua's numbers are doubles: one past the 32-bit range compares with every property
            // value as the literal itself does, and is exact.
            constexpr std::int64_t low = std::int64_t{INT32_MIN} - 1, high = std::int64_t{INT32_MAX} + 1;
            args.push_back("i");
            args.push_back(std::to_string(std::clamp(*i, low, high)));
        } else {
            args.push_back("s");
            args.push_back(std::get<std::string>(step.literal));
        }
    }
}

const char* modeName(int mode) {
    static const char* names[] = {"join", "create", "either"};
    return names[mode];
}

} // namespace

RedisRoomDirectory::RedisRoomDirectory(RedisDirectoryOptions options, std::size_t maxRooms,
                                       std::size_t maxBuffered, std::size_t maxProps)
    : options_(std::move(options)), maxRooms_(maxRooms), maxBuffered_(maxBuffered), maxProps_(maxProps),
      nodeId_(newNodeId()), link_(options_.url, options_.timeout), names_(std::random_device{}()) {
    // Every node renews within renewEvery; the rest is for a renewal that is slow to get through.
    const auto relistTime = 2 * options_.renewEvery + std::chrono::milliseconds(500);
    const std::string prelude = "local RELIST_MS = " + std::to_string(relistTime.count()) + kPrelude;
    seatScript_ = link_.addScript(prelude + kSeat);
    joinRandomScript_ = link_.addScript(prelude + kJoinRandom);
    releaseScript_ = link_.addScript(prelude + kRelease);
    publishScript_ = link_.addScript(prelude + kPublish);
    renewScript_ = link_.addScript(prelude + kRenew);
    restoreScript_ = link_.addScript(prelude + kRestore);
    hostScript_ = link_.addScript(prelude + kHost);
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
    std::vector<std::string> args{options_.prefix, nodeId_, options_.publicAddress,
                                  std::to_string(options_.nodeTtl.count()), registered_ ? "renew" : "first"};
    std::size_t consumed = 0;
    {
        std::lock_guard lock(mutex_);
        consumed = consumedHolds_.size();
        args.insert(args.end(), consumedHolds_.begin(), consumedHolds_.end());
    }
    auto r = link_.eval(renewScript_, args);
    // Kept for the next renewal when this one failed; Redis skips those it did take should the
    // failure have been the reply's.
    renewed_ = r && r->type == REDIS_REPLY_ARRAY && r->elements == 2;
    if (!renewed_) return false;
    {
        std::lock_guard lock(mutex_);
        // Only this thread takes from the list, from its front; joins append behind.
        consumedHolds_.erase(consumedHolds_.begin(),
                             consumedHolds_.begin() +
                                 static_cast<std::ptrdiff_t>(std::min(consumed, consumedHolds_.size())));
    }
    if (r->element[1]->integer > 0)
        log(LogLevel::Info, "removed " + std::to_string(r->element[1]->integer) + " rooms of stopped nodes");
    const bool createdWhileLost = restorePending_.exchange(false);
    if ((r->element[0]->integer == 0 && registered_) || createdWhileLost) restore();
    registered_ = true;
    return true;
}

bool RedisRoomDirectory::ready(std::string* why) const {
    if (renewed_) return true;
    if (why) *why = "not registered in Redis at " + options_.url.redacted() + ": " + link_.lastFailure();
    return false;
}

void RedisRoomDirectory::restore() {
    struct Live {
        std::shared_ptr<Room> room;
        int seats;
        std::int64_t bornMs;
    };
    std::vector<Live> live;
    std::size_t consumed = 0;
    {
        std::lock_guard lock(mutex_);
        // A room without seats is still being created, and its create lists it.
        for (const auto& [key, e] : rooms_)
            if (e.seats > 0) live.push_back({e.room, e.seats, e.bornMs});
        consumed = consumedHolds_.size();
    }
    std::unordered_set<std::string> restored;
    std::size_t already = 0, conflicts = 0, failed = 0;
    for (const auto& [room, seats, bornMs] : live) {
        Listing listing = room->listing(); // outside the directory's lock, as everywhere
        const std::string rk = roomKey(room->version(), room->name());
        auto r =
            link_.eval(restoreScript_,
                       {options_.prefix, nodeId_, rk, lobbyKey(room->version(), room->lobby()),
                        std::to_string(room->maxPlayers()), std::to_string(seats), listing.open ? "1" : "0",
                        listing.visible ? "1" : "0", encodeShown(listing.shown), std::to_string(bornMs)});
        const std::string status =
            r && r->type == REDIS_REPLY_ARRAY && r->elements > 0 ? str(r->element[0]) : std::string();
        const std::string other = status.size() && r->elements > 1 ? str(r->element[1]) : std::string();
        if (status == "listed" || status == "took") restored.insert(rk);
        if (status == "mine") ++already;
        if (status == "took") {
            log(LogLevel::Warn, "room \"" + room->name() + "\" was created again on node " + other +
                                    " while Redis was empty; this older room keeps the name, that one is "
                                    "no longer listed");
        } else if (status == "conflict") {
            ++conflicts;
            log(LogLevel::Warn, "room \"" + room->name() + "\" has an older namesake on node " + other +
                                    ", which keeps the name; this one stays with its players, unlisted");
        } else if (status.empty()) {
            ++failed;
        }
    }
    if (failed > 0) restorePending_.store(true); // the next renewal tries those again
    {
        // A restored room's count is this node's own, which has its held players in it already.
        std::lock_guard lock(mutex_);
        const auto end = consumedHolds_.begin() + static_cast<std::ptrdiff_t>(consumed);
        auto kept = std::remove_if(consumedHolds_.begin(), end, [&](const std::string& member) {
            return restored.count(member.substr(16)) > 0;
        });
        consumedHolds_.erase(kept, end);
    }
    std::string text = "this node's registration had gone from Redis; of its " + std::to_string(live.size()) +
                       " rooms, listed " + std::to_string(restored.size()) + " again";
    if (already) text += ", " + std::to_string(already) + " listed already";
    if (conflicts) text += ", " + std::to_string(conflicts) + " left unlisted for an older namesake";
    if (failed) text += ", " + std::to_string(failed) + " to try again (Redis did not answer)";
    log(LogLevel::Warn, text);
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
                                               const std::string& name, const RoomOptions* options, Mode mode,
                                               bool named) {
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
            rooms_[rk] = Entry{mine, 0, nowMs()};
        }
    }
    auto forget = [&] { this->forget(rk, mine); };
    std::vector<std::string> args{options_.prefix, nodeId_, rk, modeName(static_cast<int>(mode))};
    if (mode != Mode::Join) {
        Listing listing = makeListing(options->open, options->visible, options->props, options->lobbyProps);
        args.insert(args.end(),
                    {options_.publicAddress, std::to_string(options_.nodeTtl.count()),
                     lobbyKey(version, lobby), std::to_string(options->maxPlayers), options->open ? "1" : "0",
                     options->visible ? "1" : "0", encodeShown(listing.shown), named ? "1" : "0"});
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
            // Our last player left between Redis's answer and this: the room is gone.
            lock.unlock();
            link_.eval(releaseScript_, {options_.prefix, nodeId_, rk, "gone"});
            return ErrorCode::RoomNotFound;
        }
        if (seatCountWasLow(it->second)) return ErrorCode::RoomFull;
        ++it->second.seats;
        return Ticket{it->second.room, status == "created" && it->second.room == mine, {}, {}, {}};
    }
    forget();
    if (status == "redirect") return Ticket{nullptr, false, str(reply->element[1]), name, {}};
    if (status == "relisting") return ErrorCode::Unavailable;
    if (status == "taken") return ErrorCode::NameTaken;
    if (status == "full") return ErrorCode::RoomFull;
    if (status == "closed") return ErrorCode::RoomClosed;
    return ErrorCode::RoomNotFound;
}

RoomDirectory::Result RedisRoomDirectory::joinRandom(const std::string& version, const LobbyRef& lobby,
                                                     const Filter& filter, int expectedMaxPlayers,
                                                     const RoomOptions* createIfNone) {
    std::vector<std::string> args{options_.prefix,
                                  nodeId_,
                                  lobbyKey(version, lobby),
                                  std::to_string(options_.searchDepth),
                                  std::to_string(expectedMaxPlayers),
                                  newHoldToken(),
                                  std::to_string(options_.holdTime.count())};
    appendFilter(args, filter);
    const std::size_t searchArgs = args.size();
    ErrorCode last = ErrorCode::Unavailable;
    // Again only when the seat taken was in a room this node let go of in the meantime, or the
    // new room's random name existed: rare, and bounded.
    for (int attempt = 0; attempt < 4; ++attempt) {
        args.resize(searchArgs);
        std::shared_ptr<Room> mine;
        std::string newKey;
        ErrorCode none = ErrorCode::NoMatch;
        if (createIfNone) {
            // Made before the search, as for any create: a match leaves it unused, but a room that
            // Redis lists must be here before another node can send a player to it.
            std::lock_guard lock(mutex_);
            std::string name;
            if (createIfNone->name) {
                name = *createIfNone->name;
                if (rooms_.count(roomKey(version, name))) none = ErrorCode::NameTaken;
            } else {
                do name = randomNameLocked();
                while (rooms_.count(roomKey(version, name)));
            }
            if (none == ErrorCode::NoMatch && rooms_.size() >= maxRooms_) none = ErrorCode::TooManyRooms;
            if (none == ErrorCode::NoMatch) {
                newKey = roomKey(version, name);
                mine = std::make_shared<Room>(version, name, lobby, *createIfNone, maxBuffered_, maxProps_);
                rooms_[newKey] = Entry{mine, 0, nowMs()};
            }
        }
        if (mine) {
            Listing listing = makeListing(createIfNone->open, createIfNone->visible, createIfNone->props,
                                          createIfNone->lobbyProps);
            args.insert(args.end(), {newKey, options_.publicAddress, std::to_string(options_.nodeTtl.count()),
                                     std::to_string(createIfNone->maxPlayers), createIfNone->open ? "1" : "0",
                                     createIfNone->visible ? "1" : "0", encodeShown(listing.shown),
                                     createIfNone->name ? "1" : "0"});
        }
        auto reply = link_.eval(joinRandomScript_, args);
        const std::string status =
            reply && reply->type == REDIS_REPLY_ARRAY && reply->elements > 0 ? str(reply->element[0]) : "";
        if (status != "created") forget(newKey, mine);
        if (status.empty() || status == "relisting") return ErrorCode::Unavailable;
        if (status == "none") return none;
        if (status == "taken") {
            if (createIfNone && createIfNone->name) return ErrorCode::NameTaken;
            continue;
        }
        if (reply->elements < 2) return ErrorCode::Unavailable;
        const std::string rk = str(reply->element[1]);
        if (rk.size() <= version.size()) return ErrorCode::Unavailable;
        if (status == "redirect" && reply->elements > 3)
            return Ticket{nullptr, false, str(reply->element[2]), rk.substr(version.size() + 1),
                          str(reply->element[3])};
        if (status != "ok" && status != "created") return ErrorCode::Unavailable;
        if (status == "created" && reply->elements > 2 && str(reply->element[2]) == "1")
            restorePending_.store(true);
        {
            std::lock_guard lock(mutex_);
            if (auto it = rooms_.find(rk); it != rooms_.end()) {
                if (seatCountWasLow(it->second)) {
                    last = ErrorCode::NoMatch;
                    continue; // the claim has put the count right by one: search again
                }
                ++it->second.seats;
                return Ticket{it->second.room, status == "created" && it->second.room == mine, {}, {}, {}};
            }
        }
        // Its last player left between Redis's answer and this: the room is gone, and the search
        // goes on.
        link_.eval(releaseScript_, {options_.prefix, nodeId_, rk, "gone"});
        last = ErrorCode::NoMatch;
    }
    return last;
}

bool RedisRoomDirectory::seatCountWasLow(const Entry& entry) const {
    // The node's own count of the seats it handed out is the truth for its rooms; Redis's may have
    // fallen below it (a restore that overwrote a claim in flight, a hand edit). Redis let this claim
    // through, so it counted a seat too few: the claim's increment has just put that right by one,
    // and is kept. The room itself never holds more than its maximum.
    if (entry.seats < entry.room->maxPlayers()) return false;
    log(LogLevel::Warn, "Redis counted a seat too few in a full room of this node: refused a join");
    return true;
}

void RedisRoomDirectory::forget(const std::string& rk, const std::shared_ptr<Room>& mine) {
    if (!mine) return;
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(rk);
    if (it != rooms_.end() && it->second.room == mine && it->second.seats == 0) rooms_.erase(it);
}

std::string RedisRoomDirectory::randomNameLocked() {
    // Random rather than counted, so that nobody can guess an unnamed room's name to join it.
    char buf[20];
    std::snprintf(buf, sizeof buf, "#%016llx", static_cast<unsigned long long>(names_()));
    return buf;
}

RoomDirectory::Result RedisRoomDirectory::create(const std::string& version, const LobbyRef& lobby,
                                                 const RoomOptions& options) {
    if (options.name) return seat(version, lobby, *options.name, &options, Mode::Create);
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::string name;
        {
            std::lock_guard lock(mutex_);
            name = randomNameLocked();
        }
        auto result = seat(version, lobby, name, &options, Mode::Create, false);
        if (auto* error = std::get_if<ErrorCode>(&result); error && *error == ErrorCode::NameTaken) continue;
        return result;
    }
    return ErrorCode::Unavailable;
}

RoomDirectory::Result RedisRoomDirectory::join(const std::string& version, const std::string& name,
                                               const std::string& hold) {
    if (!hold.empty()) {
        if (auto held = joinHeld(roomKey(version, name), hold)) return *held;
    }
    return seat(version, LobbyRef{}, name, nullptr, Mode::Join);
}

std::optional<RoomDirectory::Result> RedisRoomDirectory::joinHeld(const std::string& rk,
                                                                  const std::string& hold) {
    // The searching node took this seat in Redis already; this node's own count keeps the room from
    // overfilling whatever the client shows, and the next renewal settles Redis's count.
    std::shared_ptr<Room> room;
    {
        std::lock_guard lock(mutex_);
        if (consumedHolds_.size() >= options_.maxConsumedHolds) return std::nullopt; // Redis long away
        auto it = rooms_.find(rk);
        // Gone here but listed there: the join by name finds that out and gives the entry's seat back.
        if (it == rooms_.end()) return std::nullopt;
        room = it->second.room;
    }
    // The room's own lock comes before the directory's (a room publishes under it), so its listing is
    // read outside.
    if (!room->listing().open) return ErrorCode::RoomClosed;
    std::string member = hold + rk;
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(rk);
    if (it == rooms_.end() || it->second.room != room) return ErrorCode::RoomNotFound;
    if (it->second.seats >= room->maxPlayers()) return ErrorCode::RoomFull;
    // A token shown twice was turned into a seat once: the second player takes a seat of their own.
    if (!recentHolds_.insert(member).second) return std::nullopt;
    recentOrder_.push_back(member);
    if (recentOrder_.size() > options_.maxConsumedHolds) {
        recentHolds_.erase(recentOrder_.front());
        recentOrder_.pop_front();
    }
    ++it->second.seats;
    consumedHolds_.push_back(std::move(member));
    return Ticket{room, false, {}, {}, {}};
}

RoomDirectory::Result RedisRoomDirectory::joinOrCreate(const std::string& version, const LobbyRef& lobby,
                                                       const RoomOptions& options) {
    return seat(version, lobby, *options.name, &options, Mode::Either);
}

std::optional<std::string> RedisRoomDirectory::hostOf(const std::string& version, const std::string& name) {
    const std::string rk = roomKey(version, name);
    {
        std::lock_guard lock(mutex_);
        if (rooms_.count(rk)) return std::string();
    }
    auto reply = link_.eval(hostScript_, {options_.prefix, nodeId_, rk});
    if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements == 0) return std::nullopt;
    const std::string status = str(reply->element[0]);
    if (status == "there" && reply->elements > 1 && !str(reply->element[1]).empty())
        return str(reply->element[1]);
    // Listed as this node's but gone here: it has just emptied, and no seat is held in it.
    return std::nullopt;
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
    link_.eval(releaseScript_, {options_.prefix, nodeId_, rk, last ? "gone" : "seat"});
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
