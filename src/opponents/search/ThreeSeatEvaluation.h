#pragma once

#include "opponents/search/SearchPosition.h"

#include <optional>

namespace quarnix::search {

// A game of three is drawn after this many turns without a mill.
inline constexpr int QuietTurnsToDraw = 22;

// How good a position of a game of three is for `seat`: the evaluation both seat counts share, and
// each turn gone without a mill costing a share of what the draw costs the seat (`drawCost`). Three
// seats that all block each other's mills play on to that draw long before a search sees it; this
// way a line with a mill soon (and the count back at 0) is worth more than one with the same pieces
// and the mill later. Against two jumpers, what the seat has to make them cover counts as well
// (JumpPhase.h).
int evaluateThreeSeats(const SearchPosition& position, int seat, int drawCost);

// A game of three with a seat out is a two-sided game between the two seats left, and is judged as
// one: the last opponent's threats and pieces count in full (against two, each opponent counts
// half), and the two-sided terms for a seat close to being blocked apply, since a blocked seat of
// three is out as well. Nothing while all three play, or when `seat` is out itself. One term is of
// its own: a jumper's mill the slider cannot step into (JumpPhase.h), an ending a game of three
// comes to far more often than a game of two.
std::optional<int> evaluateWithASeatOut(const SearchPosition& position, int seat);

// A game of three with a seat out as the game of two it has become: the two seats left renumbered
// 0 and 1 in seat order (pieces, placements and mills with them), the turns without a mill scaled
// to the two-seat draw's count. Only for judging the position: a removal under way is not carried
// over.
struct TwoSeatGame {
    SearchPosition position;
    int seat; // what `seat` of the game of three is in it
};
TwoSeatGame asTwoSeatGame(const SearchPosition& position, int seat);

} // namespace quarnix::search
