#pragma once

// What the room server sends the game, one type per kind of message, read from the JSON text in one
// place (docs/rooms-protocol.md is the reference). A message that does not read as one of these is
// Malformed: the client drops it with a line in the error log and goes on.

#include "online/RoomClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quarnix::online {

// A change of properties as the server reports it: a value sets the key, nullopt removes it.
using PropertyChange = std::map<std::string, std::optional<PropertyValue>, std::less<>>;
void applyPropertyChange(Properties& props, const PropertyChange& change);

namespace msg {

struct Welcome {
    std::string userId;
};
struct Redirect {
    std::string address;
    std::string name;
    std::string hold;    // "" when none
    std::string request; // the request it answers
};
struct LobbyJoined {};
struct Joined {
    std::string roomName;
    int maxPlayers = 0;
    bool open = true;
    Properties roomProps;
    std::vector<RoomPlayer> players;
    std::vector<int> reconnecting; // members whose seats are held
    int you = 0;
    int master = 0;
    bool created = false;
    std::string resumeToken; // "" from a server that does not resume seats
    int resumeGraceMs = 0;   // how long the server holds the seat after a drop
};
struct Left {};
struct PlayerEntered {
    RoomPlayer player;
};
struct PlayerLeft {
    int member = 0;
};
struct MasterSwitched {
    int master = 0;
};
struct RoomChanged {
    PropertyChange props;
    std::optional<bool> open;
};
struct PlayerChanged {
    int member = 0;
    PropertyChange props;
    std::optional<std::string> nickname;
};
struct Call {
    RoomCall call;
};
struct Error {
    std::string code;
    std::string message;
    std::string request;
};
struct Pong {};
struct Resumed {
    int you = 0;
    std::string userId;
    std::string resumeToken;
    std::uint64_t received = 0; // this member's room requests the server took before the drop
};
struct PlayerReconnecting {
    int member = 0;
};
struct PlayerReconnected {
    int member = 0;
};

} // namespace msg

using ServerMessageBody =
    std::variant<msg::Welcome, msg::Redirect, msg::LobbyJoined, msg::Joined, msg::Left, msg::PlayerEntered,
                 msg::PlayerLeft, msg::MasterSwitched, msg::RoomChanged, msg::PlayerChanged, msg::Call,
                 msg::Error, msg::Pong, msg::Resumed, msg::PlayerReconnecting, msg::PlayerReconnected>;

struct ServerMessage {
    ServerMessageBody body;
    std::uint64_t seq = 0; // the room's number of the frame; 0 when it carries none
};

struct Malformed {
    std::string what;
};

// Never throws: whatever the text, a message or why it is none.
std::variant<ServerMessage, Malformed> parseServerMessage(const std::string& text);

} // namespace quarnix::online
