/*
 * Turns a search's line into the removals that follow its move: plannedRemovals reads them off the
 * line, and removalsFor plays them on its own copy of the position, asking the engine where the
 * plan does not fit.
 */
#include "opponents/search/TurnChoice.h"

namespace quarnix::search {

RemovalList removalsFor(Engine& engine, SearchPosition position, const RemovalList& planned) {
    RemovalList chosen;
    const int seat = position.toMove();
    int next = 0;
    while (position.removing() && position.toMove() == seat && chosen.size() < MaxRemovals) {
        ActionList legal;
        position.legalActions(legal);
        // Stands when the quick search finds nothing, so a legal removal is still taken.
        Move take = legal.front();
        if (next < planned.size() && legal.contains(planned[static_cast<std::size_t>(next)])) {
            take = planned[static_cast<std::size_t>(next++)];
        } else {
            // One planned removal that is not legal drops the rest of the plan.
            next = planned.size();
            SearchLimits quick;
            quick.nodes = 20'000;
            if (const SearchResult result = engine.search(position, quick); result.found) take = result.best;
        }
        chosen.push_back(take);
        position.play(take);
    }
    return chosen;
}

RemovalList plannedRemovals(const SearchResult& result) {
    RemovalList removals;
    for (int i = 1; i < result.pvLength && removals.size() < MaxRemovals; ++i) {
        const Move& next = result.pv[static_cast<std::size_t>(i)];
        if (next.kind != MoveKind::Removal || next.seat != result.best.seat) break;
        removals.push_back(next);
    }
    return removals;
}

} // namespace quarnix::search
