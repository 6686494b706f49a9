/*
 * Turns the text frames of one client into changes of its lobby, its room and its own identity,
 * and answers through the connection's Peer. A frame is parsed, held back until hello unless it is
 * a hello or a ping, counted if it changes a room, and handed to the handler of its request type.
 * The requests that find or create a room meet in enterCounted and enter, which take the seat; a
 * resume takes over an existing seat instead. The room, member id, seat peer and request counter
 * describe one seat, so they are set together on the way in and cleared on the way out. The
 * session takes no lock of its own, so its calls must not overlap.
 */
#include "PlayerSession.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace quarnix::rooms {

namespace {

// For serial 255 the id is "uff-" followed by 16 hex digits. The generator is thread_local because
// sessions on several threads may make ids at once and the engine has no locking.
std::string newUserId(std::uint64_t serial) {
    // The serial makes ids unique, the random part makes them useless to guess.
    thread_local std::mt19937_64 random{std::random_device{}()};
    char buf[40];
    // The longest result is 1 + 16 + 1 + 16 characters and the terminator, 35 bytes, which fits
    // the buffer.
    std::snprintf(buf, sizeof buf, "u%llx-%016llx", static_cast<unsigned long long>(serial),
                  static_cast<unsigned long long>(random()));
    return buf;
}

} // namespace

PlayerSession::PlayerSession(ServerContext& context, std::weak_ptr<Peer> self, std::string address)
    : context_(context), self_(std::move(self)), address_(std::move(address)) {}

// Covers a session destroyed without an onClosed call. If one came before, room_ is already null
// and this does nothing.
PlayerSession::~PlayerSession() {
    onClosed();
}

void PlayerSession::send(std::string frame) {
    // Locking keeps the peer alive through deliver. Once the connection is gone the frame is
    // dropped silently, so handlers need not check for it.
    if (auto peer = self_.lock()) peer->deliver(makeFrame(std::move(frame)));
}

// Relies on onMessage having set request_, so it belongs in code reached from a handler.
void PlayerSession::fail(ErrorCode code, std::string_view message) {
    sendError(code, message, request_);
}

void PlayerSession::sendError(ErrorCode code, std::string_view message, std::string_view request) {
    // Errors are counted here even when the peer is gone and nobody receives the frame.
    context_.metrics.error(code);
    send(event::error(code, message, request));
}

void PlayerSession::rejectBinary() {
    // Goes around fail() because no request was parsed, and request_ would still name the previous
    // one.
    sendError(ErrorCode::BadMessage, "messages are JSON text frames", "");
}

void PlayerSession::onMessage(std::string_view text) {
    ParseResult parsed = parseRequest(text, context_.config.limits);
    if (auto* error = std::get_if<ProtocolError>(&parsed)) {
        // request_ still holds the name of an earlier frame here, so the error carries the name
        // the parser found.
        sendError(error->code, error->message, error->request);
        return;
    }
    auto& request = std::get<Request>(parsed);
    // The view points into a static table of names, so it stays valid after the parsed request is
    // destroyed.
    request_ = requestName(request);
    if (!hello_ && !std::holds_alternative<req::Hello>(request) &&
        !std::holds_alternative<req::Ping>(request)) {
        fail(ErrorCode::HelloRequired, "say hello first");
        return;
    }
    // What changes the room is counted, taken or refused, so that a resume can tell the client
    // exactly which of its requests arrived.
    const bool roomRequest = std::holds_alternative<req::Call>(request) ||
                             std::holds_alternative<req::SetRoom>(request) ||
                             std::holds_alternative<req::SetPlayerProps>(request) ||
                             std::holds_alternative<req::SetNickname>(request);
    // Counting comes before the handler so that a refused request is counted too. received_ is
    // null for a seat that was entered without resume support, and nothing is counted then.
    if (room_ && received_ && roomRequest) received_->fetch_add(1, std::memory_order_relaxed);
    std::visit([this](const auto& r) { handle(r); }, request);
}

void PlayerSession::onClosed() {
    if (!room_) return;
    // Taking the room out of the session first makes a second call return at once, while the local
    // pointer keeps the room alive until the drop is dealt with.
    auto room = std::move(room_);
    room_.reset();
    // seatPeer_ tells the room which connection is closing. A late close of an old connection must
    // not empty a seat that a newer one has resumed.
    Room::Drop drop = room->drop(member_, seatPeer_);
    switch (drop.outcome) {
    case Room::Drop::Outcome::Held:
        // The seat stays in the room for the grace time. The generation that drop() returned goes
        // along with the deadline, and the registry gets both.
        context_.resume.expireAt(std::chrono::steady_clock::now() + context_.resume.limits().grace, room,
                                 member_, drop.generation);
        break;
    case Room::Drop::Outcome::Left:
        seatLeft(*room);
        break;
    case Room::Drop::Outcome::NotThisConnection: // a resume took the seat over
        break;
    }
    // Cleared only now, because expireAt and seatLeft above still need the member id.
    member_ = 0;
    received_.reset();
}

// Reads member_, so callers must clear it only afterwards. The room is a parameter because room_
// has already been emptied by then.
void PlayerSession::seatLeft(Room& room) {
    context_.metrics.add(Count::PlayersLeft);
    context_.resume.seatLeft(room, member_);
}

// Builds the key from version, room name and member id, the same three parts the Resume handler
// takes from the client's request. The two must stay alike or no seat is found again. Call it
// after room_ and member_ are set.
std::string PlayerSession::resumeKey() const {
    return ResumeRegistry::key(version_, room_ ? room_->name() : std::string_view(), member_);
}

// The lobby named in the request wins, then the one from the last joinLobby, then a default
// LobbyRef.
LobbyRef PlayerSession::lobbyOf(const std::optional<LobbyRef>& asked) const {
    if (asked) return *asked;
    if (lobby_) return *lobby_;
    return LobbyRef{};
}

void PlayerSession::handle(const req::Hello& r) {
    if (hello_) return fail(ErrorCode::AlreadyHello, "hello was already said");
    // An empty list accepts every version. A refusal returns before any state changes, so the
    // client may say hello again with another version.
    const auto& accepted = context_.config.versions;
    if (!accepted.empty() && std::find(accepted.begin(), accepted.end(), r.version) == accepted.end())
        return fail(ErrorCode::VersionUnsupported, "this server does not serve that application version");
    hello_ = true;
    // Only remembered here. It decides in enter() whether the seat gets a resume token.
    resumable_ = r.resume;
    version_ = r.version;
    nickname_ = r.nickname.value_or("");
    userId_ = newUserId(context_.nextUser.fetch_add(1, std::memory_order_relaxed));
    send(event::welcome(userId_, version_));
}

void PlayerSession::handle(const req::JoinLobby& r) {
    if (room_) return fail(ErrorCode::AlreadyInRoom, "leave the room first");
    // Joining a lobby touches only this session: it becomes the default for later requests that
    // name none.
    lobby_ = r.lobby;
    send(event::lobbyJoined(r.lobby));
}

void PlayerSession::handle(const req::JoinRandom& r) {
    if (room_) return fail(ErrorCode::AlreadyInRoom, "leave the room first");
    LobbyRef lobby = lobbyOf(r.lobby);
    // A filter of nothing but blanks counts as no filter, so it passes in a lobby of any kind.
    if (lobby.kind != LobbyKind::Sql && r.filter.find_first_not_of(" \t\r\n") != std::string::npos)
        return fail(ErrorCode::BadFilter, "filters need a lobby of the sql kind");
    auto parsed = Filter::parse(r.filter, context_.config.filterable);
    if (auto* error = std::get_if<FilterError>(&parsed)) {
        return fail(error->kind == FilterError::Kind::UnknownProperty ? ErrorCode::UnknownProperty
                                                                      : ErrorCode::BadFilter,
                    error->message + " at offset " + std::to_string(error->position));
    }
    // A createIfNone that names no lobby passes. One that names a lobby must name the one being
    // searched.
    if (r.createIfNone && r.createIfNone->lobby && !(*r.createIfNone->lobby == lobby))
        return fail(ErrorCode::BadMessage, "createIfNone must create the room in the searched lobby");
    AddressLimits::Lease room;
    // The lease is taken before the search because the directory may create the room in the same
    // call. Without createIfNone nothing can be created and the lease stays empty.
    if (r.createIfNone && !(room = reserveRoom())) return;
    enterCounted(context_.directory.joinRandom(version_, lobby, std::get<Filter>(parsed),
                                               r.expectedMaxPlayers,
                                               r.createIfNone ? &*r.createIfNone : nullptr),
                 std::move(room), false);
}

void PlayerSession::handle(const req::CreateRoom& r) {
    if (room_) return fail(ErrorCode::AlreadyInRoom, "leave the room first");
    bool named = r.options.name.has_value();
    // The name check comes before the lease, so a rate-limited request reserves nothing. A room
    // without a chosen name skips the check.
    if (named && !mayLookUpName()) return;
    auto room = reserveRoom();
    if (!room) return;
    enterCounted(context_.directory.create(version_, lobbyOf(r.options.lobby), r.options), std::move(room),
                 named);
}

void PlayerSession::handle(const req::JoinRoom& r) {
    if (room_) return fail(ErrorCode::AlreadyInRoom, "leave the room first");
    if (!mayLookUpName()) return;
    // Joining never creates a room, hence the empty lease.
    enterCounted(context_.directory.join(version_, r.name, r.hold), {}, true);
}

void PlayerSession::handle(const req::JoinOrCreate& r) {
    if (room_) return fail(ErrorCode::AlreadyInRoom, "leave the room first");
    if (!mayLookUpName()) return;
    auto room = reserveRoom();
    if (!room) return;
    // The name is always counted as looked up, since the parser refuses a joinOrCreate without
    // one.
    enterCounted(context_.directory.joinOrCreate(version_, lobbyOf(r.options.lobby), r.options),
                 std::move(room), true);
}

bool PlayerSession::mayLookUpName() {
    // This only asks whether the address may go on. The misses themselves are recorded in
    // enterCounted, once the directory has answered.
    if (context_.addresses.mayLookUpName(address_, std::chrono::steady_clock::now())) return true;
    fail(ErrorCode::RateLimited, "too many room names that do not exist: wait a little");
    return false;
}

AddressLimits::Lease PlayerSession::reserveRoom() {
    auto lease = context_.addresses.acquire(address_, AddressLimits::Kind::Room);
    // The error is sent here, so callers just return when the lease is empty.
    if (!lease) fail(ErrorCode::TooManyRooms, "this address holds as many rooms as it may");
    return lease;
}

void PlayerSession::enterCounted(const RoomDirectory::Result& result, AddressLimits::Lease room, bool named) {
    const auto* ticket = std::get_if<RoomDirectory::Ticket>(&result);
    const auto* error = std::get_if<ErrorCode>(&result);
    bool created = ticket && ticket->created;
    // A name that was free tells a guesser as much as one not found: both count as a miss.
    if (named && (created || (error && *error == ErrorCode::RoomNotFound)))
        context_.addresses.nameMissed(address_, std::chrono::steady_clock::now());
    enter(result, request_);
    // enter() may end without a seat, on a redirect or a closed connection, so created alone is
    // not enough. A lease that is not stored here ends with this call, as when joinRandom found an
    // existing room.
    if (created && room_) createdRoom_ = std::move(room);
}

// Turns the directory's answer into an error frame, a redirect or a seat. Only the last sets
// room_, which is how enterCounted tells them apart.
void PlayerSession::enter(const RoomDirectory::Result& result, std::string_view request) {
    if (const auto* error = std::get_if<ErrorCode>(&result)) {
        switch (*error) {
        case ErrorCode::NoMatch:
            return fail(*error, "no open room matches");
        case ErrorCode::RoomNotFound:
            return fail(*error, "no room of that name");
        case ErrorCode::RoomFull:
            return fail(*error, "the room is full");
        case ErrorCode::RoomClosed:
            return fail(*error, "the room is closed");
        case ErrorCode::NameTaken:
            return fail(*error, "a room of that name exists");
        case ErrorCode::TooManyRooms:
            return fail(*error, "the server holds as many rooms as it may");
        case ErrorCode::Unavailable:
            return fail(*error, "the room directory is unavailable; try again");
        default:
            return fail(*error, std::string(request) + " failed");
        }
    }
    // The strong pointer is held to the end, so the connection object cannot vanish while the room
    // is given its seat.
    auto peer = self_.lock();
    const auto& ticket = std::get<RoomDirectory::Ticket>(result);
    // A ticket without a room means another node has it. The client gets the address and the hold
    // to join with there, and this session stays outside any room.
    if (!ticket.room)
        return send(
            event::redirect(ticket.redirectAddress, ticket.redirectName, ticket.redirectHold, request));
    if (!peer) { // the connection is already gone: hand the seat back
        // The ticket's place was taken by the directory, and without this call nobody would give
        // it back.
        context_.directory.release(*ticket.room);
        return;
    }
    room_ = ticket.room;
    seatPeer_ = peer.get();
    if (!resumable_) {
        member_ = room_->enter(peer, PlayerInfo{userId_, nickname_, props_}, ticket.created);
        context_.metrics.add(Count::PlayersEntered);
        return;
    }
    Room::Resumable resumable{ResumeToken::random(), context_.resume.limits(), {}};
    // The callback holds the room weakly, since a callback kept by the room would otherwise keep
    // that room alive for ever. It uses the current time as the deadline, so an overflowing seat
    // gets no grace.
    resumable.onOverflow = [registry = &context_.resume,
                            weak = std::weak_ptr<Room>(room_)](int member, std::uint64_t generation) {
        if (auto room = weak.lock())
            registry->expireAt(std::chrono::steady_clock::now(), room, member, generation);
    };
    // member_ must be assigned before the next two lines, which look up the counter and build the
    // resume key with it.
    member_ = room_->enter(peer, PlayerInfo{userId_, nickname_, props_}, ticket.created, &resumable);
    received_ = room_->receivedFrom(member_);
    context_.resume.add(resumeKey(), room_);
    context_.metrics.add(Count::PlayersEntered);
}

// Expects room_ to be set. The local pointer keeps the room alive for seatLeft, which runs only if
// the room says this connection's seat was given up.
void PlayerSession::leaveRoom() {
    auto room = std::move(room_);
    room_.reset();
    if (room->leave(member_, seatPeer_)) seatLeft(*room);
    member_ = 0;
    // The client no longer sits in a room it created, so the room stops counting against its
    // address.
    createdRoom_.release();
    received_.reset();
}

void PlayerSession::handle(const req::LeaveRoom&) {
    if (!room_) return fail(ErrorCode::NotInRoom, "not in a room");
    leaveRoom();
    send(event::left());
}

void PlayerSession::handle(const req::SetRoom& r) {
    if (!room_) return fail(ErrorCode::NotInRoom, "not in a room");
    auto* directory = &context_.directory;
    Room* room = room_.get();
    // The room applies the change and hands the resulting listing to the callback, which passes it
    // to the directory.
    if (auto error = room_->set(member_, r, [&](const Listing& l) { directory->publish(*room, l); }))
        failChange(*error);
}

// Shared by setRoom and setPlayerProps. NotMaster reads request_ to pick the matching wording.
void PlayerSession::failChange(ErrorCode code) {
    switch (code) {
    case ErrorCode::NotMaster:
        return fail(code, request_ == "setRoom"
                              ? "only the master changes the room"
                              : "only the master sets another player's properties, and only its seat");
    case ErrorCode::NoSuchMember:
        return fail(code, "no such member in the room");
    case ErrorCode::IdTaken:
        return fail(code, "another player of the room shows that identity");
    default:
        return fail(code, "too many properties");
    }
}

// Without a member id the request means the sender itself. Outside a room it then changes only the
// session, and naming a member there is an error.
void PlayerSession::handle(const req::SetPlayerProps& r) {
    int target = r.member.value_or(member_);
    if (!room_ && r.member) return fail(ErrorCode::NotInRoom, "not in a room");
    bool self = !room_ || target == member_;
    if (self) {
        // Kept on the session too, so that they come along into the next room.
        Properties next = props_;
        // The update is tried on a copy. props_ takes it over only after the limit and, in a room,
        // the room itself have accepted it, so a refusal leaves both as they were.
        if (!applyUpdate(next, r.props, context_.config.limits.maxProps, nullptr))
            return fail(ErrorCode::TooLarge, "too many player properties");
        if (!room_) {
            props_.swap(next);
            return;
        }
        if (auto error = room_->setPlayerProps(member_, member_, r.props)) return failChange(*error);
        props_.swap(next);
        return;
    }
    // Another player's properties are not stored here, since this session keeps only its own.
    if (auto error = room_->setPlayerProps(member_, target, r.props)) failChange(*error);
}

void PlayerSession::handle(const req::SetNickname& r) {
    // Kept on the session as well, so the next room sees the new nickname.
    nickname_ = r.nickname;
    if (room_) room_->setNickname(member_, nickname_);
}

void PlayerSession::handle(const req::Call& r) {
    if (!room_) return fail(ErrorCode::NotInRoom, "not in a room");
    // The sender is stamped here, from the session, whatever the frame claimed.
    if (auto error = room_->call(member_, r.target, event::call(member_, r.name, r.args)))
        fail(*error, "the room keeps no more buffered calls");
    else
        context_.metrics.add(Count::RelayedCalls);
}

void PlayerSession::handle(const req::Ping&) {
    send(event::pong());
}

void PlayerSession::handle(const req::Resume& r) {
    if (room_) return fail(ErrorCode::AlreadyInRoom, "leave the room first");
    auto& registry = context_.resume;
    const auto token = ResumeToken::fromHex(r.token);
    // A token that is not valid hex gives a null room without asking the registry, and the check
    // below then refuses it without a redirect.
    auto room = token ? registry.find(ResumeRegistry::key(version_, r.room, r.member)) : nullptr;
    if (!room) {
        // With several nodes the seat may be held by the node that hosts the room.
        if (token && !context_.config.redisUrl.empty()) return redirectResume(r);
        registry.refused.fetch_add(1, std::memory_order_relaxed);
        return fail(ErrorCode::ResumeRefused, "no seat to resume");
    }
    auto peer = self_.lock();
    // Stops before the room is asked, so a seat is not handed to a connection that is already
    // gone.
    if (!peer) return;
    Room::Resume resumed = room->resume(r.member, *token, r.seq, peer, ResumeToken::random());
    switch (resumed.outcome) {
    case Room::Resume::Outcome::Refused:
        registry.refused.fetch_add(1, std::memory_order_relaxed);
        return fail(ErrorCode::ResumeRefused, "no seat to resume");
    case Room::Resume::Outcome::Lost:
        // The frames this client lacks are no longer kept, so waiting out the grace time would not
        // help. The seat is set to expire at once.
        registry.expireAt(std::chrono::steady_clock::now(), room, r.member, resumed.generation);
        registry.refused.fetch_add(1, std::memory_order_relaxed);
        return fail(ErrorCode::ResumeRefused, "the seat missed more than was kept for it");
    case Room::Resume::Outcome::Resumed:
        break;
    }
    registry.resumed.fetch_add(1, std::memory_order_relaxed);
    room_ = std::move(room);
    member_ = r.member;
    // From here on a drop or leave names this connection as the holder of the seat.
    seatPeer_ = peer.get();
    received_ = room_->receivedFrom(member_);
    // The seat's identity, not the one this connection's hello was given.
    userId_ = std::move(resumed.info.userId);
    nickname_ = std::move(resumed.info.nickname);
    // Replaces whatever nickname and properties this session set before the resume.
    props_ = std::move(resumed.info.props);
}

void PlayerSession::redirectResume(const req::Resume& r) {
    // Only a room on another node can hold the seat: this node's registry already said no.
    auto host = context_.directory.hostOf(version_, r.room);
    // No host, or one without an address, falls through to the refusal. Only that path counts as
    // refused; a redirect does not.
    if (host && !host->empty()) return send(event::redirect(*host, r.room, "", request_));
    context_.resume.refused.fetch_add(1, std::memory_order_relaxed);
    fail(ErrorCode::ResumeRefused, "no seat to resume");
}

} // namespace quarnix::rooms
