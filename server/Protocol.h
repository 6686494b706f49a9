#pragma once

// The wire protocol of quarnix-rooms: JSON text frames, one object per frame, told apart by "type".
// docs/rooms-protocol.md is the reference for client writers; this file turns frames into requests
// and events into frames, and checks every size and type on the way in.

#include "Values.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarnix::rooms {

enum class ErrorCode {
    BadMessage,
    UnknownType,
    HelloRequired,
    AlreadyHello,
    VersionUnsupported,
    NotInRoom,
    AlreadyInRoom,
    NoMatch,
    RoomNotFound,
    RoomFull,
    RoomClosed,
    NameTaken,
    BadFilter,
    UnknownProperty,
    NotMaster,
    NoSuchMember,
    IdTaken,
    TooLarge,
    RateLimited,
    TooManyRooms,
    BufferFull,
    Unavailable,
    ResumeRefused,
};

std::string_view errorCodeName(ErrorCode code);

namespace req {
struct Hello {
    std::string version;
    std::optional<std::string> nickname;
    bool resume = false; // the client can take its seat back after a drop
};
struct JoinLobby {
    LobbyRef lobby;
};
struct JoinRandom {
    std::optional<LobbyRef> lobby;
    std::string filter;
    int expectedMaxPlayers = 0; // 0: rooms of any size
    std::optional<RoomOptions> createIfNone;
};
struct CreateRoom {
    RoomOptions options;
};
struct JoinRoom {
    std::string name;
    std::string hold; // from the redirect that sent the client here; "" when none
};
struct JoinOrCreate {
    RoomOptions options; // name present
};
struct LeaveRoom {};
struct SetRoom {
    PropertyUpdate props;
    std::optional<bool> open;
    std::optional<bool> visible;
    std::optional<std::vector<std::string>> lobbyProps;
};
struct SetPlayerProps {
    std::optional<int> member; // absent: the sender
    PropertyUpdate props;
};
struct SetNickname {
    std::string nickname;
};
struct Call {
    Target target = Target::Others;
    std::string name;
    std::vector<Arg> args;
};
struct Ping {};
// Takes back a seat held after a dropped connection.
struct Resume {
    std::string room;
    int member = 0;
    std::string token;     // 32 lowercase hex digits
    std::uint64_t seq = 0; // of the last room frame the client got
};
} // namespace req

using Request = std::variant<req::Hello, req::JoinLobby, req::JoinRandom, req::CreateRoom, req::JoinRoom,
                             req::JoinOrCreate, req::LeaveRoom, req::SetRoom, req::SetPlayerProps,
                             req::SetNickname, req::Call, req::Ping, req::Resume>;

struct ProtocolError {
    ErrorCode code = ErrorCode::BadMessage;
    std::string message;
    std::string request; // the "type" of the offending frame, when it had one
};

using ParseResult = std::variant<Request, ProtocolError>;

// Never throws: whatever the bytes, the answer is a request or an error to send back.
ParseResult parseRequest(std::string_view text, const MessageLimits& limits);
// The same, always through a JSON document: what parseRequest falls back to when a frame is not a
// plain call (server/QuickCall.h).
ParseResult parseRequestDocument(std::string_view text, const MessageLimits& limits);

// Operation names are copied into every relayed frame without escaping, so they stay within
// characters that JSON never escapes: letters, digits and _.:-
bool isOperationName(std::string_view s);

std::string_view requestName(const Request& request);

// An integer's decimal digits, appended without the allocation of std::to_string: frames that
// every player of a room gets are written with it.
template <class Int> void appendInt(std::string& out, Int v) {
    std::array<char, 24> digits{};
    auto [end, ec] = std::to_chars(digits.data(), digits.data() + digits.size(), v);
    (void)ec; // 24 places hold any 64-bit integer
    out.append(digits.data(), end);
}

// What other clients see of a player.
struct PlayerView {
    int member = 0;
    const std::string* userId = nullptr; // null when the room does not publish user ids
    const std::string* nickname = nullptr;
    const Properties* props = nullptr;
    bool reconnecting = false; // the seat is held for a player whose connection dropped
};

struct RoomView {
    const std::string* name = nullptr;
    const LobbyRef* lobby = nullptr;
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    const Properties* props = nullptr;
    const std::vector<std::string>* lobbyProps = nullptr;
};

namespace event {
std::string welcome(std::string_view userId, std::string_view version);
std::string lobbyJoined(const LobbyRef& lobby);
// resumeToken: "" for a client that cannot resume; resumeGraceMs: how long its seat is held.
std::string joined(const RoomView& room, bool created, int you, int master,
                   const std::vector<PlayerView>& players, std::string_view resumeToken = {},
                   std::int64_t resumeGraceMs = 0);
// received: the room requests the server took from this member before the resume.
std::string resumed(std::string_view room, int you, std::string_view userId, std::string_view resumeToken,
                    std::uint64_t received);
std::string playerReconnecting(int member);
std::string playerReconnected(int member);
std::string left();
std::string playerEntered(const PlayerView& player);
std::string playerLeft(int member);
std::string masterSwitched(int master);
std::string roomChanged(int by, const PropertyUpdate& props, std::optional<bool> open,
                        std::optional<bool> visible, const std::vector<std::string>* lobbyProps);
std::string playerChanged(int by, int member, const PropertyUpdate* props, const std::string* nickname);
std::string call(int from, std::string_view name, const std::vector<Arg>& args);
std::string error(ErrorCode code, std::string_view message, std::string_view request);
std::string pong();
// The room is hosted by the node at address: connect there and join it by name, showing the hold
// (a seat already taken there for the client) when there is one.
std::string redirect(std::string_view address, std::string_view name, std::string_view hold,
                     std::string_view request);
} // namespace event

} // namespace quarnix::rooms
