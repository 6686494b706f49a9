#pragma once

#include "opponents/search/Engine.h"

namespace quarnix::search {

// How many of the opponent's replies after `move` let the seat to move next make two threats of a
// mill at once, out of the replies that leave it no mill to close at once: a move's traps for an
// opponent that looks only two plies ahead (it blocks a threat, it does not see a fork coming).
// 0 of 0 for a move that earns a removal or ends the game, or one that no reply answers.
struct Traps {
    int traps = 0;
    int replies = 0;
    // Whether this move sets more traps, by share of the replies, than `other`.
    bool moreThan(const Traps& other) const {
        return static_cast<long long>(traps) * other.replies > static_cast<long long>(other.traps) * replies;
    }
};
Traps trapsAfter(const SearchPosition& root, const Move& move);

// The move Master plays at `root` of a game of two, given what its search `found` there. Where the
// search sees a draw by the turns without a mill at the end of every line, all moves are worth the
// same against a perfect opponent and the first would be played; a fallible one goes wrong after
// some replies and not after others, and such a game is won only that way. So among the moves that
// `engine` proves within a twentieth of a piece of the best, the one with the most traps is played.
// Analysis and hints keep the plain best move: they judge, they do not play. `limits` bound the
// proofs (a node budget keeps the choice repeatable).
Move practicalChoice(Engine& engine, const SearchPosition& root, const SearchResult& found,
                     const SearchLimits& limits);

} // namespace quarnix::search
