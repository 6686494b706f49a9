/*
 * Picks opposing pieces one at a time and takes each off the caller's grid as it goes.
 * getStealPositions runs the loop and asks NextSteal for each piece. NextSteal returns the
 * top-rated candidate or, when simulating, the one whose best reply searches out best through
 * simulateMove, which itself comes back here when a mill closes deeper down.
 */
#include "opponents/rating/Search.h"

#include "opponents/rating/HighestFirst.h"
#include "opponents/rating/StealHelper.h"

#include <climits>

// Which pieces to remove after a mill: the rated candidates, and on the highest level a short
// look-ahead over the best four. The same choice is made inside the search for either side.

namespace quarnix::rating {

namespace {
constexpr int NoCandidate = -10;
constexpr int SimulatedCandidates = 4;
constexpr int RemovalSearchDepth = 4;
} // namespace

Search::PointList Search::getStealPositions(FieldGrid& Field, const GameData& roundData, int PiecesCount,
                                            FieldData& oldFieldData, bool allowSim) {
    if (!oldFieldData.opponentStonesSet) {
        oldFieldData.OpponentStonePositions = GetPlayerFields(Field, roundData.OpponentPlayerNumber);
        oldFieldData.opponentStonesSet = true;
    }
    const bool sim =
        PiecesCount == 1 && allowSim && context.level == 5 && oldFieldData.OpponentStonePositions.size() > 3;
    PointList chosen;
    const int first = NextSteal(Field, roundData, oldFieldData, sim);
    if (first == NoCandidate) return chosen;
    Field[first] = {-1, -1};
    chosen.push_back(first);
    while (chosen.size() < PiecesCount) {
        // A removal can break a mill and expose the pieces in it, so the lines are analysed afresh
        // before the next pick.
        const FieldData fresh = GetFieldData(Field, roundData, false);
        const int next = NextSteal(Field, roundData, fresh, false);
        if (next < 0) {
            // Lowering the target ends the loop: with one piece chosen of three owed, it goes 3,
            // 2, 1 and stops.
            --PiecesCount; // nothing more to remove
            continue;
        }
        chosen.push_back(next);
        Field[next] = {-1, -1};
    }
    return chosen;
}

int Search::NextSteal(const FieldGrid& Field, const GameData& roundData, const FieldData& fieldData,
                      bool sim) {
    const auto candidates =
        StealHelper::getStealPositionByRating(Field, context, fieldData, roundData, DangerComboPos);
    if (candidates.empty()) return NoCandidate;
    if (!sim) return candidates[0].Field;

    const GameData other{roundData.OpponentPicesToPlace(), roundData.OpponentPlayerNumber,
                         roundData.MyPlayerNumber};
    const bool aiRemoves = roundData.MyPlayerNumber == context.aiPlayerNumber;
    int bestIndex = 0;
    int bestValue = 0;
    for (int i = 0; i < candidates.size() && i < SimulatedCandidates; ++i) {
        FieldGrid copy = arrayCopy(Field);
        copy[candidates[i].Field] = {-1, -1};
        FieldData reply = GetFieldData(copy, other, true);
        // A removal that leaves the other side without a move settles it.
        if (reply.MyMoveOptions.empty()) return candidates[i].Field;
        sortHighestFirst(reply.MyMoveOptions, [](const MoveOption& o) { return o.points; });
        // Option number -1 means no follow-up slot is written. With level 5's 14 plies, depth 4
        // counts as 10 from the root, so removals inside this search do not look ahead again.
        const int value = simulateMove(copy, other, reply.MyMoveOptions[0], reply, RemovalSearchDepth, -1,
                                       INT_MIN, INT_MAX);
        // Values are counted for the AI, so its removal wants the highest and the other side's the
        // lowest; a tie keeps the earlier candidate. Values 300, 120, 300 give index 0 for the AI
        // and 1 for the other side.
        if (i == 0 || (aiRemoves ? value > bestValue : value < bestValue)) {
            bestIndex = i;
            bestValue = value;
        }
    }
    return candidates[bestIndex].Field;
}

} // namespace quarnix::rating
