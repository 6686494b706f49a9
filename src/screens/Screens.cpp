/*
 * Turns a screen name into a newly made screen the caller owns; matching is exact and
 * case-sensitive.
 */
#include "screens/Screens.h"

#include "game/Main.h"
#include "menu/MenuS.h"

namespace quarnix {

std::unique_ptr<platform::Screen> createScreen(std::string_view name) {
    if (name == "Game") return std::make_unique<Main>();
    if (name == "Menu") return std::make_unique<MenuS>();
    return nullptr;
}

} // namespace quarnix
