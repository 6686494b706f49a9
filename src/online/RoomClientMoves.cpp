#include "online/RoomClient.h"

#include "platform/Platform.h"

#include <nlohmann/json.hpp>

#include <algorithm>

// Following a room request to the node that hosts its room, and what happens when the way there
// does not work out. The listener never hears of any of it: it sees its request answered.

namespace quarnix::online {

using nlohmann::json;

// A node's public address as a redirect gives it: host:port, or [v6]:port. Anything else (a path,
// user info, spaces) is not followed: the address becomes part of a URL.
bool plainAddress(const std::string& address) {
    if (address.empty() || address.size() > 255) return false;
    const auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == address.size() || address.size() - colon > 6)
        return false;
    for (std::size_t i = colon + 1; i < address.size(); ++i)
        if (address[i] < '0' || address[i] > '9') return false;
    const std::string host = address.substr(0, colon);
    const bool bracketed = host.front() == '[' && host.back() == ']';
    for (char c : bracketed ? host.substr(1, host.size() - 2) : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-' || (bracketed && c == ':');
        if (!ok) return false;
    }
    return true;
}

namespace {

std::string requestType(const std::string& request) {
    const json parsed = json::parse(request, nullptr, false);
    return parsed.is_object() ? parsed.value("type", "") : "";
}

// What a node hands out as the token of a held seat; anything else the next node would refuse.
bool holdToken(const std::string& hold) {
    return hold.size() == 16 && std::all_of(hold.begin(), hold.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

void RoomClient::followRedirect(const std::string& address, const std::string& room,
                                const std::string& hold) {
    if (!plainAddress(address) || room.empty()) {
        platform::engine().errorLog().error("Room: a redirect to no usable place: " +
                                            address.substr(0, std::min<std::size_t>(address.size(), 80)));
        return giveUpMove("the server sent the client to no usable place");
    }
    if (++move_.hops > Move::maxHops) return giveUpMove("sent on from node to node");
    move_.phase = Move::Phase::Connecting;
    move_.room = room;
    move_.hold = holdToken(hold) ? hold : std::string(); // without it the join simply costs more
    move_.away = true;
    // The same kind of connection as the one configured: a secure service stays secure.
    const bool secure = url_.rfind("wss://", 0) == 0;
    openSession((secure ? "wss://" : "ws://") + address + "/");
}

bool RoomClient::retryAfterFailedMove(const std::string& code) {
    // Someone was faster, or the room ended, between the redirect and the join: a search or a
    // join-or-create simply asks again, here; a join of one named room has its answer.
    const bool gone = code == "room_full" || code == "room_closed" || code == "room_not_found";
    const std::string type = requestType(request_);
    if (!gone || (type != "joinRandom" && type != "joinOrCreate")) return false;
    if (++move_.hops > Move::maxHops) {
        giveUpMove("every room it was sent to was taken");
        return true;
    }
    move_.room.clear();
    move_.hold.clear();
    send(request_);
    return true;
}

void RoomClient::giveUpMove(const std::string& why) {
    const std::string type = requestType(request_);
    move_ = {};
    state_ = State::InLobby;
    platform::engine().errorLog().error("Room: gave up the " + (type.empty() ? std::string("room") : type) +
                                        " request: " + why);
    // A search that found nothing it could join is a search that found nothing.
    if (type == "joinRandom" && listener_) listener_->onJoinRandomFailed("no_match", why);
}

} // namespace quarnix::online
