/*
 * Gives each sprite a hook that reports its index to whichever listener is set when it changes.
 */
#include "platform/Screen.h"

namespace quarnix::platform {

Screen::Screen() {
    for (int index = 0; index < static_cast<int>(sprites.size()); ++index)
        sprites[static_cast<std::size_t>(index)].setChangeHook([this, index] {
            if (spriteListener_) spriteListener_->spriteChanged(index);
        });
}

} // namespace quarnix::platform
