#pragma once

#include "opponents/search/SearchPosition.h"

namespace quarnix::search {

// A game of three is drawn after this many turns without a mill.
inline constexpr int QuietTurnsToDraw = 22;

// How good a position of a game of three is for `seat`: the evaluation both seat counts share, and
// each turn gone without a mill costing a share of what the draw costs the seat (`drawCost`). Three
// seats that all block each other's mills play on to that draw long before a search sees it; this
// way a line with a mill soon (and the count back at 0) is worth more than one with the same pieces
// and the mill later.
int evaluateThreeSeats(const SearchPosition& position, int seat, int drawCost);

} // namespace quarnix::search
