#pragma once

// One room's live state: its players in join order (the first is the master), its properties and the
// calls kept for later arrivals. Every change happens under the room's own lock and is sent to the
// players while the lock is held, so all players see a room's events in one order.

#include "Peer.h"
#include "Protocol.h"
#include "Resume.h"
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
    // the others "playerEntered"; returns the newcomer's member id. With a token, the newcomer may
    // resume its seat after a drop (server/RoomResume.cpp).
    struct Resumable {
        ResumeToken token;
        ResumeLimits limits;
        // Called under the room's lock when a held seat was sent more than it may keep: the seat
        // can no longer resume, and should leave now rather than at the end of its grace time.
        std::function<void(int member, std::uint64_t generation)> onOverflow;
    };
    int enter(std::shared_ptr<Peer> peer, const PlayerInfo& info, bool created,
              const Resumable* resumable = nullptr);
    // peer: the connection asking, when it is not the server itself; a connection whose seat was
    // taken over by a resume leaves nothing. True when the member left (its seat goes back).
    bool leave(int member, const Peer* peer = nullptr);

    // The connection of member dropped without a leave. A resumable seat is held (the others hear
    // it is reconnecting), any other leaves at once.
    struct Drop {
        enum class Outcome { NotThisConnection, Held, Left } outcome = Outcome::Left;
        std::uint64_t generation = 0; // of the hold, for its expiry
    };
    Drop drop(int member, const Peer* peer);

    struct Resume {
        enum class Outcome { Resumed, Refused, Lost } outcome = Outcome::Refused;
        PlayerInfo info; // the member's, when resumed
        std::uint64_t generation = 0;
    };
    // A new connection shows member's token and the last seq it got: on a match the seat is its
    // own again, with "resumed" and every frame after lastSeq. Lost: the token was right but the
    // frames it missed are no longer all here, so the seat can only leave.
    Resume resume(int member, const ResumeToken& token, std::uint64_t lastSeq, std::shared_ptr<Peer> peer,
                  const ResumeToken& next);
    // The hold of this generation ran out: the member leaves. False when it came back meanwhile.
    bool expire(int member, std::uint64_t generation);
    // The count of room requests taken from a resumable member; null for any other.
    std::shared_ptr<std::atomic<std::uint64_t>> receivedFrom(int member);

    // frame: the text of the call as the receivers get it.
    std::optional<ErrorCode> call(int from, Target target, std::string frame);
    // publish runs under the room's lock, so the directory sees listing changes in the room's order.
    std::optional<ErrorCode> set(int by, const req::SetRoom& change,
                                 const std::function<void(const Listing&)>& publish);
    std::optional<ErrorCode> setPlayerProps(int by, int member, const PropertyUpdate& update);
    void setNickname(int member, const std::string& nickname);

    std::size_t playerCount() const;

  private:
    struct Member {
        int id = 0;
        std::shared_ptr<Peer> peer; // null while the seat is held
        PlayerInfo info;
        std::unique_ptr<ResumableSeat> resume; // null for a client that cannot resume
    };

    Member* find(int id);
    bool identityHeldByOther(int member, std::string_view identity) const;
    PlayerView view(const Member& m) const;
    Listing listingLocked() const;
    // Every frame to players goes through these: once a resumable player is in the room, frames are
    // numbered, and each resumable member keeps what it was sent.
    Frame stamp(std::string text, std::uint64_t& seq);
    void sendTo(Member& m, const Frame& frame, std::uint64_t seq);
    void toAll(std::string text);
    void toOthers(int except, std::string text);
    void toOthers(int except, const Frame& frame, std::uint64_t seq);
    void removeLocked(std::vector<Member>::iterator it);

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
    std::vector<Frame> buffered_; // without seq: each newcomer gets them numbered anew
    bool numbered_ = false;       // a resumable player has entered
    std::uint64_t seq_ = 0;       // of the last numbered frame
    ResumeLimits resumeLimits_;
    std::function<void(int, std::uint64_t)> onOverflow_;
};

Listing makeListing(bool open, bool visible, const Properties& props,
                    const std::vector<std::string>& lobbyProps);

// A room frame with its seq added.
std::string withSeq(std::string text, std::uint64_t seq);

// Applies update to props; false when the result would hold more than maxProps entries.
bool applyUpdate(Properties& props, const PropertyUpdate& update, std::size_t maxProps,
                 PropertyUpdate* changed);

} // namespace quarnix::rooms
