#pragma once

#include "rules/Board.h"

#include <optional>
#include <string>
#include <vector>

namespace quarnix::match {

// One placement, move or jump as it reached the board.
struct MoveSeen {
    int piece = -1;
    int from = -1; // -1 for a placement
    int to = -1;
};

// The runner's own judgement of what an opponent did, from the board before and after: every move
// against the rules of placing, moving and jumping, every removal phase against the removal
// information. A fault comes back as a sentence naming what was wrong; the caller adds who did it.
class Referee {
  public:
    // The single change that `seat` made between `before` and `after`, or the fault.
    static std::optional<std::string> checkMove(const MillBoard& before, const MillBoard& after, int seat,
                                                const RuleOptions& options, MoveSeen& seen);
    // The pieces `seat` removed between `before` and `after` in one removal phase, which began with
    // `extraOwed` removals owed beyond the first; or the fault.
    static std::optional<std::string> checkRemovals(const MillBoard& before, const MillBoard& after, int seat,
                                                    int extraOwed, const RuleOptions& options,
                                                    std::vector<int>& removedPieces);
    // The board as one line: '.' empty, 'X' seat 0, 'O' seat 1, '#' seat 2, one character per point.
    static std::string positionText(const MillBoard& board);
};

} // namespace quarnix::match
