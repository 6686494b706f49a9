#pragma once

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
    virtual bool isMaster() const = 0;
    virtual bool connectedAndInRoom() const = 0;
    virtual void disconnect() = 0;
};

} // namespace quarnix::online
