/*
 * Turns the text of one server frame into a typed ServerMessage, or into a Malformed that says why
 * it is none. parseServerMessage checks the JSON and its type, and body picks the reader for that
 * type. The small readers fetch single fields: the required ones throw Reject when a field is
 * missing or of the wrong kind, the optional ones fall back to a default. parseServerMessage
 * catches the throw, so a half-read message is dropped whole. applyPropertyChange stands apart: it
 * merges a reported change into properties already held.
 */
#include "online/ServerMessages.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace quarnix::online {

using nlohmann::json;

// Keys the change does not name stay as they are. With {a:1, b:2} and the change {a:null, c:3} the
// result is {b:2, c:3}; removing a key that is not there does nothing.
void applyPropertyChange(Properties& props, const PropertyChange& change) {
    for (const auto& [key, value] : change) {
        if (value)
            props.insert_or_assign(key, *value);
        else
            props.erase(key);
    }
}

namespace {

// Thrown only inside this file, to leave a half-read message from any depth.
struct Reject {
    std::string what;
};

// A 32-bit integer, or nothing: a number of any other size or kind is a malformed message.
std::optional<int> int32(const json& v) {
    if (!v.is_number_integer()) return std::nullopt;
    // The parser stores non-negative integers as unsigned, and they must be compared as such: read
    // as signed 64-bit, 18446744073709551615 would turn into -1 and pass. 3000000000 is refused
    // here too.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(u);
    }
    // Negative numbers arrive here. One too low even for 64 bits was parsed as a floating-point
    // number and has already failed the first check.
    const auto i = v.get<std::int64_t>();
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(i);
}

int requiredInt(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) throw Reject{std::string("no \"") + key + "\""};
    const auto v = int32(*it);
    if (!v) throw Reject{std::string("\"") + key + "\" is not a 32-bit integer"};
    return *v;
}

// Refusing 0 keeps it free for argument(), where PlayerRef{0} stands for null and so cannot be
// mistaken for a member sent by the server.
int requiredMember(const json& object, const char* key) {
    const int member = requiredInt(object, key);
    if (member < 1) throw Reject{"member ids start at 1"};
    return member;
}

std::string requiredString(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) throw Reject{std::string("\"") + key + "\" is not a text"};
    return it->get<std::string>();
}

// A missing field and one of the wrong kind both read as "", so callers cannot tell them apart
// from a text that is really empty.
std::string optionalString(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool flag(const json& object, const char* key, bool otherwise) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() ? it->get<bool>() : otherwise;
}

// The result points into the parsed message, so it must not outlive the json object held by
// parseServerMessage.
const json& requiredObject(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_object()) throw Reject{std::string("\"") + key + "\" is not an object"};
    return *it;
}

PropertyValue propertyValue(const json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_string()) return v.get<std::string>();
    if (const auto i = int32(v)) return *i;
    throw Reject{"a property value is neither a 32-bit integer, a boolean nor a text"};
}

// No "props" at all means an empty change, but "props": null is malformed. A null inside it marks
// its key for removal and never reaches propertyValue, which would refuse it.
PropertyChange propertyChange(const json& object) {
    PropertyChange change;
    const auto it = object.find("props");
    if (it == object.end()) return change;
    if (!it->is_object()) throw Reject{"properties are not an object"};
    for (const auto& [key, value] : it->items())
        change.insert_or_assign(key, value.is_null() ? std::nullopt : std::optional(propertyValue(value)));
    return change;
}

// Applying the change to an empty set drops the null entries: {"a":1,"b":null} gives just a = 1.
Properties properties(const json& object) {
    Properties props;
    applyPropertyChange(props, propertyChange(object));
    return props;
}

// Only the member id is indispensable; a player without user id or nickname is kept with empty
// texts. One bad property value, though, rejects the whole message.
RoomPlayer player(const json& p) {
    if (!p.is_object()) throw Reject{"a player is not an object"};
    RoomPlayer out;
    out.member = requiredMember(p, "member");
    out.userId = optionalString(p, "userId");
    out.nickname = optionalString(p, "nickname");
    out.props = properties(p);
    return out;
}

RemoteArgument argument(const json& a) {
    if (a.is_boolean()) return a.get<bool>();
    if (a.is_null()) return PlayerRef{0};
    if (a.is_object()) return PlayerRef{requiredMember(a, "member")};
    if (const auto i = int32(a)) return *i;
    throw Reject{"an argument is neither a 32-bit integer, a boolean nor a player"};
}

msg::Joined joined(const json& m) {
    msg::Joined out;
    const json& room = requiredObject(m, "room");
    out.roomName = optionalString(room, "name");
    out.maxPlayers = requiredInt(room, "maxPlayers");
    out.open = flag(room, "open", true);
    out.roomProps = properties(room);
    out.you = requiredInt(m, "you");
    out.master = requiredInt(m, "master");
    out.created = flag(m, "created", false);
    out.resumeToken = optionalString(m, "resume");
    // Lenient on purpose of the default: a grace that is missing or not a 32-bit integer leaves 0
    // and does not spoil the join.
    if (const auto grace = m.find("resumeGrace"); grace != m.end())
        out.resumeGraceMs = int32(*grace).value_or(0);
    const auto list = m.find("players");
    if (list == m.end() || !list->is_array()) throw Reject{"no player list"};
    for (const auto& p : *list) {
        out.players.push_back(player(p));
        // player() has already thrown if p is no object, and the id comes from the record just
        // stored, so each id listed here also has an entry in players.
        if (flag(p, "reconnecting", false)) out.reconnecting.push_back(out.players.back().member);
    }
    return out;
}

msg::Call call(const json& m) {
    msg::Call out;
    out.call.from = requiredInt(m, "from");
    out.call.name = requiredString(m, "name");
    const auto args = m.find("args");
    if (args != m.end()) {
        if (!args->is_array()) throw Reject{"the arguments are not a list"};
        for (const auto& a : *args) out.call.args.push_back(argument(a));
    }
    return out;
}

// Braced initialisers run left to right, so with several bad fields the first one listed gives the
// reason.
ServerMessageBody body(const std::string& type, const json& m) {
    if (type == "welcome") return msg::Welcome{requiredString(m, "userId")};
    if (type == "redirect")
        return msg::Redirect{requiredString(m, "address"), requiredString(m, "name"),
                             optionalString(m, "hold"), optionalString(m, "request")};
    if (type == "lobbyJoined") return msg::LobbyJoined{};
    if (type == "joined") return joined(m);
    if (type == "left") return msg::Left{};
    if (type == "playerEntered") return msg::PlayerEntered{player(requiredObject(m, "player"))};
    if (type == "playerLeft") return msg::PlayerLeft{requiredMember(m, "member")};
    if (type == "masterSwitched") return msg::MasterSwitched{requiredMember(m, "master")};
    if (type == "roomChanged") {
        // The optional stays nullopt when "open" is absent or not a boolean, which keeps "not
        // mentioned" apart from "now closed".
        msg::RoomChanged out{propertyChange(m), std::nullopt};
        if (const auto it = m.find("open"); it != m.end() && it->is_boolean()) out.open = it->get<bool>();
        return out;
    }
    if (type == "playerChanged") {
        msg::PlayerChanged out{requiredMember(m, "member"), propertyChange(m), std::nullopt};
        if (const auto it = m.find("nickname"); it != m.end() && it->is_string())
            out.nickname = it->get<std::string>();
        return out;
    }
    if (type == "call") return call(m);
    if (type == "error")
        return msg::Error{optionalString(m, "code"), optionalString(m, "message"),
                          optionalString(m, "request")};
    if (type == "pong") return msg::Pong{};
    if (type == "resumed") {
        const auto received = m.find("received");
        // Negative and fractional numbers are not stored as unsigned, so -1 and 1.5 both fail
        // here. The count is kept in 64 bits, without the limit of int32.
        if (received == m.end() || !received->is_number_unsigned())
            throw Reject{"\"received\" is not a count"};
        return msg::Resumed{requiredMember(m, "you"), requiredString(m, "userId"),
                            requiredString(m, "resume"), received->get<std::uint64_t>()};
    }
    if (type == "playerReconnecting") return msg::PlayerReconnecting{requiredMember(m, "member")};
    if (type == "playerReconnected") return msg::PlayerReconnected{requiredMember(m, "member")};
    // The type is text from outside; cutting it at 32 characters keeps the reason short.
    throw Reject{"unknown type " + type.substr(0, 32)};
}

} // namespace

// Parsing runs with exceptions off and yields a discarded value for broken JSON, which the next
// check turns into Malformed.
std::variant<ServerMessage, Malformed> parseServerMessage(const std::string& text) {
    const json message = json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) return Malformed{"not a JSON object"};
    const auto type = message.find("type");
    if (type == message.end() || !type->is_string()) return Malformed{"no type"};
    try {
        ServerMessage out{body(type->get<std::string>(), message), 0};
        // Without "seq" the number stays 0, meaning none. An explicit 0 is therefore malformed, as
        // it would look the same as no number.
        if (const auto seq = message.find("seq"); seq != message.end()) {
            if (!seq->is_number_unsigned() || seq->get<std::uint64_t>() == 0) return Malformed{"a bad seq"};
            out.seq = seq->get<std::uint64_t>();
        }
        return out;
    } catch (const Reject& reject) {
        return Malformed{reject.what};
    } catch (const json::exception& failure) {
        return Malformed{failure.what()};
    }
}

} // namespace quarnix::online
