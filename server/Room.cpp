/*
 * Runs one room: its members, properties and buffered calls, with each change sent to the members
 * as a frame. The public methods take mutex_ and deliver while holding it, so members get the
 * room's frames in one common order. members_ is in order of entry and its front is the master.
 * Frames go through stamp, which numbers them once a resumable member has entered, and then
 * through sendTo, which also records them for members that can resume.
 */
#include "Room.h"

#include "Authority.h"

#include <algorithm>

namespace quarnix::rooms {

// Works on a copy, so a refused update leaves props and changed untouched. A key without a value
// is removed; changed receives only what really differs, so removing an absent key or setting an
// equal value does not show up in it.
bool applyUpdate(Properties& props, const PropertyUpdate& update, std::size_t maxProps,
                 PropertyUpdate* changed) {
    Properties next = props;
    PropertyUpdate diff;
    for (const auto& [key, value] : update) {
        auto it = next.find(key);
        if (!value) {
            if (it != next.end()) {
                next.erase(it);
                diff.emplace(key, std::nullopt);
            }
        } else if (it == next.end() || it->second != *value) {
            next.insert_or_assign(key, *value);
            diff.emplace(key, value);
        }
    }
    // Checked on the end result, not on each step: with maxProps 2 and props a and b, an update
    // that adds c and removes a passes in whatever order its keys come.
    if (next.size() > maxProps) return false;
    props.swap(next);
    if (changed) *changed = std::move(diff);
    return true;
}

Room::Room(std::string version, std::string name, LobbyRef lobby, const RoomOptions& options,
           std::size_t maxBuffered, std::size_t maxProps)
    : version_(std::move(version)), name_(std::move(name)), lobby_(std::move(lobby)),
      maxPlayers_(options.maxPlayers), publishUserId_(options.publishUserId), maxBuffered_(maxBuffered),
      maxProps_(maxProps), open_(options.open), visible_(options.visible), props_(options.props),
      lobbyProps_(options.lobbyProps) {}

// For callers without the lock; set() already holds mutex_ and uses listingLocked.
Listing Room::listing() const {
    std::lock_guard lock(mutex_);
    return listingLocked();
}

Listing makeListing(bool open, bool visible, const Properties& props,
                    const std::vector<std::string>& lobbyProps) {
    Listing l;
    l.open = open;
    l.visible = visible;
    // A lobby property the room does not have at present is left out, and shows up once it is set.
    for (const auto& name : lobbyProps)
        if (auto it = props.find(name); it != props.end()) l.shown.insert(*it);
    return l;
}

Listing Room::listingLocked() const {
    return makeListing(open_, visible_, props_, lobbyProps_);
}

std::size_t Room::playerCount() const {
    std::lock_guard lock(mutex_);
    return members_.size();
}

// Room frames end in "}": the seq goes last, so the frame stays what it was for clients that ignore
// it, and numbering costs one append.
std::string withSeq(std::string text, std::uint64_t seq) {
    // The text must be an object with at least one field, since a comma is put after what is
    // there: {"a":1} with seq 7 becomes {"a":1,"seq":7}.
    text.pop_back();
    text += ",\"seq\":";
    appendInt(text, seq);
    text += '}';
    return text;
}

// The pointer leads into members_, so it holds only under mutex_ and until a member is added or
// removed.
Room::Member* Room::find(int id) {
    auto it = std::find_if(members_.begin(), members_.end(), [id](const Member& m) { return m.id == id; });
    return it == members_.end() ? nullptr : &*it;
}

// The member itself is skipped, so setting one's own identity again is no conflict; members that
// show none do not match.
bool Room::identityHeldByOther(int member, std::string_view identity) const {
    return std::any_of(members_.begin(), members_.end(), [&](const Member& m) {
        return m.id != member && identityIn(m.info.props) == identity;
    });
}

// The view points into the member and copies nothing, so it must be used before the member changes
// or moves. A null userId means the room does not publish user ids.
PlayerView Room::view(const Member& m) const {
    PlayerView v{m.id, publishUserId_ ? &m.info.userId : nullptr, &m.info.nickname, &m.info.props};
    v.reconnecting = m.resume && m.resume->held;
    return v;
}

Frame Room::stamp(std::string text, std::uint64_t& seq) {
    // A seq of 0 marks a frame without a number, which sendTo delivers but does not record.
    if (!numbered_) {
        seq = 0;
        return makeFrame(std::move(text));
    }
    seq = ++seq_;
    return makeFrame(withSeq(std::move(text), seq));
}

void Room::sendTo(Member& m, const Frame& frame, std::uint64_t seq) {
    if (m.resume && seq) {
        ReplayBuffer& sent = m.resume->sent;
        // Compared before and after the record, so the hook runs once, for the frame that
        // overflows the buffer, and not for each later one. It runs with mutex_ held.
        const bool overflowed = sent.overflowed();
        sent.record(seq, frame, resumeLimits_);
        if (!overflowed && sent.overflowed() && onOverflow_) onOverflow_(m.id, m.resume->generation);
    }
    // Recording comes first and does not depend on a peer: a member without one still collects
    // frames for its return.
    if (m.peer) m.peer->deliver(frame);
}

void Room::toAll(std::string text) {
    std::uint64_t seq = 0;
    Frame frame = stamp(std::move(text), seq);
    for (auto& m : members_) sendTo(m, frame, seq);
}

// The number is used up for the excepted member too, so that member may get seq 5 and then 7. A
// gap in the numbers is not a lost frame.
void Room::toOthers(int except, std::string text) {
    std::uint64_t seq = 0;
    Frame frame = stamp(std::move(text), seq);
    toOthers(except, frame, seq);
}

void Room::toOthers(int except, const Frame& frame, std::uint64_t seq) {
    for (auto& m : members_)
        if (m.id != except) sendTo(m, frame, seq);
}

int Room::enter(std::shared_ptr<Peer> peer, const PlayerInfo& info, bool created,
                const Resumable* resumable) {
    std::lock_guard lock(mutex_);
    // Ids count up and are not positions in members_, so they stay valid when someone ahead
    // leaves.
    int id = nextMember_++;
    members_.push_back(Member{id, std::move(peer), info, nullptr});
    // Whoever showed an identity first keeps it; a newcomer with a copy of it shows none.
    if (auto identity = identityIn(info.props); identity && identityHeldByOther(id, *identity))
        members_.back().info.props.erase(members_.back().info.props.find(identityProperty));
    // The seat must exist before the first frame goes out, or sendTo would not record the
    // newcomer's own joined event.
    if (resumable) {
        members_.back().resume = std::make_unique<ResumableSeat>();
        members_.back().resume->token = resumable->token;
        // The node's limits and hook, the same for every member: taken from the first.
        if (!numbered_) {
            numbered_ = true;
            resumeLimits_ = resumable->limits;
            onOverflow_ = resumable->onOverflow;
        }
    }
    // Taken after the push_back, which may move the members and would leave an earlier reference
    // dangling.
    Member& me = members_.back();

    std::vector<PlayerView> players;
    players.reserve(members_.size());
    for (const auto& m : members_) {
        PlayerView v = view(m);
        if (m.id == id) v.userId = &m.info.userId; // everyone may know their own id
        players.push_back(v);
    }
    // The others hear of the newcomer first: once a client is told it has joined, everyone already in
    // the room has the news queued, so nothing it sends them can overtake it.
    toOthers(id, event::playerEntered(view(me)));
    RoomView room{&name_, &lobby_, maxPlayers_, open_, visible_, &props_, &lobbyProps_};
    const std::string tokenText = resumable ? resumable->token.hex() : std::string();
    std::uint64_t seq = 0;
    Frame joined = stamp(event::joined(room, created, id, members_.front().id, players, tokenText,
                                       resumeLimits_.grace.count()),
                         seq);
    // Sent through sendTo and not straight to the peer, so that it is recorded and can be replayed
    // if the connection drops right away.
    sendTo(me, joined, seq);
    for (const auto& frame : buffered_) {
        if (numbered_) {
            // Buffered frames carry no seq, whether kept before or after numbering began, so each
            // newcomer gets them with fresh ones. If playerEntered took 5 and joined 6, two
            // buffered calls go out as 7 and 8.
            Frame numbered = stamp(*frame, seq);
            sendTo(me, numbered, seq);
        } else {
            me.peer->deliver(frame);
        }
    }
    return id;
}

void Room::removeLocked(std::vector<Member>::iterator it) {
    // Id and master status are read before the erase, which makes the iterator invalid. When 1
    // leaves a room of 1, 2 and 3, the others hear that 1 left and then that 2 is master. An empty
    // room sends nothing.
    const int member = it->id;
    bool wasMaster = it == members_.begin();
    members_.erase(it);
    if (members_.empty()) return;
    toAll(event::playerLeft(member));
    if (wasMaster) toAll(event::masterSwitched(members_.front().id));
}

bool Room::leave(int member, const Peer* peer) {
    std::lock_guard lock(mutex_);
    auto it =
        std::find_if(members_.begin(), members_.end(), [member](const Member& m) { return m.id == member; });
    if (it == members_.end()) return false;
    // With a peer given, only the connection that has the seat now can give it up: a late close of
    // an old connection does not remove a member who has come back on a new one.
    if (peer && it->peer.get() != peer) return false;
    removeLocked(it);
    return true;
}

std::optional<ErrorCode> Room::call(int from, Target target, std::string text) {
    std::lock_guard lock(mutex_);
    if (target == Target::OthersBuffered) {
        // Refused before anything is stamped or sent, so a full buffer uses up no seq and nobody
        // hears the call. With maxBuffered_ 100, the 101st is refused.
        if (buffered_.size() >= maxBuffered_) return ErrorCode::BufferFull;
        // Kept without the seq, which every later newcomer gets afresh.
        if (numbered_) buffered_.push_back(makeFrame(text));
    }
    std::uint64_t seq = 0;
    // text is moved away here, which is why the copy for the buffer is made above.
    Frame frame = stamp(std::move(text), seq);
    switch (target) {
    case Target::OthersBuffered:
        if (!numbered_) buffered_.push_back(frame);
        toOthers(from, frame, seq);
        break;
    case Target::Others:
        toOthers(from, frame, seq);
        break;
    case Target::Master:
        // The master may be the caller, who then gets the call back.
        if (!members_.empty()) sendTo(members_.front(), frame, seq);
        break;
    case Target::All:
        for (auto& m : members_) sendTo(m, frame, seq);
        break;
    }
    return std::nullopt;
}

std::optional<ErrorCode> Room::set(int by, const req::SetRoom& change,
                                   const std::function<void(const Listing&)>& publish) {
    std::lock_guard lock(mutex_);
    // In an empty room nobody is master, so the change is refused there too.
    if (members_.empty() || members_.front().id != by) return ErrorCode::NotMaster;
    PropertyUpdate changed;
    // The last step that can refuse, and it comes before the flags: a TooLarge answer means
    // nothing in the room has changed.
    if (!applyUpdate(props_, change.props, maxProps_, &changed)) return ErrorCode::TooLarge;
    std::optional<bool> open, visible;
    // open and visible are filled only when the value differs, so the event names just what is
    // new.
    if (change.open && *change.open != open_) open = open_ = *change.open;
    if (change.visible && *change.visible != visible_) visible = visible_ = *change.visible;
    const std::vector<std::string>* lobbyProps = nullptr;
    if (change.lobbyProps && *change.lobbyProps != lobbyProps_) {
        lobbyProps_ = *change.lobbyProps;
        lobbyProps = &lobbyProps_;
    }
    // Clients re-send the same open flag on every tick of the waiting room: nothing new, nothing sent.
    if (changed.empty() && !open && !visible && !lobbyProps) return std::nullopt;
    // The lobby first: whoever hears of the change can rely on matchmaking knowing it too.
    if (publish) publish(listingLocked());
    toAll(event::roomChanged(by, changed, open, visible, lobbyProps));
    return std::nullopt;
}

std::optional<ErrorCode> Room::setPlayerProps(int by, int member, const PropertyUpdate& update) {
    std::lock_guard lock(mutex_);
    bool byMaster = !members_.empty() && members_.front().id == by;
    // Members may change their own properties; the master may change those of others, but only if
    // masterMaySetOnOthers accepts the whole update.
    if (by != member && !(byMaster && masterMaySetOnOthers(update))) return ErrorCode::NotMaster;
    Member* target = find(member);
    if (!target) return ErrorCode::NoSuchMember;
    // Checked before the update is applied, so a refused identity leaves the other properties in
    // the same update unset as well.
    if (auto identity = identityIn(update); identity && identityHeldByOther(member, *identity))
        return ErrorCode::IdTaken;
    PropertyUpdate changed;
    if (!applyUpdate(target->info.props, update, maxProps_, &changed)) return ErrorCode::TooLarge;
    // The one who made the change hears of it too. An update that changes nothing succeeds without
    // an event.
    if (!changed.empty()) toAll(event::playerChanged(by, member, &changed, nullptr));
    return std::nullopt;
}

void Room::setNickname(int member, const std::string& nickname) {
    std::lock_guard lock(mutex_);
    Member* m = find(member);
    // A member who is gone or already has this nickname is passed over silently, without an event.
    if (!m || m->info.nickname == nickname) return;
    m->info.nickname = nickname;
    toAll(event::playerChanged(member, member, nullptr, &nickname));
}

} // namespace quarnix::rooms
