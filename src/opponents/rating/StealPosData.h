#pragma once

namespace quarnix::rating {

// One removal candidate: the point of an opponent piece and how good taking it is.
struct StealPosData {
    int Field = -1;
    int rating = 0;
};

} // namespace quarnix::rating
