#pragma once

// The value types that travel between clients and the room server: property values, remote-call
// arguments, lobby references and the limits that bound all of them.

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quarnix::rooms {

// A room or player property: the game stores 32-bit integers and short strings; booleans come free.
using Value = std::variant<std::int32_t, bool, std::string>;
using Properties = std::map<std::string, Value, std::less<>>;
// A change to properties: a value sets the key, nullopt removes it.
using PropertyUpdate = std::map<std::string, std::optional<Value>, std::less<>>;

enum class LobbyKind { Default, Sql };

struct LobbyRef {
    std::string name; // "" with kind Default is the server's default lobby
    LobbyKind kind = LobbyKind::Default;
    bool operator==(const LobbyRef&) const = default;
};

enum class Target { Others, OthersBuffered, Master, All };

// One argument of a remote call. Player references are member ids of the room; a reference to
// nobody (the empty third seat of a two-player game) is Kind::NoMember.
struct Arg {
    enum class Kind : std::uint8_t { Int, Bool, Member, NoMember };
    Kind kind = Kind::Int;
    std::int32_t value = 0;
    bool operator==(const Arg&) const = default;
};

struct RoomOptions {
    std::optional<std::string> name;
    std::optional<LobbyRef> lobby; // absent: the lobby the client joined last, else the default one
    int maxPlayers = 0;
    bool open = true;
    bool visible = true;
    bool publishUserId = true;
    Properties props;
    std::vector<std::string> lobbyProps; // names of the props the lobby shows and filters on
};

// Sizes that keep one client from costing the server (and so the other clients) much. Every field is
// a setting of the server; see Config.
struct MessageLimits {
    std::size_t maxVersion = 32;
    std::size_t maxNickname = 32;
    std::size_t maxRoomName = 64;
    std::size_t maxLobbyName = 64;
    std::size_t maxPropKey = 32;
    std::size_t maxPropString = 256;
    std::size_t maxProps = 32; // per room and per player
    std::size_t maxFilter = 512;
    std::size_t maxCallName = 64;
    std::size_t maxArgs = 16;
    int maxRoomPlayers = 16;
};

} // namespace quarnix::rooms
