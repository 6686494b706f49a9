#pragma once

// The room directory in Redis, shared by several quarnix-rooms nodes. Each room lives on the node
// that created it; the directory knows every room's lobby listing, seats and node, and a client that
// asks one node for a room hosted by another is sent there (Ticket::redirectAddress).
//
// Every decision (take a seat, create a name, give a seat back) is one Lua script: one round trip,
// and Redis runs a script alone, so two nodes racing for the last seat cannot both win it. A
// join-random is one script too: the node's parsed filter goes along as plain data (postfix steps of
// comparisons, AND and OR, never code), and the script walks the lobby oldest first, evaluates it on
// each room's shown props, takes the seat of the first match (or creates the room of createIfNone)
// and answers with the room, a redirect or no match.
//
// Each node renews a key with a time to live; when it stops, the next renewal of any other node
// removes its rooms, and until then no script hands them out. A restarted node has a new id, so its
// old rooms never come back; a live node that finds its registration gone (Redis restarted empty)
// lists its rooms again.

#include "RedisLink.h"
#include "RoomDirectory.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <optional>
#include <thread>
#include <unordered_set>

namespace quarnix::rooms {

struct RedisDirectoryOptions {
    RedisUrl url;
    std::string publicAddress; // host:port that clients of other nodes are sent to
    std::string prefix = "quarnix:";
    std::chrono::milliseconds renewEvery{1000};
    std::chrono::milliseconds nodeTtl{3000};
    std::chrono::milliseconds timeout{1000}; // per connect and per reply
    std::size_t searchDepth = 1000;          // joinable rooms a join-random looks at, oldest first
    // How long a seat taken for a redirected searcher waits for them on the hosting node before
    // that node's renewal gives it back.
    std::chrono::milliseconds holdTime{10000};
    std::size_t maxConsumedHolds = 10000; // admitted by hold, not yet told to Redis
};

class RedisRoomDirectory final : public RoomDirectory {
  public:
    RedisRoomDirectory(RedisDirectoryOptions options, std::size_t maxRooms, std::size_t maxBuffered,
                       std::size_t maxProps);
    ~RedisRoomDirectory() override;

    Result joinRandom(const std::string& version, const LobbyRef& lobby, const Filter& filter,
                      int expectedMaxPlayers, const RoomOptions* createIfNone) override;
    Result create(const std::string& version, const LobbyRef& lobby, const RoomOptions& options) override;
    Result join(const std::string& version, const std::string& name, const std::string& hold) override;
    Result joinOrCreate(const std::string& version, const LobbyRef& lobby,
                        const RoomOptions& options) override;
    std::optional<std::string> hostOf(const std::string& version, const std::string& name) override;
    void release(const Room& room) override;
    void publish(const Room& room, const Listing& listing) override;
    // Rooms hosted by this node.
    std::size_t roomCount() const override;

    bool ready(std::string* why) const override;
    std::string nodeName() const override { return nodeId_; }
    const RedisStats* redisStats() const override { return &link_.stats(); }

    const std::string& nodeId() const { return nodeId_; }
    std::uint64_t roundTrips() const { return link_.roundTrips(); }

  private:
    enum class Mode { Join, Create, Either };
    struct Entry {
        std::shared_ptr<Room> room;
        int seats = 0;
        std::int64_t bornMs = 0; // wall clock, comparable across nodes
    };

    // named: the client chose the name (a random one needs no wait while Redis is relisted).
    Result seat(const std::string& version, const LobbyRef& lobby, const std::string& name,
                const RoomOptions* options, Mode mode, bool named = true);
    bool seatCountWasLow(const Entry& entry) const; // with mutex_ held
    std::optional<Result> joinHeld(const std::string& rk, const std::string& hold);
    void forget(const std::string& rk, const std::shared_ptr<Room>& mine);
    std::string randomNameLocked();
    void renewLoop();
    bool renew();
    void restore();

    const RedisDirectoryOptions options_;
    const std::size_t maxRooms_;
    const std::size_t maxBuffered_;
    const std::size_t maxProps_;
    const std::string nodeId_;
    RedisLink link_;
    std::size_t seatScript_ = 0, joinRandomScript_ = 0, releaseScript_ = 0, publishScript_ = 0,
                renewScript_ = 0, restoreScript_ = 0, hostScript_ = 0;
    bool registered_ = false;                 // renewed once: a registration missing after that was lost
    std::atomic<bool> renewed_{false};        // the last renewal got through
    std::atomic<bool> restorePending_{false}; // a create found the registration lost

    mutable std::mutex mutex_;
    std::mt19937_64 names_;
    std::unordered_map<std::string, Entry> rooms_; // version + name, the rooms of this node
    // Holds that brought a player in, as their members in Redis (token, then room key): the seat
    // was taken by the searching node, and the next renewal tells Redis it is now a player's.
    std::vector<std::string> consumedHolds_;
    std::unordered_set<std::string> recentHolds_; // the last maxConsumedHolds holds used here
    std::deque<std::string> recentOrder_;

    std::mutex stopMutex_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
    std::thread renewer_;
};

} // namespace quarnix::rooms
