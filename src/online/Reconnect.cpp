#include "online/Reconnect.h"

#include "online/RoomClient.h"
#include "online/ServerMessages.h"
#include "platform/Platform.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace quarnix::online {

using nlohmann::json;

void ReconnectBackoff::holdLasts(platform::Millis grace) {
    // A little longer than the hold, so that the last word is the server's; never forever.
    budget_ = grace > platform::Millis(0) ? std::min(grace + slack, longestBudget) : defaultBudget;
}

std::optional<platform::Millis> ReconnectBackoff::next() {
    if (waited_ >= budget_) return std::nullopt;
    const platform::Millis wait = std::min(longest, first * (1 << std::min(tries_, 4)));
    ++tries_;
    waited_ += wait;
    return wait;
}

void RoomClient::rememberSeat(const std::string& token, platform::Millis grace) {
    sentInRoom_ = 0;
    recentlySent_.clear();
    seat_.room = roomName_;
    seat_.member = you_;
    seat_.token = token;
    backoff_.holdLasts(grace);
}

bool RoomClient::freshRoomFrame(std::uint64_t seq) {
    // A resume hands back everything after the last frame handled here; what had already arrived
    // (held while a screen loaded, say) comes again, and is seen once.
    if (seq <= seat_.seq) return false;
    seat_.seq = seq;
    return true;
}

bool RoomClient::reconnectAfterDrop() {
    if (!reconnecting_) {
        if (state_ != State::InRoom || !seat_.known()) return false;
        reconnecting_ = true;
        backoff_.reset();
        if (listener_) listener_->onReconnecting();
    }
    ++session_; // nothing more of the connection that ended
    state_ = State::Disconnected;
    const auto wait = backoff_.next();
    if (!wait) {
        giveUpReconnect("the seat could not be resumed in time");
        return true;
    }
    // Tried from pump(), which both screens call on every tick: timers may not outlive a screen.
    nextTry_ = platform::engine().scheduler().now() + *wait;
    tryPending_ = true;
    return true;
}

void RoomClient::tryReconnect() {
    tryPending_ = false;
    move_ = {};
    // The configured service, like a first connect: any node of it sends the client on to the room.
    openSession(url_);
}

void RoomClient::sendResume() {
    transport_.send(json{
        {"type", "resume"},
        {"room", seat_.room},
        {"member", seat_.member},
        {"token", seat_.token},
        {"seq",
         seat_.seq}}.dump());
}

void RoomClient::followResumeRedirect(const std::string& address, const std::string& room) {
    if (!plainAddress(address) || room != seat_.room)
        return giveUpReconnect("sent to no usable place for the seat");
    if (++move_.hops > Move::maxHops) {
        // The room's node cannot be reached just now: this try is over, the next one comes later.
        transport_.close();
        reconnectAfterDrop();
        return;
    }
    move_.phase = Move::Phase::Connecting;
    move_.away = true;
    const bool secure = url_.rfind("wss://", 0) == 0;
    openSession((secure ? "wss://" : "ws://") + address + "/");
}

void RoomClient::on(const msg::Resumed& m, const std::string& text) {
    if (!reconnecting_ || state_ != State::Connected) return dropped("a resume nobody asked for", text);
    reconnecting_ = false;
    ++resumes_;
    state_ = State::InRoom;
    move_ = {};
    userId_ = m.userId;
    seat_.token = m.resumeToken; // each token brings the seat back once
    backoff_.reset();
    // What never reached the server goes again, in order, then what the game sent meanwhile.
    for (const auto& [number, sent] : recentlySent_)
        if (number > m.received) transport_.send(sent);
    std::deque<std::pair<std::string, bool>> meanwhile;
    meanwhile.swap(unsent_);
    for (const auto& [sent, roomRequest] : meanwhile) send(sent, roomRequest);
    if (listener_) listener_->onReconnected();
}

void RoomClient::giveUpReconnect(const std::string& why) {
    stopReconnecting();
    transport_.close();
    closedForGood(why, true);
}

void RoomClient::stopReconnecting() {
    reconnecting_ = false;
    tryPending_ = false;
    unsent_.clear();
    recentlySent_.clear();
    sentInRoom_ = 0;
    seat_ = {};
    backoff_.reset();
}

} // namespace quarnix::online
