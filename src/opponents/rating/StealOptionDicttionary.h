#pragma once

#include "opponents/rating/StealHelper.h"
#include "opponents/rating/StealPosData.h"
#include "rules/Board.h"
#include "rules/FixedList.h"

#include <array>

namespace quarnix::rating {

// One record per removable piece, in the order the candidates were given.
class StealOptionDicttionary {
  public:
    explicit StealOptionDicttionary(const FixedList<int, MaxFieldSize>& candidates);

    // Points for a piece that is no candidate are dropped.
    void AddPoints(int fieldPos, StealHelper::PointIndex index, float scaling);
    bool isCandidate(int fieldPos) const { return slotOf_[fieldPos] >= 0; }
    FixedList<StealPosData, MaxFieldSize>& records() { return records_; }

  private:
    FixedList<StealPosData, MaxFieldSize> records_;
    std::array<int, MaxFieldSize> slotOf_;
};

} // namespace quarnix::rating
