#include "online/RoomClient.h"

#include "platform/Platform.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <random>

namespace quarnix::online {

using nlohmann::json;

namespace {

constexpr std::size_t loggedPart = 160; // of a dropped message, for the error log
json toJson(const PropertyValue& value) {
    return std::visit([](const auto& v) { return json(v); }, value);
}

json toJson(const Properties& props) {
    json out = json::object();
    for (const auto& [key, value] : props) out[key] = toJson(value);
    return out;
}

// A 32-bit integer, or nothing: a number of any other size or kind is a malformed message.
std::optional<int> int32(const json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
}

struct Malformed {
    std::string what;
};

int requiredInt(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) throw Malformed{std::string("no \"") + key + "\""};
    const auto v = int32(*it);
    if (!v) throw Malformed{std::string("\"") + key + "\" is not a 32-bit integer"};
    return *v;
}

std::string requiredString(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) throw Malformed{std::string("\"") + key + "\" is not a text"};
    return it->get<std::string>();
}

std::string optionalString(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

const json& requiredObject(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object())
        throw Malformed{std::string("\"") + key + "\" is not an object"};
    return *it;
}

PropertyValue propertyValue(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) return v.get<std::string>();
    if (const auto i = int32(v)) return *i;
    throw Malformed{"a property value is neither a 32-bit integer, a boolean nor a text"};
}

// Applies a change as the server reports it: null removes a key.
void applyProperties(Properties& props, const json& change) {
    if (!change.is_object()) throw Malformed{"properties are not an object"};
    for (const auto& [key, value] : change.items()) {
        if (value.is_null())
            props.erase(key);
        else
            props.insert_or_assign(key, propertyValue(value));
    }
}

RoomPlayer readPlayer(const json& p) {
    if (!p.is_object()) throw Malformed{"a player is not an object"};
    RoomPlayer player;
    player.member = requiredInt(p, "member");
    if (player.member < 1) throw Malformed{"member ids start at 1"};
    player.userId = optionalString(p, "userId");
    player.nickname = optionalString(p, "nickname");
    if (const auto it = p.find("props"); it != p.end()) applyProperties(player.props, *it);
    return player;
}

RemoteArgument readArgument(const json& a) {
    if (a.is_boolean()) return a.get<bool>();
    if (a.is_null()) return PlayerRef{0};
    if (a.is_object()) {
        const int member = requiredInt(a, "member");
        if (member < 1) throw Malformed{"member ids start at 1"};
        return PlayerRef{member};
    }
    if (const auto i = int32(a)) return *i;
    throw Malformed{"an argument is neither a 32-bit integer, a boolean nor a player"};
}

json argumentJson(const RemoteArgument& argument) {
    if (const auto* ref = std::get_if<PlayerRef>(&argument))
        return ref->member > 0 ? json{{"member", ref->member}} : json(nullptr);
    if (const auto* b = std::get_if<bool>(&argument)) return *b;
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
    if (state_ != State::Disconnected) transport_.close();
}

void RoomClient::setListener(RoomListener* listener) {
    listener_ = listener;
    if (listener_ && listener_->takesCalls()) deliverKept();
}

void RoomClient::connect(const std::string& url, const std::string& version) {
    disconnect();
    version_ = version;
    untried_.clear();
    std::string part;
    for (char c : url + " ") {
        if (c == ' ' || c == ',' || c == '\t' || c == '\n') {
            if (!part.empty()) untried_.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (untried_.empty()) untried_.push_back(url);
    // Players spread over the nodes instead of all crowding the first one named.
    std::shuffle(untried_.begin(), untried_.end(), std::mt19937(std::random_device{}()));
    url_ = std::move(untried_.back());
    untried_.pop_back();
    openSession(url_);
}

void RoomClient::openSession(const std::string& url) {
    state_ = State::Connecting;
    const std::uint64_t session = ++session_;
    transport_.open(url, [this, session](const platform::RoomTransport::Event& event) {
        if (session == session_) onTransport(event);
    });
}

void RoomClient::disconnect() {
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

void RoomClient::leaveRoomState() {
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
}

void RoomClient::onTransport(const platform::RoomTransport::Event& event) {
    using Kind = platform::RoomTransport::Event::Kind;
    switch (event.kind) {
    case Kind::Opened: {
        json hello = {{"type", "hello"}, {"version", version_}};
        if (!nickname_.empty()) hello["nickname"] = nickname_;
        send(hello.dump());
        return;
    }
    case Kind::Text:
    case Kind::Closed: {
        Inbound inbound{event.kind == Kind::Closed, event.text};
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
    if (draining_) return;
    draining_ = true;
    const std::uint64_t session = session_;
    while (!held_ && !waiting_.empty() && session == session_) {
        Inbound next = std::move(waiting_.front());
        waiting_.pop_front();
        handle(next);
    }
    draining_ = false;
}

void RoomClient::deliverKept() {
    const std::uint64_t session = session_;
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
    if (move_.phase == Move::Phase::Connecting && move_.away && move_.hops < Move::maxHops) {
        // The node a redirect named cannot be reached (it may have just died): back to the node the
        // client was pointed at, and the request again from there.
        ++move_.hops;
        move_.room.clear();
        move_.hold.clear();
        move_.away = false;
        openSession(url_);
        return;
    }
    // The listener has known the client as connected since the first welcome, moves or not.
    const bool welcomed = state_ >= State::Connected || move_.phase != Move::Phase::None;
    if (!welcomed && !untried_.empty()) {
        // That node is down: the next one of the service.
        url_ = std::move(untried_.back());
        untried_.pop_back();
        openSession(url_);
        return;
    }
    ++session_;
    state_ = State::Disconnected;
    userId_.clear();
    ownProps_.clear();
    request_.clear();
    move_ = {};
    leaveRoomState();
    if (!listener_) return;
    if (welcomed)
        listener_->onDisconnected(why);
    else
        listener_->onConnectFailed(why);
}

void RoomClient::dropped(const std::string& why, const std::string& text) {
    platform::engine().errorLog().error("Room: dropped a message (" + why +
                                        "): " + text.substr(0, std::min(text.size(), loggedPart)));
}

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
    if (const RoomPlayer* present = player(member)) return present;
    const auto it = roster_.find(member);
    return it == roster_.end() ? nullptr : &it->second;
}

void RoomClient::handleText(const std::string& text) {
    const json message = json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return dropped("not a JSON object", text);
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return dropped("no type", text);
    const std::string kind = type->get<std::string>();
    const std::uint64_t session = session_;
    RoomListener* listener = listener_;
    try {
        if (kind == "welcome") {
            if (state_ != State::Connecting) throw Malformed{"a second welcome"};
            userId_ = requiredString(message, "userId");
            state_ = State::Connected;
            untried_.clear(); // a later loss of this connection is a disconnect, not a failover
            if (move_.phase == Move::Phase::Connecting)
                arrived();
            else if (listener)
                listener->onConnectedToMaster();
        } else if (kind == "redirect") {
            if (state_ != State::Joining || move_.phase == Move::Phase::Connecting)
                throw Malformed{"a redirect with no room request in flight"};
            followRedirect(requiredString(message, "address"), requiredString(message, "name"),
                           optionalString(message, "hold"));
        } else if (kind == "lobbyJoined") {
            if (state_ < State::Connected) throw Malformed{"not connected"};
            if (state_ != State::InRoom) state_ = State::InLobby;
            if (listener) listener->onJoinedLobby();
        } else if (kind == "joined") {
            const json& room = requiredObject(message, "room");
            const int you = requiredInt(message, "you");
            const int master = requiredInt(message, "master");
            const auto list = message.find("players");
            if (list == message.end() || !list->is_array()) throw Malformed{"no player list"};
            std::vector<RoomPlayer> players;
            for (const auto& p : *list) players.push_back(readPlayer(p));
            Properties props;
            if (const auto it = room.find("props"); it != room.end()) applyProperties(props, *it);
            const int maxPlayers = requiredInt(room, "maxPlayers");
            const auto open = room.find("open");
            const auto created = message.find("created");
            // Read whole before anything changes: a malformed message leaves the state as it was.
            roomName_ = optionalString(room, "name");
            maxPlayers_ = maxPlayers;
            open_ = open == room.end() || !open->is_boolean() || open->get<bool>();
            roomProps_ = std::move(props);
            players_ = std::move(players);
            roster_.clear();
            for (const auto& p : players_) roster_[p.member] = p;
            you_ = you;
            master_ = master;
            state_ = State::InRoom;
            move_ = {};
            const bool byMe = created != message.end() && created->is_boolean() && created->get<bool>();
            if (listener) {
                if (byMe)
                    listener->onCreatedRoom();
                else
                    listener->onJoinedRoom();
            }
        } else if (kind == "left") {
            leaveRoomState();
            state_ = State::Connected;
        } else if (kind == "playerEntered") {
            if (!inRoom()) throw Malformed{"not in a room"};
            RoomPlayer entered = readPlayer(requiredObject(message, "player"));
            if (findPlayer(entered.member)) throw Malformed{"the member is in the room already"};
            players_.push_back(entered);
            roster_[entered.member] = entered;
            if (listener) listener->onPlayerEntered(players_.back());
        } else if (kind == "playerLeft") {
            if (!inRoom()) throw Malformed{"not in a room"};
            const int member = requiredInt(message, "member");
            auto it = std::find_if(players_.begin(), players_.end(),
                                   [member](const RoomPlayer& p) { return p.member == member; });
            if (it == players_.end()) throw Malformed{"no such member"};
            RoomPlayer gone = *it;
            players_.erase(it);
            if (listener) listener->onPlayerLeft(gone);
        } else if (kind == "masterSwitched") {
            if (!inRoom()) throw Malformed{"not in a room"};
            master_ = requiredInt(message, "master");
            if (listener) listener->onMasterSwitched(master_);
        } else if (kind == "roomChanged") {
            if (!inRoom()) throw Malformed{"not in a room"};
            Properties props = roomProps_;
            if (const auto it = message.find("props"); it != message.end()) applyProperties(props, *it);
            roomProps_ = std::move(props);
            if (const auto it = message.find("open"); it != message.end() && it->is_boolean())
                open_ = it->get<bool>();
            if (listener) listener->onRoomPropertiesChanged();
        } else if (kind == "playerChanged") {
            if (!inRoom()) throw Malformed{"not in a room"};
            RoomPlayer* changed = findPlayer(requiredInt(message, "member"));
            if (!changed) throw Malformed{"no such member"};
            Properties props = changed->props;
            if (const auto it = message.find("props"); it != message.end()) applyProperties(props, *it);
            changed->props = std::move(props);
            if (const auto it = message.find("nickname"); it != message.end() && it->is_string())
                changed->nickname = it->get<std::string>();
            roster_[changed->member] = *changed;
            if (listener) listener->onPlayerPropertiesChanged(*changed);
        } else if (kind == "call") {
            if (!inRoom()) throw Malformed{"not in a room"};
            RoomCall call;
            call.from = requiredInt(message, "from");
            call.name = requiredString(message, "name");
            const auto args = message.find("args");
            if (args != message.end()) {
                if (!args->is_array()) throw Malformed{"the arguments are not a list"};
                for (const auto& a : *args) call.args.push_back(readArgument(a));
            }
            if (listener && listener->takesCalls())
                listener->onCall(call);
            else
                kept_.push_back(std::move(call));
        } else if (kind == "error") {
            const std::string code = optionalString(message, "code");
            const std::string why = optionalString(message, "message");
            const std::string request = optionalString(message, "request");
            const bool roomRequest = request == "joinRandom" || request == "createRoom" ||
                                     request == "joinRoom" || request == "joinOrCreate";
            if (request == "joinRoom" && move_.phase == Move::Phase::Joining && retryAfterFailedMove(code))
                return;
            if (roomRequest) move_ = {};
            if (roomRequest && state_ == State::Joining) state_ = State::InLobby;
            if (request == "hello" && state_ == State::Connecting) {
                // The server does not take this client (another application version): no connection.
                transport_.close();
                handleClosed("the server refused the hello: " + code);
            } else if (request == "joinRandom" && code == "no_match") {
                if (listener) listener->onJoinRandomFailed(code, why);
            } else {
                platform::engine().errorLog().error("Room: the server refused " +
                                                    (request.empty() ? std::string("a message") : request) +
                                                    ": " + code + " " + why);
            }
        } else if (kind == "pong") {
            // The answer to a ping; the connection is alive.
        } else {
            dropped("unknown type " + kind.substr(0, 32), text);
        }
    } catch (const Malformed& malformed) {
        dropped(malformed.what, text);
    } catch (const json::exception& failure) {
        dropped(failure.what(), text);
    }
    (void)session;
}

void RoomClient::send(const std::string& text) {
    if (state_ == State::Disconnected) return;
    transport_.send(text);
}

void RoomClient::sendRoomRequestText(std::string text) {
    state_ = State::Joining;
    request_ = std::move(text);
    move_ = {};
    send(request_);
}

void RoomClient::arrived() {
    // A new connection is a new client to that node: it gets what the last one had been told.
    if (!ownProps_.empty()) send(json{{"type", "setPlayerProps"}, {"props", toJson(ownProps_)}}.dump());
    move_.phase = Move::Phase::Joining;
    state_ = State::Joining;
    if (move_.room.empty()) return send(request_);
    json join{{"type", "joinRoom"}, {"name", move_.room}};
    // The seat kept there for this client: the node lets it in without asking the directory again.
    if (!move_.hold.empty()) join["hold"] = move_.hold;
    send(join.dump());
}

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
    if (options.name) request["name"] = *options.name;
    sendRoomRequestText(request.dump());
}

void RoomClient::createRoom(const RoomOptions& options) {
    sendRoomRequest("createRoom", options);
}

void RoomClient::joinOrCreateRoom(const RoomOptions& options) {
    sendRoomRequest("joinOrCreate", options);
}

void RoomClient::setNickname(const std::string& nickname) {
    nickname_ = nickname;
    if (connected()) send(json{{"type", "setNickname"}, {"nickname", nickname}}.dump());
}

void RoomClient::setLocalProperties(const Properties& props) {
    if (!connected()) return;
    for (const auto& [key, value] : props) ownProps_.insert_or_assign(key, value);
    send(json{{"type", "setPlayerProps"}, {"props", toJson(props)}}.dump());
}

void RoomClient::setPlayerProperties(int member, const Properties& props) {
    if (!inRoom()) return;
    send(json{{"type", "setPlayerProps"}, {"member", member}, {"props", toJson(props)}}.dump());
}

void RoomClient::setRoomOpen(bool open) {
    if (!inRoom()) return;
    send(json{{"type", "setRoom"}, {"open", open}}.dump());
}

void RoomClient::setRoomOpenAndVisible(bool open, bool visible) {
    if (!inRoom()) return;
    send(json{{"type", "setRoom"}, {"open", open}, {"visible", visible}}.dump());
}

void RoomClient::sendCall(const char* target, const std::string& operation,
                          const std::vector<RemoteArgument>& args) {
    if (!inRoom()) return;
    json list = json::array();
    for (const auto& a : args) list.push_back(argumentJson(a));
    send(json{{"type", "call"}, {"target", target}, {"name", operation}, {"args", std::move(list)}}.dump());
}

void RoomClient::toOthers(const std::string& operation, const std::vector<RemoteArgument>& args,
                          bool buffered) {
    sendCall(buffered ? "othersBuffered" : "others", operation, args);
}

void RoomClient::toMaster(const std::string& operation, const std::vector<RemoteArgument>& args) {
    sendCall("master", operation, args);
}

void RoomClient::toAll(const std::string& operation, const std::vector<RemoteArgument>& args) {
    sendCall("all", operation, args);
}

} // namespace quarnix::online
