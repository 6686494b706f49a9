// Stand-ins while the settings file and the saved game are being written; the real definitions
// replace these at link time. This file goes away with them.
#include "game/Main.h"
#include "storage/SessionData.h"

namespace quarnix {
__attribute__((weak)) void SessionData::ReadData() {}
__attribute__((weak)) void SessionData::SaveData() {}
__attribute__((weak)) void Main::SaveGame() {}
__attribute__((weak)) void Main::LoadGame() {
    openScreen("Menu");
}
} // namespace quarnix
