#pragma once

#include "rules/Board.h"
#include "rules/Move.h"
#include "rules/RemovalPhase.h"

#include <cstdint>

namespace quarnix::search {

// Removals come one at a time, each its own ply of the same seat; a turn is the move and the
// removals it earned.
inline constexpr int MaxActions = MaxMoves;
using ActionList = MoveList;

// What the game would say of a position at the start of a turn.
enum class Outcome : std::uint8_t { Playing, Won, Lost, Draw };

// One node of the search: the rules-level board, whose turn it is, and the removals the mover still
// owes. It plays the game's turn order (seats out by pieces are skipped, a blocked seat of three is
// out) with the rules layer's moves, so the search never sees a move the game would refuse.
class SearchPosition {
  public:
    SearchPosition(const MillBoard& board, const RuleOptions& options, int toMove);
    // The same position in the middle of a removal phase of `toMove`, as the game has begun it.
    static SearchPosition inRemoval(const MillBoard& board, const RuleOptions& options, int toMove,
                                    const RemovalPhase& phase);

    const MillBoard& board() const { return board_; }
    const RuleOptions& options() const { return options_; }
    int seats() const { return seats_; }
    int toMove() const { return toMove_; }
    bool removing() const { return !removal_.over(); }

    // Owners only: the game's repetition rule compares nothing else.
    std::uint64_t ownersKey() const { return owners_; }
    // Everything the future depends on: owners, side to move, pieces to place, removals owed, and the
    // turns without a mill (the draw they run towards).
    std::uint64_t key() const;

    // The outcome for `seat` at the start of a turn, before any draw by repetition: Draw when neither
    // seat of two can move.
    Outcome outcomeFor(int seat) const;
    bool drawnByQuietTurns() const;
    // Where the game calls draws only at one seat's turns (a game against the computer), a
    // repetition or the turns without a mill end nothing at the other's.
    void judgeDrawsAt(int seat) { drawSeat_ = seat; }
    bool drawJudgedHere() const { return drawSeat_ < 0 || drawSeat_ == toMove_; }

    void legalActions(ActionList& out) const;
    // Plays a legal action: a move, or one removal of a phase.
    void play(const Move& action);
    // Gives `seat` the start of a turn out of the game's order, for a search that lets one opponent
    // sit a turn out; the turns passed over count towards the draw for turns without a mill.
    void handTurnTo(int seat, int turnsPassedOver);

  private:
    void startRemovalPhase();
    void passTurn();
    void takeOff(int point);
    void clearSeat(int seat);
    bool anythingToTake() const;
    int seatAfter(int seat) const;

    MillBoard board_;
    RuleOptions options_;
    int seats_ = 2;
    int toMove_ = 0;
    RemovalPhase removal_;
    std::uint64_t owners_ = 0;
    int drawSeat_ = -1;
};

} // namespace quarnix::search
