#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace quarnix::online {

// A room member as remote calls carry it: the member id the room server gave it (0 for nobody, the
// empty third seat of a two-person game).
struct PlayerRef {
    int member = 0;
    friend bool operator==(const PlayerRef&, const PlayerRef&) = default;
};

// One argument of a remote call: the operations take Int32, Boolean and player-reference arguments.
using RemoteArgument = std::variant<int, bool, PlayerRef>;

// The remote calls the game sends, one type each, named and ordered as the operations of the game
// controller they reach. A sender may leave out trailing arguments, which then take the operation's
// defaults; an empty optional is one left out, so a call goes out with exactly the arguments it
// always had.
namespace calls {
struct SetStoneTo {
    int StoneNumber = -1;
    int NewFieldPos = -1;
    int PlayerNumber = -1;
    std::optional<bool> undo;
    std::optional<bool> DOAnim;
};
struct StealStone {
    int StoneNumber = -1;
    std::optional<bool> NextPlayerB;
    std::optional<bool> DOAnim;
};
struct SignalPlayer {
    int Player = -1;
    std::optional<bool> YourTurn;
};
struct SetPlayerdata {
    PlayerRef player1;
    PlayerRef player2;
    PlayerRef player3;
    int Field = 0;
    int player = 2;
};
struct DrawYesMultiplayer {};
struct Multiplayerdraw {};
struct PlayOnMultiPlayer {};
} // namespace calls

using RemoteCall =
    std::variant<calls::SetStoneTo, calls::StealStone, calls::SignalPlayer, calls::SetPlayerdata,
                 calls::DrawYesMultiplayer, calls::Multiplayerdraw, calls::PlayOnMultiPlayer>;

// A call as the room carries it: the operation's name and its arguments.
struct WireCall {
    std::string name;
    std::vector<RemoteArgument> args;
};
WireCall toWire(const RemoteCall& call);
// The typed call, or why the name and arguments are no call of the game's.
std::variant<RemoteCall, std::string> fromWire(const std::string& name,
                                               const std::vector<RemoteArgument>& args);

// The room a game screen plays in: remote calls to the other devices and what the game needs to know
// of the room. Offline games have none.
class RemoteCalls {
  public:
    virtual ~RemoteCalls() = default;
    // To every other player; a buffered call is also kept for players who arrive later.
    virtual void toOthers(const std::string& operation, const std::vector<RemoteArgument>& args,
                          bool buffered = false) = 0;
    virtual void toMaster(const std::string& operation, const std::vector<RemoteArgument>& args) = 0;
    // To every player, this device included (it hears its own call back from the room).
    virtual void toAll(const std::string& operation, const std::vector<RemoteArgument>& args) {
        toOthers(operation, args);
    }
    // The typed calls, as their names and arguments.
    void sendToOthers(const RemoteCall& call, bool buffered = false) {
        WireCall wire = toWire(call);
        toOthers(wire.name, wire.args, buffered);
    }
    void sendToMaster(const RemoteCall& call) {
        WireCall wire = toWire(call);
        toMaster(wire.name, wire.args);
    }
    void sendToAll(const RemoteCall& call) {
        WireCall wire = toWire(call);
        toAll(wire.name, wire.args);
    }
    virtual bool isMaster() const = 0;
    virtual bool connectedAndInRoom() const = 0;
    virtual void disconnect() = 0;
};

} // namespace quarnix::online
