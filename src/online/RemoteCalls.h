#pragma once

#include <string>
#include <variant>
#include <vector>

namespace quarnix::online {

// One argument of a remote call: the operations take Int32 and Boolean arguments.
using RemoteArgument = std::variant<int, bool>;

// The room a game screen plays in: remote calls to the other devices and what the game needs to know
// of the room. Offline games have none.
class RemoteCalls {
  public:
    virtual ~RemoteCalls() = default;
    // To every other player; a buffered call is also kept for players who arrive later.
    virtual void toOthers(const std::string& operation, const std::vector<RemoteArgument>& args,
                          bool buffered = false) = 0;
    virtual void toMaster(const std::string& operation, const std::vector<RemoteArgument>& args) = 0;
    virtual bool isMaster() const = 0;
    virtual bool connectedAndInRoom() const = 0;
    virtual void disconnect() = 0;
};

} // namespace quarnix::online
