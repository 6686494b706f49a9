#pragma once

#include "opponents/search/Engine.h"

namespace quarnix::search {

inline constexpr int MaxRemovals = 2 * MaxMills;
using RemovalList = FixedList<Move, MaxRemovals>;

// The removals a seat makes in the removal phase `position` stands in: those its move's search
// planned, while the position allows them, then for each one more a short search of its own (a
// position the search did not foresee, or a plan cut short by its budget).
RemovalList removalsFor(Engine& engine, SearchPosition position, const RemovalList& planned);

// The removals that follow the first action of a search's line, by the same seat.
RemovalList plannedRemovals(const SearchResult& result);

} // namespace quarnix::search
