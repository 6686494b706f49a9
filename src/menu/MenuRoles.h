#pragma once

#include "platform/Widgets.h"

namespace quarnix {

// Gives every menu widget its role: which text is a title or small print, which buttons leave a
// page or pick a board, which panels are cards or pickers. The menu's layout, said in one place.
void assignMenuRoles(platform::WidgetSet& widgets);

} // namespace quarnix
