#pragma once

// One room's live state: its players in join order (the first is the master), its properties and the
// calls kept for later arrivals. Every change happens under the room's own lock and is sent to the
// players while the lock is held, so all players see a room's events in one order.

#include "Peer.h"
#include "Protocol.h"
#include "Values.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quarnix::rooms {

struct PlayerInfo {
    std::string userId;
    std::string nickname;
    Properties props;
};

// What the lobby knows of a room, for matchmaking.
struct Listing {
    bool open = true;
    bool visible = true;
    Properties shown; // the props named in lobbyProps
};

class Room {
  public:
    Room(std::string version, std::string name, LobbyRef lobby, const RoomOptions& options,
         std::size_t maxBuffered, std::size_t maxProps);

    const std::string& version() const { return version_; }
    const std::string& name() const { return name_; }
    const LobbyRef& lobby() const { return lobby_; }
    int maxPlayers() const { return maxPlayers_; }
    Listing listing() const;

    // The caller holds a seat from the directory. Sends the newcomer "joined" and the buffered calls,
    // the others "playerEntered"; returns the newcomer's member id.
    int enter(std::shared_ptr<Peer> peer, const PlayerInfo& info, bool created);
    void leave(int member);

    std::optional<ErrorCode> call(int from, Target target, const Frame& frame);
    // publish runs under the room's lock, so the directory sees listing changes in the room's order.
    std::optional<ErrorCode> set(int by, const req::SetRoom& change,
                                 const std::function<void(const Listing&)>& publish);
    std::optional<ErrorCode> setPlayerProps(int by, int member, const PropertyUpdate& update);
    void setNickname(int member, const std::string& nickname);

    std::size_t playerCount() const;

  private:
    struct Member {
        int id = 0;
        std::shared_ptr<Peer> peer;
        PlayerInfo info;
    };

    Member* find(int id);
    bool identityHeldByOther(int member, std::string_view identity) const;
    PlayerView view(const Member& m) const;
    Listing listingLocked() const;
    void toAll(const Frame& frame) const;
    void toOthers(int except, const Frame& frame) const;

    const std::string version_;
    const std::string name_;
    const LobbyRef lobby_;
    const int maxPlayers_;
    const bool publishUserId_;
    const std::size_t maxBuffered_;
    const std::size_t maxProps_;

    mutable std::mutex mutex_;
    bool open_;
    bool visible_;
    Properties props_;
    std::vector<std::string> lobbyProps_;
    std::vector<Member> members_; // join order
    int nextMember_ = 1;
    std::vector<Frame> buffered_;
};

Listing makeListing(bool open, bool visible, const Properties& props,
                    const std::vector<std::string>& lobbyProps);

// Applies update to props; false when the result would hold more than maxProps entries.
bool applyUpdate(Properties& props, const PropertyUpdate& update, std::size_t maxProps,
                 PropertyUpdate* changed);

} // namespace quarnix::rooms
