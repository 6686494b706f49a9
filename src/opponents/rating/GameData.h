#pragma once

#include <algorithm>

namespace quarnix::rating {

// The side to move and the placing count of a position, as the analysis sees it.
struct GameData {
    // Placing rounds not yet finished, counted from seat 0's side: it stays when seat 0 places and
    // drops when seat 1 places. 0 means both sides move.
    int PiecesToPlace = 0;
    int MyPlayerNumber = 0;
    int OpponentPlayerNumber = 1;

    // Seat 0 places first in every round, so while seat 1 is to place seat 0 is one piece ahead.
    int OpponentPicesToPlace() const {
        return MyPlayerNumber == 0 ? PiecesToPlace : std::max(PiecesToPlace - 1, 0);
    }

    // The same position seen from the other side.
    void swapSides() { std::swap(MyPlayerNumber, OpponentPlayerNumber); }
};

} // namespace quarnix::rating
