#pragma once

// What a client needs to take its seat back after its connection dropped in a room, and how often it
// tries. The server holds the seat for a while (docs/rooms-protocol.md, "Resuming a dropped seat");
// RoomClient tries again and again within that time, each try a new connection to the configured
// service, which sends it on to the node that hosts the room.

#include "platform/Scheduler.h"

#include <chrono>

#include <cstdint>
#include <optional>
#include <string>

namespace quarnix::online {

struct ResumableSeat {
    std::string room;
    int member = 0;
    std::string token;     // "" when the server gave none (it does not resume seats)
    std::uint64_t seq = 0; // of the last room frame handled here
    bool known() const { return member > 0 && !token.empty(); }
};

// Waits between tries that double from a quarter of a second to four seconds, for as long as the
// server said it holds the seat, and a little more.
class ReconnectBackoff {
  public:
    void holdLasts(platform::Millis grace);
    // The wait before the next try, or nothing when it is time to give up.
    std::optional<platform::Millis> next();
    void reset() { tries_ = 0, waited_ = platform::Millis(0); }

    static constexpr platform::Millis first{250};
    static constexpr platform::Millis longest{4000};
    static constexpr platform::Millis slack{3000};
    static constexpr platform::Millis defaultBudget{33000}; // the server's default hold, and slack
    static constexpr platform::Millis longestBudget{300000};
    // Room requests kept to send again, and sent while away: a game sends a few calls a turn.
    static constexpr std::size_t keptRequests = 256;

  private:
    int tries_ = 0;
    platform::Millis waited_{0};
    platform::Millis budget_ = defaultBudget;
};

// A node's public address as a redirect gives it (host:port or [v6]:port), safe to put in a URL.
bool plainAddress(const std::string& address);

} // namespace quarnix::online
