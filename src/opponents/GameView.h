#pragma once

#include "rules/Board.h"

#include <vector>

namespace quarnix {

// What a computer seat sees of the game it plays in: the rules-level board and the few operations
// of the game controller it calls. The game controller implements it; the opponents never see the
// screen, its widgets or the room, and their tests run on a small stand-in.
class GameView : public MillBoard {
  public:
    virtual ~GameView() = default;

    // The seat to move, −2 while the turn is being passed.
    virtual int whoseTurn() const = 0;
    virtual bool gameOver() const = 0;
    virtual RuleOptions ruleOptions() const = 0;
    // The positions after every move so far, for repetition checks.
    virtual const std::vector<FieldGrid>& positionHistory() const = 0;
    // The seat at the start of whose turns the game judges a draw (repetition, turns without a
    // mill), −1 for every seat's: a searching opponent must not count on a draw the game never calls.
    virtual int drawJudgedSeat() const { return -1; }

    virtual RemovalRights PlayerToSteal(int Min) = 0;
    virtual void SetStoneTo(int StoneNumber, int NewFieldPos, int PlayerNumber, bool undo = false,
                            bool DOAnim = true) = 0;
    virtual void StealStone(int StoneNumber, bool NextPlayerB = false, bool DOAnim = true) = 0;
    virtual void NextPlayer() = 0;

  protected:
    GameView() = default;
};

} // namespace quarnix
