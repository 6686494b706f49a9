#include "opponents/search/ThreeSeatEvaluation.h"

#include "opponents/search/Evaluation.h"

#include <algorithm>

namespace quarnix::search {

int evaluateThreeSeats(const SearchPosition& position, int seat, int drawCost) {
    const int quietTurns = std::clamp(position.board().RoundWithoutMills, 0, QuietTurnsToDraw);
    return evaluate(position, seat) - drawCost * quietTurns / QuietTurnsToDraw;
}

} // namespace quarnix::search
