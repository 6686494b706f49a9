/*
 * Keeps the process's one room client, settles the server address and turns a board with its piece
 * options into the search filter and room keys. The client is tied to the transport it was made
 * over, so both are remembered together.
 */
#include "online/Online.h"

#include "platform/RoomTransport.h"

#include <cstdlib>
#include <memory>

namespace quarnix::online {

namespace {
std::unique_ptr<RoomClient> client;
platform::RoomTransport* clientTransport = nullptr;
std::string configuredUrl;
} // namespace

RoomClient* roomClient() {
    platform::RoomTransport* transport = platform::roomTransport();
    if (!transport) return nullptr;
    // A different transport means a new client; pointers to the old one dangle from here on.
    if (!client || clientTransport != transport) {
        client = std::make_unique<RoomClient>(*transport);
        clientTransport = transport;
    }
    return client.get();
}

void resetRoomClient() {
    client.reset();
    clientTransport = nullptr;
}

std::string serverUrl() {
    if (!configuredUrl.empty()) return configuredUrl;
    // A variable that is set but empty counts as unset.
    if (const char* fromEnvironment = std::getenv("QUARNIX_ROOMS_URL"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return "ws://127.0.0.1:" + std::to_string(DefaultServerPort);
}

void setServerUrl(std::string url) {
    configuredUrl = std::move(url);
}

MatchKey matchKey(int board, bool tenPieces, int morabarabaPieces) {
    MatchKey key;
    switch (board) {
    case 0: {
        // The ten-piece game takes key 4, which board 4 leaves free by starting at 5.
        const int k = tenPieces ? 4 : 0;
        key.filter = "C0 = " + std::to_string(k);
        key.publicKey = k;
        key.privateKey = std::to_string(k);
        break;
    }
    case 1:
        // Three seats everywhere on the hexagon, so that searchers find each other's rooms; a game
        // that starts with two people gives both 13 pieces.
        key.filter = "C0 = 1";
        key.publicKey = 1;
        key.privateKey = std::string("1");
        key.expectedMaxPlayers = 3;
        key.maxPlayers = 3;
        break;
    case 2:
    case 3:
        key.filter = "C0 = " + std::to_string(board);
        key.publicKey = board;
        key.privateKey = std::to_string(board);
        break;
    case 4: {
        // 10, 11 and 12 pieces become 5, 6 and 7, clear of the keys 0 to 4 used by the other
        // boards.
        const int k = morabarabaPieces - 5;
        key.filter = "C0 = " + std::to_string(k);
        key.publicKey = k;
        key.privateKey = k;
        break;
    }
    default: {
        const std::string k = tenPieces ? "MO10" : "MO9";
        key.filter = "C0 = " + k;
        key.publicKey = k;
        key.privateKey = k;
        // Any unknown board is treated as 5, so the suffix must follow.
        board = 5;
        break;
    }
    }
    key.suffix = std::to_string(board);
    return key;
}

} // namespace quarnix::online
