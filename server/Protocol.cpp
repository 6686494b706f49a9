/*
 * Translates between JSON text and typed values: client frames become Request variants, and events
 * for clients become JSON strings. A frame is first offered to the reader for plain calls, and
 * what that does not take goes through the full JSON parser. There, Fields checks each value it
 * reads against the message limits and throws Reject on the first fault, which
 * parseRequestDocument turns into a ProtocolError. The event functions keep no state; most build a
 * JSON value and dump it, while the frequent small ones and the call event are written by hand.
 */
#include "Protocol.h"

#include "QuickCall.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <limits>
#include <utility>

namespace quarnix::rooms {

using nlohmann::json;

// These names are what clients see in the code field of an error frame, so changing one changes
// the protocol. The switch has no default, which lets a compiler warn about an enumerator that was
// forgotten.
std::string_view errorCodeName(ErrorCode code) {
    switch (code) {
    case ErrorCode::BadMessage:
        return "bad_message";
    case ErrorCode::UnknownType:
        return "unknown_type";
    case ErrorCode::HelloRequired:
        return "hello_required";
    case ErrorCode::AlreadyHello:
        return "already_hello";
    case ErrorCode::VersionUnsupported:
        return "version_unsupported";
    case ErrorCode::NotInRoom:
        return "not_in_room";
    case ErrorCode::AlreadyInRoom:
        return "already_in_room";
    case ErrorCode::NoMatch:
        return "no_match";
    case ErrorCode::RoomNotFound:
        return "room_not_found";
    case ErrorCode::RoomFull:
        return "room_full";
    case ErrorCode::RoomClosed:
        return "room_closed";
    case ErrorCode::NameTaken:
        return "name_taken";
    case ErrorCode::BadFilter:
        return "bad_filter";
    case ErrorCode::UnknownProperty:
        return "unknown_property";
    case ErrorCode::NotMaster:
        return "not_master";
    case ErrorCode::IdTaken:
        return "id_taken";
    case ErrorCode::NoSuchMember:
        return "no_such_member";
    case ErrorCode::TooLarge:
        return "too_large";
    case ErrorCode::RateLimited:
        return "rate_limited";
    case ErrorCode::TooManyRooms:
        return "too_many_rooms";
    case ErrorCode::BufferFull:
        return "buffer_full";
    case ErrorCode::Unavailable:
        return "unavailable";
    case ErrorCode::ResumeRefused:
        return "resume_refused";
    }
    // Reached only by a value outside the enumerators.
    return "bad_message";
}

namespace {

// Thrown only inside this file, to leave a half-read frame from any depth; parseRequest catches it.
struct Reject {
    ErrorCode code;
    std::string message;
};

// Being noreturn, it lets functions such as int32 and target end in a rejection without a return
// value after it.
[[noreturn]] void reject(ErrorCode code, std::string message) {
    throw Reject{code, std::move(message)};
}

// Names are shown in other players' screens and logs: no control characters in them.
bool printable(std::string_view s) {
    // The bytes are read as unsigned so that UTF-8 passes. The first byte of é is 0xC3, or 195,
    // but as a signed char it would be -61 and look like a control character.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

} // namespace

// The allowed set has no quote, backslash or control character, which is what lets event::call
// write a name without escaping it. An empty string passes, so callers that need a name must check
// for that themselves.
bool isOperationName(std::string_view s) {
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '.' || c == ':' || c == '-';
        if (!ok) return false;
    }
    return true;
}

namespace {

// Upper-case digits are refused: "00ff00ff00ff00ff" passes, "00FF00FF00FF00FF" does not.
bool holdToken(std::string_view s) {
    if (s.size() != 16) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Accepts only numbers written as integers. 1.0 is refused, because the JSON library stores it as
// a floating-point number.
std::int32_t int32(const json& v, std::string_view what) {
    if (v.is_number_integer()) {
        if (v.is_number_unsigned()) {
            // Read at full width before the comparison, so that nothing wraps. 4294967297 cut to
            // 32 bits would become 1; here it exceeds 2147483647 and is refused.
            auto u = v.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                return static_cast<std::int32_t>(u);
        } else {
            // Negative numbers take this branch when they come from parsed text, down to
            // -2147483648.
            auto i = v.get<std::int64_t>();
            if (i >= std::numeric_limits<std::int32_t>::min() &&
                i <= std::numeric_limits<std::int32_t>::max())
                return static_cast<std::int32_t>(i);
        }
    }
    reject(ErrorCode::BadMessage, std::string(what) + " must be a 32-bit integer");
}

// Typed, checked access to the members of one JSON object. It stores references only, so the
// object and the limits must outlive it. The optional readers treat null like a missing field, and
// every violation leaves through reject(). Fields nobody asks for are ignored.
class Fields {
  public:
    Fields(const json& object, const MessageLimits& limits) : o_(object), limits_(limits) {}

    // Null means the key is absent. A key whose value is JSON null still gives a valid pointer, so
    // callers test is_null() separately.
    const json* find(const char* key) const {
        auto it = o_.find(key);
        return it == o_.end() ? nullptr : &*it;
    }

    // Unlike optionalString, a JSON null is refused here even when the field is not required,
    // because checkedString wants a string.
    std::string string(const char* key, std::size_t maxBytes, bool required, bool allowEmpty = true) const {
        const json* v = find(key);
        if (!v) {
            if (required) reject(ErrorCode::BadMessage, std::string("missing \"") + key + "\"");
            return {};
        }
        return checkedString(*v, key, maxBytes, allowEmpty);
    }

    std::optional<std::string> optionalString(const char* key, std::size_t maxBytes, bool allowEmpty) const {
        const json* v = find(key);
        // An absent field gives nullopt and not an empty string, so a caller can tell the two
        // apart when allowEmpty is true.
        if (!v || v->is_null()) return std::nullopt;
        return checkedString(*v, key, maxBytes, allowEmpty);
    }

    std::optional<bool> optionalBool(const char* key) const {
        const json* v = find(key);
        if (!v || v->is_null()) return std::nullopt;
        if (!v->is_boolean())
            reject(ErrorCode::BadMessage, std::string("\"") + key + "\" must be true or false");
        return v->get<bool>();
    }

    std::optional<std::int32_t> optionalInt(const char* key) const {
        const json* v = find(key);
        if (!v || v->is_null()) return std::nullopt;
        return int32(*v, std::string("\"") + key + "\"");
    }

    // The length is counted in bytes, not characters, so é uses two. It is checked before the
    // contents are scanned and copied.
    static std::string checkedString(const json& v, std::string_view key, std::size_t maxBytes,
                                     bool allowEmpty) {
        if (!v.is_string()) reject(ErrorCode::BadMessage, "\"" + std::string(key) + "\" must be a string");
        const auto& s = v.get_ref<const std::string&>();
        if (s.size() > maxBytes)
            reject(ErrorCode::TooLarge,
                   "\"" + std::string(key) + "\" is longer than " + std::to_string(maxBytes) + " bytes");
        if (!allowEmpty && s.empty()) reject(ErrorCode::BadMessage, "\"" + std::string(key) + "\" is empty");
        if (!printable(s))
            reject(ErrorCode::BadMessage, "\"" + std::string(key) + "\" contains control characters");
        return s;
    }

    // Gives nullopt only if both fields are missing or null, and the session then falls back on
    // its own lobby. Either field alone is enough: a name without a kind means the default kind,
    // and a kind without a name leaves the name as LobbyRef starts out.
    std::optional<LobbyRef> lobby() const {
        const json* name = find("lobby");
        const json* kind = find("lobbyKind");
        if ((!name || name->is_null()) && (!kind || kind->is_null())) return std::nullopt;
        LobbyRef ref;
        if (name && !name->is_null()) ref.name = checkedString(*name, "lobby", limits_.maxLobbyName, true);
        // A kind longer than 16 bytes is answered with TooLarge, a shorter unknown one with
        // BadMessage.
        std::string k = kind && !kind->is_null() ? checkedString(*kind, "lobbyKind", 16, false) : "default";
        if (k == "default")
            ref.kind = LobbyKind::Default;
        else if (k == "sql")
            ref.kind = LobbyKind::Sql;
        else
            reject(ErrorCode::BadMessage, "\"lobbyKind\" must be \"default\" or \"sql\"");
        return ref;
    }

    // Property strings are checked for length only. They may contain control characters, which the
    // JSON writer escapes on the way out.
    Value value(const json& v, std::string_view key) const {
        if (v.is_boolean()) return v.get<bool>();
        // Tests for any number, so that 1.5 gets the message about 32-bit integers and not the
        // general one below.
        if (v.is_number()) return int32(v, "property \"" + std::string(key) + "\"");
        if (v.is_string()) {
            const auto& s = v.get_ref<const std::string&>();
            if (s.size() > limits_.maxPropString)
                reject(ErrorCode::TooLarge, "property \"" + std::string(key) + "\" is longer than " +
                                                std::to_string(limits_.maxPropString) + " bytes");
            return s;
        }
        reject(ErrorCode::BadMessage,
               "property \"" + std::string(key) + "\" must be an integer, a boolean or a string");
    }

    void checkKey(const std::string& key) const {
        if (key.empty()) reject(ErrorCode::BadMessage, "empty property name");
        if (key.size() > limits_.maxPropKey)
            reject(ErrorCode::TooLarge,
                   "property name longer than " + std::to_string(limits_.maxPropKey) + " bytes");
        if (!printable(key)) reject(ErrorCode::BadMessage, "property name contains control characters");
    }

    const json* object(const char* key) const {
        const json* v = find(key);
        if (!v || v->is_null()) return nullptr;
        if (!v->is_object()) reject(ErrorCode::BadMessage, std::string("\"") + key + "\" must be an object");
        // The count is checked before callers walk the entries, which bounds the work one frame
        // can cause.
        if (v->size() > limits_.maxProps)
            reject(ErrorCode::TooLarge, std::string("\"") + key + "\" has more than " +
                                            std::to_string(limits_.maxProps) + " entries");
        return v;
    }

    Properties props(const char* key) const {
        Properties out;
        if (const json* o = object(key)) {
            for (const auto& [k, v] : o->items()) {
                // The key is checked even if its value is null, so a bad name is refused although
                // nothing would be stored.
                checkKey(k);
                if (v.is_null()) continue; // nothing to remove in a new room
                out.emplace(k, value(v, k));
            }
        }
        return out;
    }

    // Null is kept here as an empty optional that stands for removing the property, where props()
    // skips it. toJson writes it back as null when the change is announced.
    PropertyUpdate update(const char* key) const {
        PropertyUpdate out;
        if (const json* o = object(key)) {
            for (const auto& [k, v] : o->items()) {
                checkKey(k);
                if (v.is_null())
                    out.emplace(k, std::nullopt);
                else
                    out.emplace(k, value(v, k));
            }
        }
        return out;
    }

    // A missing field gives nullopt and an empty array an empty list, so setRoom can tell "leave
    // as it is" from "no names". Duplicates are kept.
    std::optional<std::vector<std::string>> names(const char* key) const {
        const json* v = find(key);
        if (!v || v->is_null()) return std::nullopt;
        if (!v->is_array()) reject(ErrorCode::BadMessage, std::string("\"") + key + "\" must be an array");
        if (v->size() > limits_.maxProps)
            reject(ErrorCode::TooLarge, std::string("\"") + key + "\" has more than " +
                                            std::to_string(limits_.maxProps) + " entries");
        std::vector<std::string> out;
        for (const auto& n : *v) {
            if (!n.is_string())
                reject(ErrorCode::BadMessage, std::string("\"") + key + "\" must hold strings");
            const auto& s = n.get_ref<const std::string&>();
            checkKey(s);
            out.push_back(s);
        }
        return out;
    }

    // Shared by createRoom, joinOrCreate and the createIfNone part of joinRandom. Only
    // joinOrCreate demands a name.
    RoomOptions roomOptions(bool nameRequired) const {
        RoomOptions o;
        o.name = optionalString("name", limits_.maxRoomName, false);
        if (nameRequired && !o.name) reject(ErrorCode::BadMessage, "missing \"name\"");
        o.lobby = lobby();
        auto maxPlayers = optionalInt("maxPlayers");
        // maxPlayers has no default, so every request that may create a room must state it.
        if (!maxPlayers) reject(ErrorCode::BadMessage, "missing \"maxPlayers\"");
        // Both ends give TooLarge, so 0 gets the same code as a number above the limit.
        if (*maxPlayers < 1 || *maxPlayers > limits_.maxRoomPlayers)
            reject(ErrorCode::TooLarge,
                   "\"maxPlayers\" must be from 1 to " + std::to_string(limits_.maxRoomPlayers));
        o.maxPlayers = *maxPlayers;
        // A null counts as missing, so each of these three flags is true unless the client sends
        // false.
        o.open = optionalBool("open").value_or(true);
        o.visible = optionalBool("visible").value_or(true);
        o.publishUserId = optionalBool("publishUserId").value_or(true);
        o.props = props("props");
        o.lobbyProps = names("lobbyProps").value_or(std::vector<std::string>{});
        return o;
    }

  private:
    const json& o_;
    const MessageLimits& limits_;
};

// The match is exact and case-sensitive. An empty string gets this far too and is refused with the
// rest.
Target target(const std::string& name) {
    if (name == "others") return Target::Others;
    if (name == "othersBuffered") return Target::OthersBuffered;
    if (name == "master") return Target::Master;
    if (name == "all") return Target::All;
    reject(ErrorCode::BadMessage, "\"target\" must be \"others\", \"othersBuffered\", \"master\" or \"all\"");
}

// A null pointer or JSON null means no arguments. Strings, fractions, arrays and other objects are
// refused, so each argument fits one Arg of a kind and an integer.
std::vector<Arg> args(const json* list, const MessageLimits& limits) {
    std::vector<Arg> out;
    if (!list || list->is_null()) return out;
    if (!list->is_array()) reject(ErrorCode::BadMessage, "\"args\" must be an array");
    if (list->size() > limits.maxArgs)
        reject(ErrorCode::TooLarge, "more than " + std::to_string(limits.maxArgs) + " arguments");
    out.reserve(list->size());
    for (const auto& a : *list) {
        if (a.is_boolean()) {
            // Stored as 1 or 0; the kind is what makes event::call write true or false again.
            out.push_back({Arg::Kind::Bool, a.get<bool>() ? 1 : 0});
        } else if (a.is_number()) {
            out.push_back({Arg::Kind::Int, int32(a, "an argument")});
        } else if (a.is_null()) {
            // Null stands for a reference to no member and goes back out as null.
            out.push_back({Arg::Kind::NoMember, 0});
        } else if (a.is_object() && a.size() == 1 && a.contains("member")) {
            // The object must have "member" as its only key, so a reference with extra fields is
            // refused as a whole.
            std::int32_t m = int32(a["member"], "a member reference");
            if (m < 1) reject(ErrorCode::BadMessage, "member ids start at 1");
            out.push_back({Arg::Kind::Member, m});
        } else {
            reject(ErrorCode::BadMessage,
                   "an argument must be an integer, a boolean, null or {\"member\": id}");
        }
    }
    return out;
}

// Reads the fields that belong to the type and builds the matching request. Evaluation stops at
// the first fault, so a frame with several reports one.
Request request(const std::string& type, const Fields& f, const MessageLimits& limits) {
    if (type == "hello") {
        return req::Hello{f.string("version", limits.maxVersion, true, false),
                          f.optionalString("nickname", limits.maxNickname, true),
                          f.optionalBool("resume").value_or(false)};
    }
    if (type == "joinLobby") {
        // Without lobby fields this joins the default lobby, not the one joined before.
        return req::JoinLobby{f.lobby().value_or(LobbyRef{})};
    }
    if (type == "joinRandom") {
        req::JoinRandom r;
        r.lobby = f.lobby();
        r.filter = f.string("filter", limits.maxFilter, false);
        // 0, the value for a missing field, is allowed here although a room itself needs at least
        // 1 player.
        auto expected = f.optionalInt("expectedMaxPlayers").value_or(0);
        if (expected < 0 || expected > limits.maxRoomPlayers)
            reject(ErrorCode::BadMessage,
                   "\"expectedMaxPlayers\" must be from 0 to " + std::to_string(limits.maxRoomPlayers));
        r.expectedMaxPlayers = expected;
        if (const json* create = f.object("createIfNone")) {
            // The nested object gets its own reader, so its lobby and name are not confused with
            // those of the outer frame.
            Fields cf(*create, limits);
            r.createIfNone = cf.roomOptions(false);
        }
        return r;
    }
    if (type == "createRoom") return req::CreateRoom{f.roomOptions(false)};
    if (type == "joinRoom") {
        req::JoinRoom r{f.string("name", limits.maxRoomName, true, false), {}};
        // More than 16 bytes fails here with TooLarge. A shorter or non-hex value reaches the
        // check below and gives BadMessage.
        r.hold = f.optionalString("hold", 16, false).value_or("");
        // Only what a redirect hands out: a client that sends anything else has a fault to see,
        // rather than a join that quietly costs more.
        if (!r.hold.empty() && !holdToken(r.hold))
            reject(ErrorCode::BadMessage, "\"hold\" must be the 16 lowercase hex digits of a redirect");
        return r;
    }
    if (type == "joinOrCreate") return req::JoinOrCreate{f.roomOptions(true)};
    if (type == "leaveRoom") return req::LeaveRoom{};
    if (type == "setRoom") {
        // Fields the client left out stay unset, so the room can tell them from an explicit false
        // or an empty list.
        req::SetRoom r;
        r.props = f.update("props");
        r.open = f.optionalBool("open");
        r.visible = f.optionalBool("visible");
        r.lobbyProps = f.names("lobbyProps");
        return r;
    }
    if (type == "setPlayerProps") {
        req::SetPlayerProps r;
        // The number is not checked against member ids here. Without one, the session takes the
        // request to mean the sender.
        r.member = f.optionalInt("member");
        r.props = f.update("props");
        return r;
    }
    if (type == "setNickname") return req::SetNickname{f.string("nickname", limits.maxNickname, true)};
    if (type == "call") {
        req::Call c;
        // The longest valid target, "othersBuffered", has 14 bytes and fits the limit of 16.
        c.target = target(f.string("target", 16, true));
        c.name = f.string("name", limits.maxCallName, true, false);
        // event::call depends on this check, since it copies the name into JSON unescaped.
        if (!isOperationName(c.name))
            reject(ErrorCode::BadMessage, "\"name\" may hold only letters, digits and _.:-");
        c.args = args(f.find("args"), limits);
        return c;
    }
    if (type == "ping") return req::Ping{};
    if (type == "resume") {
        req::Resume r;
        r.room = f.string("room", limits.maxRoomName, true, false);
        auto member = f.optionalInt("member");
        if (!member || *member < 1) reject(ErrorCode::BadMessage, "\"member\" must be a member id");
        r.member = *member;
        // Only the length is limited here. Whether the token is proper hex is decided by
        // ResumeToken::fromHex in the session.
        r.token = f.string("token", 32, true, false);
        const json* seq = f.find("seq");
        // Accepts any whole number from 0 up to the 64-bit limit, so the 32-bit reader is not
        // used. -1 and 1.5 are refused.
        if (!seq || !seq->is_number_unsigned())
            reject(ErrorCode::BadMessage, "\"seq\" must be the seq of the last room frame received");
        r.seq = seq->get<std::uint64_t>();
        return r;
    }
    reject(ErrorCode::UnknownType, "unknown message type");
}

} // namespace

// A result from readPlainCall is final. Anything it does not take is read again from the start by
// the full parser, which also words the errors.
ParseResult parseRequest(std::string_view text, const MessageLimits& limits) {
    if (auto call = readPlainCall(text, limits)) return Request{std::move(*call)};
    return parseRequestDocument(text, limits);
}

ParseResult parseRequestDocument(std::string_view text, const MessageLimits& limits) {
    // The last argument turns exceptions off: invalid text gives a discarded value, tested on the
    // next line.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return ProtocolError{ErrorCode::BadMessage, "not a JSON text", ""};
    if (!doc.is_object()) return ProtocolError{ErrorCode::BadMessage, "a message is a JSON object", ""};
    auto type = doc.find("type");
    if (type == doc.end() || !type->is_string())
        return ProtocolError{ErrorCode::BadMessage, "missing \"type\"", ""};
    // The reference points into doc, which lives until the function returns. The test below looks
    // at length and characters only, so an unknown type such as "dance" is echoed as well.
    const auto& name = type->get_ref<const std::string&>();
    // Echo the type back only when it is one of ours: it is copied into the error frame.
    std::string echo = name.size() <= 32 && isOperationName(name) ? name : std::string();
    try {
        Fields fields(doc, limits);
        return request(name, fields, limits);
    } catch (const Reject& r) {
        // The code and message come from the check that failed, and the echo tells the client
        // which request it was.
        return ProtocolError{r.code, r.message, echo};
    } catch (const json::exception& e) {
        // Errors the JSON library throws while fields are read end here too, so they do not escape
        // to the connection.
        return ProtocolError{ErrorCode::BadMessage, "malformed field", echo};
    }
}

// The list must follow the order of the alternatives in Request, as the variant's index selects
// the name. Too many entries do not compile, but too few leave empty names at the end. The views
// point to static storage, so callers may keep them.
std::string_view requestName(const Request& request) {
    static constexpr std::array<std::string_view, std::variant_size_v<Request>> names = {
        "hello",   "joinLobby",      "joinRandom",  "createRoom", "joinRoom", "joinOrCreate", "leaveRoom",
        "setRoom", "setPlayerProps", "setNickname", "call",       "ping",     "resume"};
    return names[request.index()];
}

// ---- events ---------------------------------------------------------------------------------------

namespace {

json toJson(const Value& v) {
    // Each alternative of the variant converts to the JSON type of its own, so true stays a
    // boolean and does not become 1.
    return std::visit([](const auto& x) { return json(x); }, v);
}

json toJson(const Properties& props) {
    // Starts as an object so that no properties gives {} and not null.
    json o = json::object();
    for (const auto& [k, v] : props) o[k] = toJson(v);
    return o;
}

json toJson(const PropertyUpdate& update) {
    json o = json::object();
    for (const auto& [k, v] : update) o[k] = v ? toJson(*v) : json(nullptr);
    return o;
}

std::string_view kindName(LobbyKind k) {
    return k == LobbyKind::Sql ? "sql" : "default";
}

// nickname and props must not be null. A null userId leaves the field out, and reconnecting
// appears only when it is true.
json toJson(const PlayerView& p) {
    json o = {{"member", p.member}, {"nickname", *p.nickname}, {"props", toJson(*p.props)}};
    if (p.userId) o["userId"] = *p.userId;
    if (p.reconnecting) o["reconnecting"] = true;
    return o;
}

// Names and values come from clients: replace invalid UTF-8 rather than fail the whole frame.
std::string dump(const json& j) {
    // Writes compact text and leaves valid UTF-8 as it is. Each invalid sequence becomes U+FFFD,
    // where the library's default handler would throw.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The small events of one number, written by hand: they go to every player of a room.
std::string withOneInt(std::string_view head, std::int32_t value) {
    // The head must end just before the number. With playerLeft and member 7 the result is
    // {"type":"playerLeft","member":7}.
    std::string out(head);
    appendInt(out, value);
    out += '}';
    return out;
}

} // namespace

namespace event {

std::string welcome(std::string_view userId, std::string_view version) {
    return dump({{"type", "welcome"}, {"userId", userId}, {"version", version}});
}

std::string lobbyJoined(const LobbyRef& lobby) {
    return dump({{"type", "lobbyJoined"}, {"lobby", lobby.name}, {"lobbyKind", kindName(lobby.kind)}});
}

// The pointers inside the room view must be set, as they are followed without a check.
std::string joined(const RoomView& room, bool created, int you, int master,
                   const std::vector<PlayerView>& players, std::string_view resumeToken,
                   std::int64_t resumeGraceMs) {
    // An explicit array, so that an empty list is written as [] and not null.
    json list = json::array();
    for (const auto& p : players) list.push_back(toJson(p));
    json r = {{"name", *room.name},
              {"lobby", room.lobby->name},
              {"lobbyKind", kindName(room.lobby->kind)},
              {"maxPlayers", room.maxPlayers},
              {"open", room.open},
              {"visible", room.visible},
              {"props", toJson(*room.props)},
              {"lobbyProps", *room.lobbyProps}};
    json o = {{"type", "joined"}, {"room", std::move(r)}, {"created", created},
              {"you", you},       {"master", master},     {"players", std::move(list)}};
    // Both resume fields are left out when there is no token, as for a client that did not ask for
    // resume in its hello.
    if (!resumeToken.empty()) {
        o["resume"] = resumeToken;
        o["resumeGrace"] = resumeGraceMs;
    }
    return dump(o);
}

// received is the seat's count of room requests that arrived. A client that sent 12 and reads 10
// knows that its last two were lost with the old connection.
std::string resumed(std::string_view room, int you, std::string_view userId, std::string_view resumeToken,
                    std::uint64_t received) {
    return dump({{"type", "resumed"},
                 {"room", room},
                 {"you", you},
                 {"userId", userId},
                 {"resume", resumeToken},
                 {"received", received}});
}

std::string playerReconnecting(int member) {
    return withOneInt(R"({"type":"playerReconnecting","member":)", member);
}

std::string playerReconnected(int member) {
    return withOneInt(R"({"type":"playerReconnected","member":)", member);
}

std::string left() {
    return R"({"type":"left"})";
}

std::string playerEntered(const PlayerView& player) {
    return dump({{"type", "playerEntered"}, {"player", toJson(player)}});
}

std::string playerLeft(int member) {
    return withOneInt(R"({"type":"playerLeft","member":)", member);
}

std::string masterSwitched(int master) {
    return withOneInt(R"({"type":"masterSwitched","master":)", master);
}

// Writes only what was changed. The tests on open and visible ask whether a value is present, so
// an explicit false is still sent.
std::string roomChanged(int by, const PropertyUpdate& props, std::optional<bool> open,
                        std::optional<bool> visible, const std::vector<std::string>* lobbyProps) {
    json o = {{"type", "roomChanged"}, {"by", by}};
    if (!props.empty()) o["props"] = toJson(props);
    if (open) o["open"] = *open;
    if (visible) o["visible"] = *visible;
    if (lobbyProps) o["lobbyProps"] = *lobbyProps;
    return dump(o);
}

std::string playerChanged(int by, int member, const PropertyUpdate* props, const std::string* nickname) {
    json o = {{"type", "playerChanged"}, {"by", by}, {"member", member}};
    // A non-null but empty update is written as {}, while a null pointer leaves the field out.
    if (props) o["props"] = toJson(*props);
    if (nickname) o["nickname"] = *nickname;
    return dump(o);
}

// The relay's hot path: written by hand, since every part of it is an integer or a name that the
// parser already restricted to characters JSON does not escape.
std::string call(int from, std::string_view name, const std::vector<Arg>& args) {
    std::string out;
    // An estimate that avoids most regrowth. The fixed text takes 43 bytes, leaving 5 for the
    // sender's id, and 12 fits the longest integer, -2147483648, with its comma. Member references
    // can take more, and the string then simply grows.
    out.reserve(48 + name.size() + args.size() * 12);
    out += R"({"type":"call","from":)";
    appendInt(out, from);
    out += R"(,"name":")";
    out += name;
    out += R"(","args":[)";
    // A call "fire" from member 3 with 5 and true ends up as
    // {"type":"call","from":3,"name":"fire","args":[5,true]}.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ',';
        const Arg& a = args[i];
        switch (a.kind) {
        case Arg::Kind::Int:
            appendInt(out, a.value);
            break;
        case Arg::Kind::Bool:
            out += a.value ? "true" : "false";
            break;
        case Arg::Kind::NoMember:
            out += "null";
            break;
        case Arg::Kind::Member:
            out += R"({"member":)";
            appendInt(out, a.value);
            out += '}';
            break;
        }
    }
    out += "]}";
    return out;
}

// The message may quote client text, such as property names, so it goes through the JSON writer
// for escaping. The request field is left out when the request is not known.
std::string error(ErrorCode code, std::string_view message, std::string_view request) {
    json o = {{"type", "error"}, {"code", errorCodeName(code)}, {"message", message}};
    if (!request.empty()) o["request"] = request;
    return dump(o);
}

std::string pong() {
    return R"({"type":"pong"})";
}

// Tells the client which address has the room. A hold, if there is one, is what the client returns
// in the hold field of its joinRoom, and request names what it was trying to do.
std::string redirect(std::string_view address, std::string_view name, std::string_view hold,
                     std::string_view request) {
    json o = {{"type", "redirect"}, {"address", address}, {"name", name}};
    if (!hold.empty()) o["hold"] = hold;
    if (!request.empty()) o["request"] = request;
    return dump(o);
}

} // namespace event

} // namespace quarnix::rooms
