#pragma once

#include "rules/Board.h"
#include "rules/FixedList.h"

namespace quarnix::rating {

// The rating record of one point.
struct FieldPosData {
    int Field = -1;
    // For an empty point: how good it is to go there. For one of my pieces: added to every move
    // that starts there.
    int rating = 0;
    // The mill rows this point is linked to, in the order the links were made.
    FixedList<int, MaxMills> inMills;

    bool linkedTo(int millNumber) const { return inMills.contains(millNumber); }
};

} // namespace quarnix::rating
