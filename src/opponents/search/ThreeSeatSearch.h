#pragma once

#include "opponents/search/Engine.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>

namespace quarnix::search {

// Both opponents' moves at once: in the jump phase each may have three pieces times every free point.
inline constexpr int MaxReplies = 2 * MaxActions;
using ReplyList = FixedList<Move, MaxReplies>;

// The search of a game while all three seats play: best-reply search. Between two turns of the seat
// at the root only one opponent moves, the one whose move hurts the root seat most; the other
// sits that turn out. Paranoid search (both opponents move, as one side) takes every threat the root
// seat makes as blocked twice over and every mill as out of reach, so the seat never presses and
// the game runs into the draw for turns without a mill; max-n plays each seat for itself but prunes
// hardly anything, and three plies are all it sees in a move's time. Best reply keeps alpha-beta's
// cut-offs, so it looks twice as far, and it still answers the strongest opponent move, which is
// what keeps the root seat out of the others' mills. Its optimism is what makes the seat press: it
// takes a double threat as a mill, and against opponents that do not always block both, it often is.
// The form in which the other opponent plays its likeliest move instead of sitting out (every
// position one the game can reach) blocked the root seat's threats as thoroughly as paranoid search
// and drew more games against the level-5 line-up, so it was left.
// Once both opponents jump, both move in turn, each against the root seat: there a second blocker
// is what the game is about (JumpPhase.h).
class ThreeSeatSearch {
  public:
    // The engine's table (its entries are keyed apart from the two-sided search's), its stop flag,
    // the game's recent owner hashes for the repetition rule and what a draw costs the root seat.
    ThreeSeatSearch(TranspositionTable& table, const std::atomic<bool>& stopRequested,
                    std::span<const std::uint64_t> gameHistory, int contempt);

    // The score is for `rootSeat`; the root may be that seat's turn or an opponent's.
    SearchResult search(const SearchPosition& root, const SearchLimits& limits, int rootSeat);

  private:
    int search(const SearchPosition& position, int depth, int alpha, int beta, int ply);
    void replies(const SearchPosition& position, int ply, ReplyList& out) const;
    void jumpPhaseReplies(const SearchPosition& position, ReplyList& out) const;
    void order(const SearchPosition& position, ReplyList& actions, const TableEntry* entry, int ply,
               std::array<int, MaxReplies>& scores) const;
    SearchPosition after(const SearchPosition& position, const Move& action) const;
    int sideSign(const SearchPosition& position) const { return position.toMove() == rootSeat_ ? 1 : -1; }

    TranspositionTable& table_;
    const std::atomic<bool>& stopRequested_;
    std::span<const std::uint64_t> gameHistory_;
    int contempt_ = 0;

    MoveMemory memory_;
    SearchPath path_;

    int rootSeat_ = 0;
    SearchBudget budget_;
    // The iteration's first root move was the last one's best and is searched to the end.
    bool rootFirstDone_ = false;
    Move rootPrevious_;
};

// True while all three seats of a game of three still play: the only positions the best-reply
// search is for (with one seat out the game is a plain two-sided one).
bool threeSeatsInPlay(const SearchPosition& position);

} // namespace quarnix::search
