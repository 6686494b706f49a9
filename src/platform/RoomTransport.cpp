/*
 * Keeps one unowned transport pointer for the process, null until installRoomTransport sets it.
 */
#include "platform/RoomTransport.h"

namespace quarnix::platform {

namespace {
RoomTransport* installed = nullptr;
}

RoomTransport* roomTransport() {
    return installed;
}

void installRoomTransport(RoomTransport* transport) {
    installed = transport;
}

} // namespace quarnix::platform
