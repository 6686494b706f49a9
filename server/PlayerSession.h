#pragma once

// What one client is to the server apart from its socket: its hello, user id, nickname and
// properties, its lobby and its room. The connection feeds it one text frame at a time, always from
// the same thread, and it answers through the connection's Peer.

#include "AddressLimits.h"
#include "Config.h"
#include "Metrics.h"
#include "Peer.h"
#include "Protocol.h"
#include "Resume.h"
#include "RoomDirectory.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace quarnix::rooms {

// Shared by every session of a server.
struct ServerContext {
    const Config& config;
    RoomDirectory& directory;
    std::atomic<std::uint64_t> nextUser{1};
    Metrics metrics{std::max(1u, config.threads)};
    AddressLimits addresses;
    ResumeRegistry resume; // its counters are what the metrics show of resumes

    ServerContext(const Config& c, RoomDirectory& d)
        : config(c), directory(d), addresses(c.perAddress),
          resume(d, ResumeLimits{c.resumeGrace, c.resumeFrames, c.resumeBytes}) {}
};

class PlayerSession {
  public:
    // address: the AddressLimits key of the client's remote address.
    PlayerSession(ServerContext& context, std::weak_ptr<Peer> self, std::string address = {});
    ~PlayerSession();
    PlayerSession(const PlayerSession&) = delete;
    PlayerSession& operator=(const PlayerSession&) = delete;

    void onMessage(std::string_view text);
    void rejectBinary();
    // The connection ended: leave the room without a word to the client.
    void onClosed();

    bool helloDone() const { return hello_; }
    bool inRoom() const { return room_ != nullptr; }

  private:
    void handle(const req::Hello& r);
    void handle(const req::JoinLobby& r);
    void handle(const req::JoinRandom& r);
    void handle(const req::CreateRoom& r);
    void handle(const req::JoinRoom& r);
    void handle(const req::JoinOrCreate& r);
    void handle(const req::LeaveRoom& r);
    void handle(const req::SetRoom& r);
    void handle(const req::SetPlayerProps& r);
    void handle(const req::SetNickname& r);
    void handle(const req::Call& r);
    void handle(const req::Ping& r);
    void handle(const req::Resume& r);

    void enter(const RoomDirectory::Result& result, std::string_view request);
    // The limits of the client's address on rooms it creates and on names it looks up in vain.
    bool mayLookUpName();
    AddressLimits::Lease reserveRoom();
    void enterCounted(const RoomDirectory::Result& result, AddressLimits::Lease room, bool named);
    void leaveRoom();
    // The member left room for good (not held for a resume).
    void seatLeft(Room& room);
    void redirectResume(const req::Resume& r);
    std::string resumeKey() const;
    LobbyRef lobbyOf(const std::optional<LobbyRef>& asked) const;
    void send(std::string frame);
    void fail(ErrorCode code, std::string_view message);
    void sendError(ErrorCode code, std::string_view message, std::string_view request);
    void failChange(ErrorCode code);

    ServerContext& context_;
    std::weak_ptr<Peer> self_;
    const std::string address_;
    AddressLimits::Lease createdRoom_; // while this client is in a room it created
    std::string_view request_;         // name of the request being handled, for error frames

    bool hello_ = false;
    std::string version_;
    std::string userId_;
    std::string nickname_;
    Properties props_;
    std::optional<LobbyRef> lobby_;
    std::shared_ptr<Room> room_;
    int member_ = 0;
    bool resumable_ = false;         // said so in its hello
    const Peer* seatPeer_ = nullptr; // the connection that holds the seat, compared, never used
    std::shared_ptr<std::atomic<std::uint64_t>> received_; // the seat's count of room requests
};

} // namespace quarnix::rooms
