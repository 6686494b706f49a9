#pragma once

#include "opponents/rating/FieldData.h"
#include "opponents/rating/MoveOption.h"

#include <optional>

namespace quarnix::rating {

// What a move choice found, handed from the search thread to the main thread, which alone keeps
// it (the plan memory and the root analysis) once the move is really played.
struct MoveChoice {
    std::optional<MoveOption> move;
    // The follow-up to remember when a search chose the move.
    std::optional<int> planEntry;
    bool analysed = false;
    FieldData root;
};

} // namespace quarnix::rating
