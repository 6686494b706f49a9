#pragma once

// The room directory: lobbies, room names and seats, and the matchmaking over them. Every call that
// hands out a room also reserves one of its seats in the same atomic step, so two players can never
// both get the last seat, and a room leaves the directory with its last seat.
//
// MemoryRoomDirectory keeps it in this process. A shared store (Redis, with each decision one script)
// can take its place to spread rooms over several servers: the live Room stays on the server that
// created it, and a ticket for a room elsewhere would send the client there.

#include "Filter.h"
#include "Metrics.h"
#include "Protocol.h"
#include "Room.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <variant>

namespace quarnix::rooms {

class RoomDirectory {
  public:
    struct Ticket {
        std::shared_ptr<Room> room;
        bool created = false;
        // Set instead of room when the room lives on another node: the client goes there.
        std::string redirectAddress;
        std::string redirectName;
        // A seat the searching node already took in that room for this client, if any: shown to
        // the hosting node, it admits the client without asking the directory again.
        std::string redirectHold;
    };
    using Result = std::variant<Ticket, ErrorCode>;

    virtual ~RoomDirectory() = default;

    // The oldest open, visible room of the lobby with a free seat, of size expectedMaxPlayers
    // (0: any) and matching the filter; else a new room of createIfNone, else NoMatch.
    virtual Result joinRandom(const std::string& version, const LobbyRef& lobby, const Filter& filter,
                              int expectedMaxPlayers, const RoomOptions* createIfNone) = 0;
    virtual Result create(const std::string& version, const LobbyRef& lobby, const RoomOptions& options) = 0;
    // hold: what the redirect to this node carried, or empty.
    virtual Result join(const std::string& version, const std::string& name, const std::string& hold) = 0;
    virtual Result joinOrCreate(const std::string& version, const LobbyRef& lobby,
                                const RoomOptions& options) = 0;

    // Where the room of this name lives, without taking a seat in it: "" for this node, the
    // address of another node, nothing when there is no such room (or the directory cannot say).
    virtual std::optional<std::string> hostOf(const std::string& version, const std::string& name) = 0;

    // Gives back the seat of a player who left the room.
    virtual void release(const Room& room) = 0;
    // The room's open and visible flags or its lobby-shown props changed.
    virtual void publish(const Room& room, const Listing& listing) = 0;

    virtual std::size_t roomCount() const = 0;

    // Whether rooms can be handed out at all: a shared directory is not ready while this node is
    // not registered in it, and says why in *why.
    virtual bool ready(std::string* why) const {
        (void)why;
        return true;
    }
    // For the operator's metrics: this node's id in a shared directory, and its Redis link.
    virtual std::string nodeName() const { return {}; }
    virtual const RedisStats* redisStats() const { return nullptr; }
};

class MemoryRoomDirectory final : public RoomDirectory {
  public:
    MemoryRoomDirectory(std::size_t maxRooms, std::size_t maxBuffered, std::size_t maxProps);

    Result joinRandom(const std::string& version, const LobbyRef& lobby, const Filter& filter,
                      int expectedMaxPlayers, const RoomOptions* createIfNone) override;
    Result create(const std::string& version, const LobbyRef& lobby, const RoomOptions& options) override;
    Result join(const std::string& version, const std::string& name, const std::string& hold) override;
    Result joinOrCreate(const std::string& version, const LobbyRef& lobby,
                        const RoomOptions& options) override;
    std::optional<std::string> hostOf(const std::string& version, const std::string& name) override;
    void release(const Room& room) override;
    void publish(const Room& room, const Listing& listing) override;
    std::size_t roomCount() const override;

  private:
    struct Entry {
        std::shared_ptr<Room> room;
        std::string lobbyKey;
        std::uint64_t seq = 0; // creation order, for filling the oldest rooms first
        int maxPlayers = 0;
        int seats = 0;
        Listing listing;
        bool joinable = false;
    };

    Result createLocked(const std::string& version, const LobbyRef& lobby, const RoomOptions& options);
    Result takeSeat(Entry& e);
    void refresh(Entry& e);

    const std::size_t maxRooms_;
    const std::size_t maxBuffered_;
    const std::size_t maxProps_;

    mutable std::mutex mutex_;
    std::uint64_t nextSeq_ = 1;
    std::mt19937_64 names_;
    std::unordered_map<std::string, Entry> rooms_;                              // version + name
    std::unordered_map<std::string, std::map<std::uint64_t, Entry*>> joinable_; // lobby → open seats
};

} // namespace quarnix::rooms
