#pragma once

#include "opponents/rating/FieldData.h"
#include "opponents/rating/GameData.h"
#include "opponents/rating/MoveOption.h"
#include "rules/Board.h"

namespace quarnix::rating {

// The work order of one search thread: its own grid and side, one top-level candidate, and the
// root analysis, which all threads share and only read.
struct FullData {
    FieldGrid Field{};
    GameData moveInfo;
    MoveOption move;
    const FieldData* oldFieldData = nullptr;
    int depth = 0;
    int optionNumnber = -1;
};

} // namespace quarnix::rating
