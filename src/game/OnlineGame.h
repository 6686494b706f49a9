#pragma once

#include "online/RoomClient.h"
#include "platform/Scheduler.h"

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quarnix {

class Main;

// The game screen's side of an online game: the room the controller sends its remote calls to, and
// the receiver of the others' calls. Every call is checked before it reaches the controller: its
// sender must be the member who may make it, its arguments must have the operation's types and
// ranges, and a move or removal must be legal on this device's board. Anything else is dropped and
// written to the error log, and the game goes on.
class OnlineGame final : public online::RemoteCalls, public online::RoomListener {
  public:
    OnlineGame(Main& main, online::RoomClient& client);
    ~OnlineGame() override;
    OnlineGame(const OnlineGame&) = delete;
    OnlineGame& operator=(const OnlineGame&) = delete;

    // Takes the room's notifications from here on, with the calls that came while the screen loaded.
    void attach();
    // On every fixed-rate tick: calls that wait for the turn to arrive are tried again.
    void tick();
    online::RoomClient& client() { return client_; }

    // RemoteCalls: what the controller sends
    void toOthers(const std::string& operation, const std::vector<online::RemoteArgument>& args,
                  bool buffered = false) override;
    void toMaster(const std::string& operation, const std::vector<online::RemoteArgument>& args) override;
    void toAll(const std::string& operation, const std::vector<online::RemoteArgument>& args) override;
    bool isMaster() const override { return client_.isMaster(); }
    bool connectedAndInRoom() const override { return client_.connectedAndInRoom(); }
    void disconnect() override { client_.disconnect(); }

    // RoomListener: what the room reports
    bool takesCalls() const override { return true; }
    void onCall(const online::RoomCall& call) override;
    void onPlayerLeft(const online::RoomPlayer& player) override;

    // The member playing a seat: the person's member, or the master for a computer seat; 0 for none.
    int memberOfSeat(int seat) const;
    bool seated(int member) const;
    // Whether the member is still in the room, by user identifier.
    bool present(int member) const;
    bool isLocal(int member) const;
    std::string nickname(int member) const;
    std::string profilePicture(int member) const;

    // The start data arrived (always true on the master).
    bool started = false;
    // The board after every move and removal that went out or came in, one text per change; every
    // device of a game in step writes the same lines.
    std::vector<std::string> boardLog;
    // Calls dropped by the checks (for tests and tools).
    int droppedCalls = 0;
    // Turn signals of the master that came after the seat had already taken that turn here.
    int staleSignals = 0;

  private:
    struct Waiting {
        online::RoomCall call;
        platform::TimePoint since;
    };
    void process();
    bool mustWait(const Waiting& waiting) const;
    void dispatch(const online::RoomCall& call);
    void drop(const online::RoomCall& call, const std::string& why);
    void logBoard();
    void logBoardAfterSend(const std::string& operation, const std::vector<online::RemoteArgument>& args);
    void clearTurnStateIfPassed();

    void receiveSetStoneTo(const online::RoomCall& call, const online::calls::SetStoneTo& c);
    void receiveStealStone(const online::RoomCall& call, const online::calls::StealStone& c);
    void receiveSignalPlayer(const online::RoomCall& call, const online::calls::SignalPlayer& c);
    void receiveSetPlayerdata(const online::RoomCall& call, const online::calls::SetPlayerdata& c);
    void receiveDrawYes(const online::RoomCall& call);

    Main& main_;
    online::RoomClient& client_;
    std::deque<Waiting> waiting_;
    bool processing_ = false;
    // A remote seat that closed a mill with its last move, and the removals it is owed.
    int removingSeat_ = -1;
    int removalsLeft_ = 0;
    std::set<int> drawAccepted_;
    // The seat of the last move or removal made here or received, -1 before the first.
    int lastActor_ = -1;
};

} // namespace quarnix
