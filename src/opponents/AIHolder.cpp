/*
 * Resolves the level: a positive own level wins, otherwise the shared setting.
 */
#include "opponents/AIHolder.h"

#include "storage/SessionData.h"

namespace quarnix {

int AIHolder::Difficulty() const {
    return ownLevel_ > 0 ? ownLevel_ : SessionData::Difficulty();
}

} // namespace quarnix
