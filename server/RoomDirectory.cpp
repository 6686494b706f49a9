/*
 * Keeps the table of rooms in this process, and per lobby an index of the rooms a random search
 * may hand out. The public methods take the one mutex and leave the work to createLocked, takeSeat
 * and refresh, which expect it to be held already. The index holds bare pointers into the table,
 * so a change to an entry's seats or listing must be followed by refresh, and an entry must be out
 * of the index before it is erased.
 */
#include "RoomDirectory.h"

#include <cstdio>

namespace quarnix::rooms {

namespace {

// The separator keeps version "1" with name "12" apart from version "11" with name "2".
std::string roomKey(const std::string& version, const std::string& name) {
    return version + '\n' + name;
}

std::string lobbyKey(const std::string& version, const LobbyRef& lobby) {
    return version + (lobby.kind == LobbyKind::Sql ? "\nsql\n" : "\ndefault\n") + lobby.name;
}

} // namespace

MemoryRoomDirectory::MemoryRoomDirectory(std::size_t maxRooms, std::size_t maxBuffered, std::size_t maxProps)
    : maxRooms_(maxRooms), maxBuffered_(maxBuffered), maxProps_(maxProps), names_(std::random_device{}()) {}

void MemoryRoomDirectory::refresh(Entry& e) {
    bool joinable = e.listing.open && e.listing.visible && e.seats < e.maxPlayers;
    // The flag mirrors whether the entry is in the index, so only a real change touches the maps.
    if (joinable == e.joinable) return;
    auto& lobby = joinable_[e.lobbyKey];
    if (joinable) {
        lobby.emplace(e.seq, &e);
    } else {
        lobby.erase(e.seq);
        // Drops the emptied map, so unused lobby names do not pile up. The reference lobby is dead
        // after this.
        if (lobby.empty()) joinable_.erase(e.lobbyKey);
    }
    e.joinable = joinable;
}

// Visibility is not checked: a hidden room is missing from the index but can still be joined by
// name.
RoomDirectory::Result MemoryRoomDirectory::takeSeat(Entry& e) {
    if (!e.listing.open) return ErrorCode::RoomClosed;
    if (e.seats >= e.maxPlayers) return ErrorCode::RoomFull;
    ++e.seats;
    refresh(e);
    return Ticket{e.room, false, {}, {}, {}};
}

RoomDirectory::Result MemoryRoomDirectory::createLocked(const std::string& version, const LobbyRef& lobby,
                                                        const RoomOptions& options) {
    if (rooms_.size() >= maxRooms_) return ErrorCode::TooManyRooms;
    std::string name;
    if (options.name) {
        name = *options.name;
        if (rooms_.count(roomKey(version, name))) return ErrorCode::NameTaken;
    } else {
        // Random rather than counted, so that nobody can guess an unnamed room's name to join it.
        do {
            // Fits "#", 16 hex digits and the terminating zero: 18 of the 20 bytes.
            char buf[20];
            std::snprintf(buf, sizeof buf, "#%016llx", static_cast<unsigned long long>(names_()));
            name = buf;
        } while (rooms_.count(roomKey(version, name)));
    }
    auto room = std::make_shared<Room>(version, name, lobby, options, maxBuffered_, maxProps_);
    // An unordered_map never moves its elements, even on a rehash, so the index may keep this
    // entry's address.
    Entry& e = rooms_[roomKey(version, name)];
    e.room = room;
    e.lobbyKey = lobbyKey(version, lobby);
    e.seq = nextSeq_++;
    e.maxPlayers = options.maxPlayers;
    // The creator's own seat: a room for one player is full from the start and never enters the
    // index.
    e.seats = 1;
    // From the options, not the room: the directory never takes a room's lock under its own.
    e.listing = makeListing(options.open, options.visible, options.props, options.lobbyProps);
    refresh(e);
    return Ticket{std::move(room), true, {}, {}, {}};
}

RoomDirectory::Result MemoryRoomDirectory::joinRandom(const std::string& version, const LobbyRef& lobby,
                                                      const Filter& filter, int expectedMaxPlayers,
                                                      const RoomOptions* createIfNone) {
    std::lock_guard lock(mutex_);
    if (auto it = joinable_.find(lobbyKey(version, lobby)); it != joinable_.end()) {
        // The map is ordered by seq, so the oldest room that fits wins.
        for (auto& [seq, entry] : it->second) {
            if (expectedMaxPlayers != 0 && entry->maxPlayers != expectedMaxPlayers) continue;
            if (!filter.matches(entry->listing.shown)) continue;
            // takeSeat may drop the entry from this map: return before the iterator is used again.
            return takeSeat(*entry);
        }
    }
    // Still under the same lock, so a second search running at the same time waits and can find
    // this new room.
    if (createIfNone) return createLocked(version, lobby, *createIfNone);
    return ErrorCode::NoMatch;
}

RoomDirectory::Result MemoryRoomDirectory::create(const std::string& version, const LobbyRef& lobby,
                                                  const RoomOptions& options) {
    std::lock_guard lock(mutex_);
    return createLocked(version, lobby, options);
}

RoomDirectory::Result MemoryRoomDirectory::join(const std::string& version, const std::string& name,
                                                const std::string& /*hold*/) {
    // One process hands out no holds: every join takes its seat here.
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(roomKey(version, name));
    if (it == rooms_.end()) return ErrorCode::RoomNotFound;
    return takeSeat(it->second);
}

std::optional<std::string> MemoryRoomDirectory::hostOf(const std::string& version, const std::string& name) {
    std::lock_guard lock(mutex_);
    if (rooms_.count(roomKey(version, name))) return std::string();
    return std::nullopt;
}

// options.name must be set, as it is read unchecked. An existing room that is closed or full gives
// its error; no second room is made.
RoomDirectory::Result MemoryRoomDirectory::joinOrCreate(const std::string& version, const LobbyRef& lobby,
                                                        const RoomOptions& options) {
    std::lock_guard lock(mutex_);
    if (auto it = rooms_.find(roomKey(version, *options.name)); it != rooms_.end())
        return takeSeat(it->second);
    return createLocked(version, lobby, options);
}

void MemoryRoomDirectory::release(const Room& room) {
    std::shared_ptr<Room> last; // destroyed after the lock is released
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(roomKey(room.version(), room.name()));
    // The name may belong to a newer room by now, whose seats must not be touched.
    if (it == rooms_.end() || it->second.room.get() != &room) return;
    Entry& e = it->second;
    if (--e.seats > 0) {
        // A full room that loses a player returns to the index under its old seq, ahead of younger
        // rooms.
        refresh(e);
        return;
    }
    // With no seats taken the room would count as joinable; closing it makes refresh remove the
    // pointer that the erase below would leave dangling.
    e.listing.open = false;
    refresh(e);
    last = std::move(e.room);
    rooms_.erase(it);
}

// Runs under the room's lock when the room calls it, so the lock order is room first, then
// directory.
void MemoryRoomDirectory::publish(const Room& room, const Listing& listing) {
    std::lock_guard lock(mutex_);
    auto it = rooms_.find(roomKey(room.version(), room.name()));
    if (it == rooms_.end() || it->second.room.get() != &room) return;
    it->second.listing = listing;
    refresh(it->second);
}

std::size_t MemoryRoomDirectory::roomCount() const {
    std::lock_guard lock(mutex_);
    return rooms_.size();
}

} // namespace quarnix::rooms
