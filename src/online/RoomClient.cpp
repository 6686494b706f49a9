/*
 * Keeps the client's connection to a room service and its local picture of the room. Transport
 * events come in through pump() and onTransport(); texts and closes may wait in a queue, then
 * handle() passes them on to the on() overload for the parsed message, which updates the fields
 * and then tells the listener. Requests leave as JSON through send(), which sets them aside while
 * a seat is being resumed. The fields state_, move_ and reconnecting_ together decide what a
 * welcome, redirect, error or close means, and session_ separates the present connection from
 * earlier ones. Room requests need a welcomed connection, so connect() comes first and pump() must
 * keep running.
 */
#include "online/RoomClient.h"

#include "online/ServerMessages.h"
#include "platform/Platform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <random>

namespace quarnix::online {

using nlohmann::json;

namespace {

constexpr std::size_t loggedPart = 160; // of a dropped message, for the error log
// The visit keeps the type of the value: true goes out as a JSON boolean, 1 as a number and "1" as
// a string.
json toJson(const PropertyValue& value) {
    return std::visit([](const auto& v) { return json(v); }, value);
}

json toJson(const Properties& props) {
    // Starting from an object makes an empty map go out as {}; a default json value would go out
    // as null.
    json out = json::object();
    for (const auto& [key, value] : props) out[key] = toJson(value);
    return out;
}

json argumentJson(const RemoteArgument& argument) {
    // A reference to member 3 becomes {"member":3}. Zero or a negative id refers to nobody and
    // becomes null.
    if (const auto* ref = std::get_if<PlayerRef>(&argument))
        return ref->member > 0 ? json{{"member", ref->member}} : json(nullptr);
    if (const auto* b = std::get_if<bool>(&argument)) return *b;
    // With the other two types ruled out this must be an int; a further alternative in
    // RemoteArgument would need its own branch, or std::get throws here.
    return std::get<int>(argument);
}

} // namespace

std::string RoomPlayer::text(std::string_view key) const {
    const auto it = props.find(key);
    if (it == props.end()) return {};
    const auto* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

RoomClient::RoomClient(platform::RoomTransport& transport) : transport_(transport) {}

RoomClient::~RoomClient() {
    // The game is closing: a leave, not a drop the server should hold the seat for.
    if (state_ == State::InRoom) transport_.send(json{{"type", "leaveRoom"}}.dump());
    if (state_ != State::Disconnected) transport_.close();
}

// Kept calls are delivered before this returns, so a listener that takes calls must be ready for
// onCall() when it is set.
void RoomClient::setListener(RoomListener* listener) {
    listener_ = listener;
    if (listener_ && listener_->takesCalls()) deliverKept();
}

void RoomClient::connect(const std::string& url, const std::string& version) {
    // Ends the old session and empties untried_ and the room state, so it has to run before the
    // new addresses are gathered.
    disconnect();
    version_ = version;
    untried_.clear();
    std::string part;
    // The added space ends the last address, so no extra step is needed after the loop. "a, b"
    // gives "a" and "b": the empty part between the comma and the space is skipped.
    for (char c : url + " ") {
        if (c == ' ' || c == ',' || c == '\t' || c == '\n') {
            if (!part.empty()) untried_.push_back(std::move(part));
            // A moved-from string has no promised content, so it is emptied before the next
            // address is collected.
            part.clear();
        } else {
            part += c;
        }
    }
    // A url that is empty or only separators yields no part. It is then tried as it stands, which
    // also gives back() below an element to take.
    if (untried_.empty()) untried_.push_back(url);
    // Players spread over the nodes instead of all crowding the first one named.
    std::shuffle(untried_.begin(), untried_.end(), std::mt19937(std::random_device{}()));
    url_ = std::move(untried_.back());
    untried_.pop_back();
    openSession(url_);
}

void RoomClient::openSession(const std::string& url) {
    state_ = State::Connecting;
    // The callback remembers its own number. If it was opened as session 4 and session_ has since
    // become 5, its events are ignored.
    const std::uint64_t session = ++session_;
    transport_.open(url, [this, session](const platform::RoomTransport::Event& event) {
        if (session == session_) onTransport(event);
    });
}

void RoomClient::disconnect() {
    // Leaving on purpose: without this the server would hold the seat for a resume.
    if (state_ == State::InRoom) transport_.send(json{{"type", "leaveRoom"}}.dump());
    stopReconnecting();
    // Raised before close(), so a Closed event from this connection no longer matches and is not
    // taken for a drop. It also ends a drainHeld() or deliverKept() loop whose handler called
    // disconnect().
    ++session_;
    if (state_ != State::Disconnected) transport_.close();
    state_ = State::Disconnected;
    userId_.clear();
    ownProps_.clear();
    request_.clear();
    move_ = {};
    untried_.clear();
    leaveRoomState();
    waiting_.clear();
    kept_.clear();
    held_ = false;
}

// Member id 0 stands for nobody: isMaster() tests you_ against 0, so two cleared ids do not count
// as being the master.
void RoomClient::leaveRoomState() {
    seat_ = {};
    roomName_.clear();
    maxPlayers_ = 0;
    open_ = true;
    roomProps_.clear();
    players_.clear();
    roster_.clear();
    you_ = 0;
    master_ = 0;
}

void RoomClient::pump() {
    transport_.pump();
    // Checked after the transport has been pumped, so an event that clears tryPending_ also stops
    // the retry in the same round. Without regular calls to pump() a due retry does not start
    // here.
    if (tryPending_ && platform::engine().scheduler().now() >= nextTry_) tryReconnect();
}

void RoomClient::onTransport(const platform::RoomTransport::Event& event) {
    using Kind = platform::RoomTransport::Event::Kind;
    switch (event.kind) {
    // Answered at once even while messages are held; the welcome that follows is a text and waits
    // in the queue like the others.
    case Kind::Opened: {
        // Every hello says the client can take its seat back after a drop (online/Reconnect.cpp).
        json hello = {{"type", "hello"}, {"version", version_}, {"resume", true}};
        if (!nickname_.empty()) hello["nickname"] = nickname_;
        transport_.send(hello.dump());
        return;
    }
    case Kind::Text:
    case Kind::Closed: {
        Inbound inbound{event.kind == Kind::Closed, event.text};
        // Closes share the queue with texts, so a drop is handled after the messages that came
        // before it. A message arriving while drainHeld() is inside a handler queues up as well,
        // or it would overtake those still waiting.
        if (held_ || draining_) {
            waiting_.push_back(std::move(inbound));
            if (!held_) drainHeld();
            return;
        }
        handle(inbound);
        return;
    }
    }
}

void RoomClient::releaseMessages() {
    held_ = false;
    drainHeld();
}

void RoomClient::drainHeld() {
    // A handler may call releaseMessages() itself. The inner call returns here and the outer loop
    // carries on, so messages are not handled inside one another.
    if (draining_) return;
    draining_ = true;
    const std::uint64_t session = session_;
    // The conditions are tested again after each message, because its handler may hold messages
    // again or start another session.
    while (!held_ && !waiting_.empty() && session == session_) {
        // Taken out of the queue before it is handled: a handler that disconnects clears waiting_,
        // which would destroy an element still in use.
        Inbound next = std::move(waiting_.front());
        waiting_.pop_front();
        handle(next);
    }
    draining_ = false;
}

void RoomClient::deliverKept() {
    const std::uint64_t session = session_;
    // onCall() may replace the listener or disconnect, so both are checked before each call. Calls
    // not delivered stay in kept_ for the next listener that takes them.
    while (!kept_.empty() && listener_ && listener_->takesCalls() && session == session_) {
        RoomCall call = std::move(kept_.front());
        kept_.pop_front();
        listener_->onCall(call);
    }
}

void RoomClient::handle(const Inbound& inbound) {
    if (inbound.closed)
        handleClosed(inbound.text);
    else
        handleText(inbound.text);
}

void RoomClient::handleClosed(const std::string& why) {
    // The order of the steps matters: a failed move first, then the resume of a seat, then the
    // next address, and only then the end. With maxHops at 4, a failure at 3 hops still goes back
    // to the first node, while one at 4 falls through to the steps below.
    if (move_.phase == Move::Phase::Connecting && move_.away && move_.hops < Move::maxHops) {
        // The node a redirect named cannot be reached (it may have just died): back to the node the
        // client was pointed at, and the request again from there.
        ++move_.hops;
        // An empty room makes arrived() repeat request_ itself instead of joining the room the
        // redirect named.
        move_.room.clear();
        move_.hold.clear();
        move_.away = false;
        openSession(url_);
        return;
    }
    // A seat in a room is worth getting back: the server holds it for a while.
    if (reconnectAfterDrop()) return;
    // The listener has known the client as connected since the first welcome, moves or not.
    const bool welcomed = state_ >= State::Connected || move_.phase != Move::Phase::None;
    if (!welcomed && !untried_.empty()) {
        // That node is down: the next one of the service.
        url_ = std::move(untried_.back());
        untried_.pop_back();
        openSession(url_);
        return;
    }
    closedForGood(why, welcomed);
}

void RoomClient::closedForGood(const std::string& why, bool welcomed) {
    // Late events of the lost connection no longer match after this, and a running drain stops.
    ++session_;
    state_ = State::Disconnected;
    userId_.clear();
    ownProps_.clear();
    request_.clear();
    move_ = {};
    leaveRoomState();
    // Everything is reset before the listener hears of it, so a callback may call connect() at
    // once without its new state being wiped afterwards.
    if (!listener_) return;
    if (welcomed)
        listener_->onDisconnected(why);
    else
        listener_->onConnectFailed(why);
}

// Costs only the one message: the connection and the room state stay as they are. Being void, it
// lets a handler log and leave in one return statement.
void RoomClient::dropped(const std::string& why, const std::string& text) {
    platform::engine().errorLog().error("Room: dropped a message (" + why +
                                        "): " + text.substr(0, std::min(text.size(), loggedPart)));
}

// The pointer leads into players_, so it holds only until a member is added or removed or the list
// is replaced.
RoomPlayer* RoomClient::findPlayer(int member) {
    auto it = std::find_if(players_.begin(), players_.end(),
                           [member](const RoomPlayer& p) { return p.member == member; });
    return it == players_.end() ? nullptr : &*it;
}

const RoomPlayer* RoomClient::player(int member) const {
    auto it = std::find_if(players_.begin(), players_.end(),
                           [member](const RoomPlayer& p) { return p.member == member; });
    return it == players_.end() ? nullptr : &*it;
}

const RoomPlayer* RoomClient::everPlayer(int member) const {
    // Present members come from players_ because the copies in roster_ are not updated when a
    // reconnecting flag changes.
    if (const RoomPlayer* present = player(member)) return present;
    const auto it = roster_.find(member);
    return it == roster_.end() ? nullptr : &it->second;
}

void RoomClient::handleText(const std::string& text) {
    auto parsed = parseServerMessage(text);
    if (const auto* malformed = std::get_if<Malformed>(&parsed)) return dropped(malformed->what, text);
    const ServerMessage& message = std::get<ServerMessage>(parsed);
    // Messages numbered 0 skip the check for repeats. The check runs before the handlers, so a
    // repeated call or change is not applied twice.
    if (message.seq != 0 && !freshRoomFrame(message.seq)) return; // had it before the connection dropped
    // The overload is picked by the type of the body, so a new message type does not compile until
    // it has its own on().
    std::visit([&](const auto& m) { on(m, text); }, message.body);
}

void RoomClient::on(const msg::Welcome& m, const std::string& text) {
    if (state_ != State::Connecting) return dropped("a second welcome", text);
    userId_ = m.userId;
    state_ = State::Connected;
    untried_.clear(); // a later loss of this connection is a disconnect, not a failover
    // Only a plain connect is reported here. After a resume or a move the listener already counts
    // the client as connected, and the pending work goes on instead.
    if (reconnecting_)
        sendResume();
    else if (move_.phase == Move::Phase::Connecting)
        arrived();
    else if (listener_)
        listener_->onConnectedToMaster();
}

void RoomClient::on(const msg::Redirect& m, const std::string& text) {
    if (reconnecting_ && m.request == "resume") return followResumeRedirect(m.address, m.name);
    // A move in its Joining phase passes this test: the node reached by one redirect may name yet
    // another.
    if (state_ != State::Joining || move_.phase == Move::Phase::Connecting)
        return dropped("a redirect with no room request in flight", text);
    followRedirect(m.address, m.name, m.hold);
}

void RoomClient::on(const msg::LobbyJoined&, const std::string& text) {
    // The comparison relies on the order of State: Disconnected and Connecting come before
    // Connected, and the states after it all belong to a welcomed client.
    if (state_ < State::Connected) return dropped("not connected", text);
    if (state_ != State::InRoom) state_ = State::InLobby;
    if (listener_) listener_->onJoinedLobby();
}

void RoomClient::on(const msg::Joined& m, const std::string&) {
    roomName_ = m.roomName;
    maxPlayers_ = m.maxPlayers;
    open_ = m.open;
    roomProps_ = m.roomProps;
    players_ = m.players;
    // Flags are set before roster_ is filled, so its copies carry them too. An id that is not
    // among the players is skipped.
    for (int member : m.reconnecting)
        if (RoomPlayer* p = findPlayer(member)) p->reconnecting = true;
    // Member ids belong to one room; old entries would make everPlayer() resolve an id to somebody
    // from the room before.
    roster_.clear();
    for (const auto& p : players_) roster_[p.member] = p;
    you_ = m.you;
    master_ = m.master;
    state_ = State::InRoom;
    // The request has been answered, so a later close must not be mistaken for a failed move.
    move_ = {};
    // A negative grace time counts as none: -1 becomes 0, while 5000 stays 5000 milliseconds.
    rememberSeat(m.resumeToken, platform::Millis(std::max(0, m.resumeGraceMs)));
    // Told last, so the listener can already read the players, the master and the properties.
    // Which callback runs depends on the server's answer, since joinOrCreate can end either way.
    if (listener_) {
        if (m.created)
            listener_->onCreatedRoom();
        else
            listener_->onJoinedRoom();
    }
}

void RoomClient::on(const msg::Left&, const std::string&) {
    // Also forgets the seat. The client ends up Connected rather than InLobby, and no listener
    // callback runs.
    leaveRoomState();
    state_ = State::Connected;
}

void RoomClient::on(const msg::PlayerEntered& m, const std::string& text) {
    if (!inRoom()) return dropped("not in a room", text);
    // A second entry with the same id would stay hidden behind the first, because lookups stop at
    // the first match.
    if (findPlayer(m.player.member)) return dropped("the member is in the room already", text);
    players_.push_back(m.player);
    roster_[m.player.member] = m.player;
    if (listener_) listener_->onPlayerEntered(players_.back());
}

void RoomClient::on(const msg::PlayerLeft& m, const std::string& text) {
    if (!inRoom()) return dropped("not in a room", text);
    auto it = std::find_if(players_.begin(), players_.end(),
                           [&](const RoomPlayer& p) { return p.member == m.member; });
    if (it == players_.end()) return dropped("no such member", text);
    // Copied because erase() destroys the element while the listener still needs it. The copy in
    // roster_ stays for late references, and master_ stays until the server names another.
    RoomPlayer gone = *it;
    players_.erase(it);
    if (listener_) listener_->onPlayerLeft(gone);
}

void RoomClient::on(const msg::MasterSwitched& m, const std::string& text) {
    if (!inRoom()) return dropped("not in a room", text);
    master_ = m.master;
    if (listener_) listener_->onMasterSwitched(master_);
}

void RoomClient::on(const msg::RoomChanged& m, const std::string& text) {
    if (!inRoom()) return dropped("not in a room", text);
    applyPropertyChange(roomProps_, m.props);
    // A message without this value leaves open_ as it was; absent does not mean closed.
    if (m.open) open_ = *m.open;
    if (listener_) listener_->onRoomPropertiesChanged();
}

void RoomClient::on(const msg::PlayerChanged& m, const std::string& text) {
    if (!inRoom()) return dropped("not in a room", text);
    RoomPlayer* changed = findPlayer(m.member);
    if (!changed) return dropped("no such member", text);
    applyPropertyChange(changed->props, m.props);
    if (m.nickname) changed->nickname = *m.nickname;
    // Refreshes the copy, so that everPlayer() still gives the latest name and properties after
    // the member has left.
    roster_[changed->member] = *changed;
    if (listener_) listener_->onPlayerPropertiesChanged(*changed);
}

void RoomClient::on(const msg::Call& m, const std::string& text) {
    if (!inRoom()) return dropped("not in a room", text);
    if (listener_ && listener_->takesCalls())
        listener_->onCall(m.call);
    else
        kept_.push_back(m.call);
}

void RoomClient::on(const msg::Error& m, const std::string&) {
    const bool roomRequest = m.request == "joinRandom" || m.request == "createRoom" ||
                             m.request == "joinRoom" || m.request == "joinOrCreate";
    // Must come before move_ is reset below, since the retry works from the move. A joinRoom
    // request comes from arrived(), so its failure here means a redirected join went wrong.
    if (m.request == "joinRoom" && move_.phase == Move::Phase::Joining && retryAfterFailedMove(m.code))
        return;
    if (m.request == "resume" && reconnecting_)
        return giveUpReconnect("the seat could not be resumed: " + m.code);
    if (roomRequest) move_ = {};
    if (roomRequest && state_ == State::Joining) state_ = State::InLobby;
    // The refusal takes the same path as a lost connection, so on a first connect the next untried
    // address gets its turn.
    if (m.request == "hello" && state_ == State::Connecting) {
        // The server does not take this client (another application version): no connection.
        transport_.close();
        handleClosed("the server refused the hello: " + m.code);
    } else if (m.request == "joinRandom" && m.code == "no_match") {
        if (listener_) listener_->onJoinRandomFailed(m.code, m.message);
    } else {
        platform::engine().errorLog().error("Room: the server refused " +
                                            (m.request.empty() ? std::string("a message") : m.request) +
                                            ": " + m.code + " " + m.message);
    }
}

void RoomClient::on(const msg::Pong&, const std::string&) {
    // The answer to a ping; the connection is alive.
}

void RoomClient::on(const msg::PlayerReconnecting& m, const std::string& text) {
    markReconnecting(m.member, true, text);
}

void RoomClient::on(const msg::PlayerReconnected& m, const std::string& text) {
    markReconnecting(m.member, false, text);
}

void RoomClient::markReconnecting(int member, bool away, const std::string& text) {
    if (!inRoom()) return dropped("not in a room", text);
    RoomPlayer* p = findPlayer(member);
    if (!p) return dropped("no such member", text);
    // The member stays in players_ with the flag set; only a PlayerLeft message takes it out.
    p->reconnecting = away;
    if (!listener_) return;
    if (away)
        listener_->onPlayerReconnecting(*p);
    else
        listener_->onPlayerReconnected(*p);
}

void RoomClient::send(const std::string& text, bool roomRequest) {
    // Once unsent_ is full, further requests are dropped, so the earliest ones are those that
    // survive.
    if (reconnecting_) {
        // Kept for the resumed seat, within reason.
        if (unsent_.size() < ReconnectBackoff::keptRequests) unsent_.emplace_back(text, roomRequest);
        return;
    }
    if (state_ == State::Disconnected) return;
    transport_.send(text);
    // Only requests sent from a known seat are counted. A wrong roomRequest flag would shift the
    // numbers by which a resume tells what arrived.
    if (!roomRequest || !seat_.known()) return;
    // What was still on its way when a connection drops is lost with it: kept until a resume says
    // what arrived.
    recentlySent_.emplace_back(++sentInRoom_, text);
    // The oldest goes first, but numbers are not reused: with a limit of 3, five requests would
    // leave those numbered 3, 4 and 5.
    if (recentlySent_.size() > ReconnectBackoff::keptRequests) recentlySent_.pop_front();
}

// Keeps the text so that another node can be sent the same request, and starts a new move so that
// its hops count from 0. Callers check first that the client is connected and outside a room.
void RoomClient::sendRoomRequestText(std::string text) {
    state_ = State::Joining;
    request_ = std::move(text);
    move_ = {};
    send(request_);
}

void RoomClient::arrived() {
    // A new connection is a new client to that node: it gets what the last one had been told.
    if (!ownProps_.empty()) send(json{{"type", "setPlayerProps"}, {"props", toJson(ownProps_)}}.dump());
    // Set before the join is sent, so that an error answering it is recognised as belonging to a
    // move.
    move_.phase = Move::Phase::Joining;
    state_ = State::Joining;
    // With no room named, the new node gets the original request again; otherwise a joinRoom for
    // that room takes its place.
    if (move_.room.empty()) return send(request_);
    json join{{"type", "joinRoom"}, {"name", move_.room}};
    // The seat kept there for this client: the node lets it in without asking the directory again.
    if (!move_.hold.empty()) join["hold"] = move_.hold;
    send(join.dump());
}

// Ignored without a connection. The state changes only when the server answers with LobbyJoined.
void RoomClient::joinLobby(const std::string& name, bool sql) {
    if (!connected()) return;
    send(json{{"type", "joinLobby"}, {"lobby", name}, {"lobbyKind", sql ? "sql" : "default"}}.dump());
}

void RoomClient::joinRandomRoom(const std::string& lobby, bool sql, const std::string& filter,
                                int expectedMaxPlayers) {
    if (!connected() || inRoom()) return;
    sendRoomRequestText(json{{"type", "joinRandom"},
                             {"lobby", lobby},
                             {"lobbyKind", sql ? "sql" : "default"},
                             {"filter", filter},
                             {"expectedMaxPlayers", expectedMaxPlayers}}
                            .dump());
}

void RoomClient::sendRoomRequest(const char* type, const RoomOptions& options) {
    if (!connected() || inRoom()) return;
    json request = {{"type", type},
                    {"lobby", options.lobby},
                    {"lobbyKind", options.sqlLobby ? "sql" : "default"},
                    {"maxPlayers", options.maxPlayers},
                    {"open", options.open},
                    {"visible", options.visible},
                    {"publishUserId", options.publishUserId},
                    {"props", toJson(options.props)},
                    {"lobbyProps", options.lobbyProps}};
    // Without a chosen name the key is left out altogether, rather than sent as an empty text.
    if (options.name) request["name"] = *options.name;
    sendRoomRequestText(request.dump());
}

void RoomClient::createRoom(const RoomOptions& options) {
    sendRoomRequest("createRoom", options);
}

void RoomClient::joinOrCreateRoom(const RoomOptions& options) {
    sendRoomRequest("joinOrCreate", options);
}

// Stored even without a connection, because the next hello carries it. Passing inRoom() has the
// request counted for a resume only when it is made inside a room.
void RoomClient::setNickname(const std::string& nickname) {
    nickname_ = nickname;
    if (connected()) send(json{{"type", "setNickname"}, {"nickname", nickname}}.dump(), inRoom());
}

void RoomClient::setLocalProperties(const Properties& props) {
    if (!connected()) return;
    // Merged, not replaced: setting a to 1 and later b to 2 leaves both in ownProps_, though the
    // second message carries only b. A node the client moves to gets the whole set from arrived().
    for (const auto& [key, value] : props) ownProps_.insert_or_assign(key, value);
    send(json{{"type", "setPlayerProps"}, {"props", toJson(props)}}.dump(), inRoom());
}

// The member key is what tells this from a change of the client's own properties. The local copy
// in players_ changes only once the server reports it.
void RoomClient::setPlayerProperties(int member, const Properties& props) {
    if (!inRoom()) return;
    send(json{{"type", "setPlayerProps"}, {"member", member}, {"props", toJson(props)}}.dump(), true);
}

// Every device runs the waiting room's countdown, but only the master's changes reach the room: the
// server refuses a room change from anyone else, and the master takes the same steps itself.
void RoomClient::setRoomOpen(bool open) {
    // isMaster() can also be true while a seat is being resumed, so inRoom() is tested as well.
    if (!inRoom() || !isMaster()) return;
    send(json{{"type", "setRoom"}, {"open", open}}.dump(), true);
}

void RoomClient::setRoomOpenAndVisible(bool open, bool visible) {
    if (!inRoom() || !isMaster()) return;
    send(json{{"type", "setRoom"}, {"open", open}, {"visible", visible}}.dump(), true);
}

void RoomClient::sendCall(const char* target, const std::string& operation,
                          const std::vector<RemoteArgument>& args) {
    // Calls made while the seat is being resumed are let through: send() puts them into unsent_
    // instead of on the wire.
    if (!inRoom() && !reconnecting_) return;
    json list = json::array();
    for (const auto& a : args) list.push_back(argumentJson(a));
    send(json{{"type", "call"}, {"target", target}, {"name", operation}, {"args", std::move(list)}}.dump(),
         true);
}

void RoomClient::toOthers(const std::string& operation, const std::vector<RemoteArgument>& args,
                          bool buffered) {
    sendCall(buffered ? "othersBuffered" : "others", operation, args);
}

// Goes to the server even when this client is the master itself; nothing is run locally here.
void RoomClient::toMaster(const std::string& operation, const std::vector<RemoteArgument>& args) {
    sendCall("master", operation, args);
}

void RoomClient::toAll(const std::string& operation, const std::vector<RemoteArgument>& args) {
    sendCall("all", operation, args);
}

} // namespace quarnix::online
