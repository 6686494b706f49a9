#pragma once

#include "online/Reconnect.h"
#include "online/RemoteCalls.h"
#include "platform/RoomTransport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quarnix::online {

namespace msg { // online/ServerMessages.h
struct Welcome;
struct Redirect;
struct LobbyJoined;
struct Joined;
struct Left;
struct PlayerEntered;
struct PlayerLeft;
struct MasterSwitched;
struct RoomChanged;
struct PlayerChanged;
struct Call;
struct Error;
struct Pong;
struct Resumed;
struct PlayerReconnecting;
struct PlayerReconnected;
} // namespace msg

// A room or player property: 32-bit integers, booleans and short texts.
using PropertyValue = std::variant<int, bool, std::string>;
using Properties = std::map<std::string, PropertyValue, std::less<>>;

struct RoomPlayer {
    int member = 0;
    std::string userId;
    std::string nickname;
    Properties props;
    bool reconnecting = false; // its connection dropped; the server holds its seat for a while
    // The text of a property ("" when it is not a text or not set).
    std::string text(std::string_view key) const;
};

struct RoomCall {
    int from = 0; // the member id of the sender, as the server stamped it
    std::string name;
    std::vector<RemoteArgument> args;
};

struct RoomOptions {
    std::optional<std::string> name;
    std::string lobby;     // "" is the server's default lobby
    bool sqlLobby = false; // the kind of lobby that filters rooms by expressions
    bool visible = true;
    bool open = true;
    bool publishUserId = true;
    int maxPlayers = 2;
    Properties props;
    std::vector<std::string> lobbyProps;
};

// What the menu or the game screen hears of the room. Every call comes on the main thread, in the
// order the server sent the messages.
class RoomListener {
  public:
    virtual ~RoomListener() = default;
    virtual void onConnectedToMaster() {}
    // The connection could not be made (or the server refused the hello).
    virtual void onConnectFailed(const std::string& /*why*/) {}
    virtual void onDisconnected(const std::string& /*why*/) {}
    virtual void onJoinedLobby() {}
    virtual void onJoinRandomFailed(const std::string& /*code*/, const std::string& /*message*/) {}
    virtual void onCreatedRoom() {}
    virtual void onJoinedRoom() {}
    virtual void onPlayerEntered(const RoomPlayer&) {}
    virtual void onPlayerLeft(const RoomPlayer&) {}
    virtual void onMasterSwitched(int /*member*/) {}
    virtual void onPlayerPropertiesChanged(const RoomPlayer&) {}
    virtual void onRoomPropertiesChanged() {}
    // Another member's connection dropped and its seat waits for it; then it is back (or leaves).
    virtual void onPlayerReconnecting(const RoomPlayer&) {}
    virtual void onPlayerReconnected(const RoomPlayer&) {}
    // This client lost its connection in a room and is getting its seat back; then it has it again.
    // When that fails, onDisconnected follows.
    virtual void onReconnecting() {}
    virtual void onReconnected() {}
    // Remote calls reach only a listener that takes them (the game screen); until one does, the
    // client keeps them, so that a game screen that starts late still gets everything sent to it.
    virtual bool takesCalls() const { return false; }
    virtual void onCall(const RoomCall&) {}
};

// The game's client of the room server: the protocol (JSON text messages) over the platform's
// transport. It lives for the whole run, across screen changes; only the main thread uses it.
class RoomClient final : public RemoteCalls {
  public:
    enum class State { Disconnected, Connecting, Connected, InLobby, Joining, InRoom };

    explicit RoomClient(platform::RoomTransport& transport);
    ~RoomClient() override;
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    void setListener(RoomListener* listener);
    RoomListener* listener() const { return listener_; }

    // url is one address (ws://host:port/path) or several, split by spaces or commas: the nodes of
    // one room service, tried in a random order until one welcomes the client.
    void connect(const std::string& url, const std::string& version);
    void disconnect() override;
    State state() const { return state_; }
    bool connected() const { return state_ >= State::Connected; }
    bool inLobby() const { return state_ == State::InLobby; }
    bool inRoom() const { return state_ == State::InRoom; }
    // The server's identifier of this client for this connection.
    const std::string& userId() const { return userId_; }

    void joinLobby(const std::string& name, bool sql);
    void joinRandomRoom(const std::string& lobby, bool sql, const std::string& filter,
                        int expectedMaxPlayers);
    void createRoom(const RoomOptions& options);
    void joinOrCreateRoom(const RoomOptions& options);
    void setNickname(const std::string& nickname);
    // Own properties; kept by the server for the next room too when sent before joining one.
    void setLocalProperties(const Properties& props);
    // Another member's properties (the master hands out seats).
    void setPlayerProperties(int member, const Properties& props);
    void setRoomOpen(bool open);
    void setRoomOpenAndVisible(bool open, bool visible);

    // The room as last reported by the server (empty outside a room).
    const std::vector<RoomPlayer>& players() const { return players_; }
    const RoomPlayer* player(int member) const;
    // Also members who have left, so that references in late calls still resolve.
    const RoomPlayer* everPlayer(int member) const;
    const RoomPlayer* localPlayer() const { return player(you_); }
    int localMember() const { return you_; }
    int masterMember() const { return master_; }
    int maxPlayers() const { return maxPlayers_; }
    bool roomOpen() const { return open_; }
    const std::string& roomName() const { return roomName_; }
    const Properties& roomProperties() const { return roomProps_; }

    // RemoteCalls
    void toOthers(const std::string& operation, const std::vector<RemoteArgument>& args,
                  bool buffered = false) override;
    void toMaster(const std::string& operation, const std::vector<RemoteArgument>& args) override;
    void toAll(const std::string& operation, const std::vector<RemoteArgument>& args) override;
    bool isMaster() const override { return (inRoom() || reconnecting_) && you_ != 0 && you_ == master_; }
    // A seat being resumed still counts: the game waits for it instead of ending for this device.
    bool connectedAndInRoom() const override { return inRoom() || reconnecting_; }
    bool reconnecting() const { return reconnecting_; }
    // Seats taken back after a drop since the client started (for tests and tools).
    int resumes() const { return resumes_; }

    // While held (a screen loads), messages wait here and are handled on release, in order.
    void holdMessages() { held_ = true; }
    void releaseMessages();
    bool holding() const { return held_; }
    // Hands over what the transport has waiting.
    void pump();

    // The calls kept for a game screen (for tests and tools).
    std::size_t keptCalls() const { return kept_.size(); }

  private:
    struct Inbound {
        bool closed = false;
        std::string text;
    };
    void onTransport(const platform::RoomTransport::Event& event);
    void handle(const Inbound& inbound);
    void handleText(const std::string& text);
    void on(const msg::Welcome& m, const std::string& text);
    void on(const msg::Redirect& m, const std::string& text);
    void on(const msg::LobbyJoined& m, const std::string& text);
    void on(const msg::Joined& m, const std::string& text);
    void on(const msg::Left& m, const std::string& text);
    void on(const msg::PlayerEntered& m, const std::string& text);
    void on(const msg::PlayerLeft& m, const std::string& text);
    void on(const msg::MasterSwitched& m, const std::string& text);
    void on(const msg::RoomChanged& m, const std::string& text);
    void on(const msg::PlayerChanged& m, const std::string& text);
    void on(const msg::Call& m, const std::string& text);
    void on(const msg::Error& m, const std::string& text);
    void on(const msg::Pong& m, const std::string& text);
    void on(const msg::Resumed& m, const std::string& text);
    void on(const msg::PlayerReconnecting& m, const std::string& text);
    void on(const msg::PlayerReconnected& m, const std::string& text);
    void markReconnecting(int member, bool away, const std::string& text);
    // Resuming the seat after a drop (online/Reconnect.cpp).
    void rememberSeat(const std::string& token, platform::Millis grace);
    bool freshRoomFrame(std::uint64_t seq);
    bool reconnectAfterDrop();
    void tryReconnect();
    void sendResume();
    void followResumeRedirect(const std::string& address, const std::string& room);
    void giveUpReconnect(const std::string& why);
    void stopReconnecting();
    void handleClosed(const std::string& why);
    void closedForGood(const std::string& why, bool welcomed);
    void drainHeld();
    void deliverKept();
    // roomRequest: a request that changes the room, counted and kept for a resume to send again.
    void send(const std::string& text, bool roomRequest = false);
    void sendCall(const char* target, const std::string& operation, const std::vector<RemoteArgument>& args);
    void sendRoomRequest(const char* type, const RoomOptions& options);
    void leaveRoomState();
    void dropped(const std::string& why, const std::string& text);
    RoomPlayer* findPlayer(int member);
    void openSession(const std::string& url);
    void sendRoomRequestText(std::string text);
    void followRedirect(const std::string& address, const std::string& room, const std::string& hold);
    bool retryAfterFailedMove(const std::string& code);
    void arrived();
    void giveUpMove(const std::string& why);

    // A room request in flight, and where it has been sent on its way to the node hosting its room.
    // The listener never hears of the moves: it sees the request answered, as with one node.
    struct Move {
        enum class Phase { None, Connecting, Joining };
        Phase phase = Phase::None;
        std::string room; // the room named by the redirect; "" repeats the request itself
        std::string hold; // the seat the redirect says is kept there for this client, if any
        // Redirects and repeats so far: a node that keeps sending the client on is broken, and
        // after this many the request counts as failed.
        static constexpr int maxHops = 4;
        int hops = 0;
        bool away = false; // connected to a node other than the one the client was pointed at
    };

    platform::RoomTransport& transport_;
    RoomListener* listener_ = nullptr;
    State state_ = State::Disconnected;
    std::string version_;
    std::string url_;                  // the address that welcomed the client; a redirect keeps it
    std::vector<std::string> untried_; // addresses of connect() not tried yet, next one last
    std::string nickname_;
    Properties ownProps_; // as the server holds them, to give a node the client moves to
    std::string request_; // the last room request, to repeat it elsewhere
    Move move_;
    std::string userId_;
    std::uint64_t session_ = 0; // raised by every connect and disconnect

    std::string roomName_;
    int maxPlayers_ = 0;
    bool open_ = true;
    Properties roomProps_;
    std::vector<RoomPlayer> players_;
    std::map<int, RoomPlayer> roster_;
    int you_ = 0;
    int master_ = 0;

    ResumableSeat seat_;
    ReconnectBackoff backoff_;
    bool reconnecting_ = false;
    int resumes_ = 0;
    bool tryPending_ = false;
    platform::TimePoint nextTry_{};
    std::deque<std::pair<std::string, bool>> unsent_;                // sent while the seat was being resumed
    std::uint64_t sentInRoom_ = 0;                                   // room requests sent in this room
    std::deque<std::pair<std::uint64_t, std::string>> recentlySent_; // the last of them, by number

    bool held_ = false;
    bool draining_ = false;
    std::deque<Inbound> waiting_;
    std::deque<RoomCall> kept_;
};

} // namespace quarnix::online
