// Where the online setup meets the menu. The room service's client comes with online play; until
// then the menu is never connected to it.
#include "menu/MenuS.h"

namespace quarnix {

bool MenuS::connectedToRoomService() const {
    return false;
}

void MenuS::disconnectFromRoomService() {}

} // namespace quarnix
