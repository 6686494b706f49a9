#pragma once

#include "platform/Screen.h"

#include <memory>
#include <string_view>

namespace quarnix {

// The application's two screens by the names the engine loads them by: "Menu" and "Game".
// Returns null for any other name.
std::unique_ptr<platform::Screen> createScreen(std::string_view name);

} // namespace quarnix
