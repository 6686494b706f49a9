// Where the online setup meets the menu: the menu's way back disconnects from the room service.
#include "menu/MenuS.h"
#include "online/Online.h"

namespace quarnix {

bool MenuS::connectedToRoomService() const {
    const online::RoomClient* client = online::roomClient();
    return client && client->state() != online::RoomClient::State::Disconnected;
}

void MenuS::disconnectFromRoomService() {
    if (online::RoomClient* client = online::roomClient()) client->disconnect();
}

} // namespace quarnix
