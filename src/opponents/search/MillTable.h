#pragma once

#include "rules/Board.h"
#include "rules/FixedList.h"

namespace quarnix::search {

// The two other points of one mill through a point.
struct MillPartners {
    int first = -1;
    int second = -1;
};

// For every point the mills through it, made once per board: the search asks "does this point close
// a mill" at every node, and scanning the board's whole mill list for it cost more than the rest of
// the evaluation.
class MillTable {
  public:
    static constexpr int MaxMillsPerPoint = 6;
    using PointMills = FixedList<MillPartners, MaxMillsPerPoint>;

    explicit MillTable(std::span<const MillRow> mills);
    // The table of the board's own mills; built on first use, shared by every thread.
    static const MillTable& of(const MillBoard& board);

    const PointMills& through(int point) const { return points_[static_cast<std::size_t>(point)]; }

  private:
    std::array<PointMills, MaxFieldSize> points_{};
};

} // namespace quarnix::search
