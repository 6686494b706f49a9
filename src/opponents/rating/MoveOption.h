#pragma once

#include "opponents/rating/PointTable.h"

namespace quarnix::rating {

// One candidate move; `from` is −1 for a placement.
struct MoveOption {
    int from = -1;
    int to = -1;
    int points = 0;

    void AddPoints(PointIndex index, float scaling) { points += award(index, scaling); }
    bool isPlacement() const { return from == -1; }
};

} // namespace quarnix::rating
