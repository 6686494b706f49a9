#include "Room.h"

#include <algorithm>

// The room's side of resuming: holding a dropped seat, giving it back, and letting it go.

namespace quarnix::rooms {

Room::Drop Room::drop(int member, const Peer* peer) {
    std::lock_guard lock(mutex_);
    auto it =
        std::find_if(members_.begin(), members_.end(), [member](const Member& m) { return m.id == member; });
    if (it == members_.end() || it->peer.get() != peer) return {Drop::Outcome::NotThisConnection, 0};
    if (!it->resume) {
        removeLocked(it);
        return {Drop::Outcome::Left, 0};
    }
    ResumableSeat& seat = *it->resume;
    it->peer.reset();
    seat.held = true;
    seat.sent.hold();
    ++seat.generation;
    // The seat stays, master or not: the game waits for it rather than moving on without it.
    toOthers(member, event::playerReconnecting(member));
    return {Drop::Outcome::Held, seat.generation};
}

Room::Resume Room::resume(int member, const ResumeToken& token, std::uint64_t lastSeq,
                          std::shared_ptr<Peer> peer, const ResumeToken& next) {
    std::lock_guard lock(mutex_);
    Member* m = find(member);
    // One answer for every wrong guess: no seat, not resumable, another member's token.
    if (!m || !m->resume || !m->resume->token.matches(token)) return {Resume::Outcome::Refused, {}, 0};
    ResumableSeat& seat = *m->resume;
    if (seat.sent.overflowed() || !seat.sent.covers(lastSeq) || lastSeq > seq_)
        return {Resume::Outcome::Lost, {}, seat.generation};
    const bool wasHeld = seat.held;
    // The old connection may still look alive (a half-open socket): the new one takes over, and
    // the old one's later close finds the seat is no longer its own.
    m->peer = std::move(peer);
    seat.token = next; // a token brings a seat back once
    seat.held = false;
    ++seat.generation;
    m->peer->deliver(
        makeFrame(event::resumed(name_, member, m->info.userId, next.hex(), seat.received->load())));
    seat.sent.replayAfter(lastSeq, [&](const Frame& frame) { m->peer->deliver(frame); });
    seat.sent.release(resumeLimits_);
    Resume out{Resume::Outcome::Resumed, m->info, seat.generation};
    if (wasHeld) toOthers(member, event::playerReconnected(member));
    return out;
}

bool Room::expire(int member, std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    auto it =
        std::find_if(members_.begin(), members_.end(), [member](const Member& m) { return m.id == member; });
    if (it == members_.end() || !it->resume || !it->resume->held || it->resume->generation != generation)
        return false;
    removeLocked(it);
    return true;
}

std::shared_ptr<std::atomic<std::uint64_t>> Room::receivedFrom(int member) {
    std::lock_guard lock(mutex_);
    Member* m = find(member);
    return m && m->resume ? m->resume->received : nullptr;
}

} // namespace quarnix::rooms
