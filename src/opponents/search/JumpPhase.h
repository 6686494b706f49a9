#pragma once

#include "opponents/search/SearchPosition.h"

namespace quarnix::search {

// The end of a game of three, once both opponents of `seat` jump and it does not. Best reply lets
// one opponent move between two turns of the seat at the root: against a single blocker two open
// mills win. But each jumper blocks any one mill per turn wherever it is, so against two jumpers
// two threats are blocked twice and the game runs into the draw for turns without a mill. Here both
// opponents move in turn, each against the root seat: a jumper that can block does (what every
// fallible blocker tries first), and what wins is one threat more than there are jumpers to block,
// or a blocker whose every piece is pinned to a block and must open one. With only a jumper's
// blocking moves searched (when it has any), this costs hardly more than best reply. Where the seat
// jumps itself, beside one jumping opponent, the other opponent threatens them both, and best reply
// did far better there.
bool opponentsMoveInTurn(const SearchPosition& position, int seat);

// Whether an opponent's move in that phase is worth searching: it closes its own mill or stands on
// a point where another seat would close one. False for every move when there is nothing to block:
// the caller then searches them all.
bool blocksOrCloses(const SearchPosition& position, const Move& move);

// What `seat`, sliding, has against two jumpers: every point where one of its moves closes a mill
// must be covered by an opponent piece after both opponents moved. A blocker already on such a
// point is pinned there; each opponent move covers one more. So the seat counts each such point,
// and once more points are open than opponents move before its turn, the mill (and with fair play,
// the game: it takes both jumpers down to two) cannot be stopped. 0 elsewhere.
int pressureOnTwoJumpers(const SearchPosition& position, int seat);

// A game of three with a seat out, between a jumper and a seat that slides: a closed mill of the
// jumper whose points are not all next to a piece of the slider is a mill it closes every second
// turn (out to any point, back in, the point it left out of the slider's reach), a piece each time.
// For `seat`: negative when its last opponent has such a mill, positive when it has one itself.
int millsOfAJumper(const SearchPosition& position, int seat);

// The budget of a move of a game of three, in tenths of the usual one: the jump phase decides the
// game in a few turns and its lines are long, so it gets more of the move's time.
int threeSeatBudgetTenths(const SearchPosition& position);

} // namespace quarnix::search
