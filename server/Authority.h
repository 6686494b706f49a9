#pragma once

// Who may change what in a room. The master runs the game and the room; every other player owns
// only its own properties, and nobody may wear another member's identity.

#include "Values.h"

#include <optional>
#include <string_view>

namespace quarnix::rooms {

// The master hands out the seats at the game's start; that is all it sets on the others.
bool masterMaySetOnOthers(const PropertyUpdate& update);

// The identity a player shows the room (its profile picture is drawn from it): a non-empty text.
std::optional<std::string_view> identityIn(const PropertyUpdate& update);
std::optional<std::string_view> identityIn(const Properties& props);

inline constexpr std::string_view identityProperty = "ID";

} // namespace quarnix::rooms
