#pragma once

#include "rules/Board.h"

namespace quarnix {

// The removal information computed from plain board data, as the board input and the rule opponent
// read it. Unlike the game controller's own PlayerToSteal it never changes the owed removals.
class StealHelper {
  public:
    static RemovalInformation getStealInfoStringsArray(int Playerturn, int Min,
                                                       const std::array<int, 3>& CurrentPlayerStones,
                                                       std::span<const MillRow> NormalMills,
                                                       const FieldGrid& Field, int FieldSize,
                                                       const RuleOptions& options);
    // Element 1 split at ",": the protected points.
    static std::vector<int> protectedPoints(const RemovalInformation& info);
};

} // namespace quarnix
