#pragma once

#include "online/RoomClient.h"

#include <string>

namespace quarnix::online {

// The application version the room server is told; only clients of one version meet.
inline constexpr const char* ApplicationVersion = "1.2.2";
// The lobby of public rooms, which filters rooms by expressions over their shown properties.
inline constexpr const char* LobbyName = "myLobby";
// The default port of quarnix-rooms.
inline constexpr int DefaultServerPort = 8650;

// The client of this process, made on first use over the platform's room transport; null when the
// platform has none.
RoomClient* roomClient();
// Drops the client (tests and tools that install another transport).
void resetRoomClient();

// The room server's address: set by the program (a command-line option), else the environment
// variable QUARNIX_ROOMS_URL, else ws://127.0.0.1:8650.
std::string serverUrl();
void setServerUrl(std::string url);

// What rooms a board is played in: the search filter, the keys of created and private rooms, the
// private room name's suffix and the room sizes.
struct MatchKey {
    std::string filter;
    int expectedMaxPlayers = 2;
    PropertyValue publicKey;  // "C0" of a room made after a failed search
    PropertyValue privateKey; // "F" of a private room
    std::string suffix;       // appended to a private room's name
    int maxPlayers = 2;       // of created and private rooms alike
};
MatchKey matchKey(int board, bool tenPieces, int morabarabaPieces);

} // namespace quarnix::online
