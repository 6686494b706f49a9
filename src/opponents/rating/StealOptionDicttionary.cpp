/*
 * Adds up removal points per candidate piece: slotOf_ maps a board point to its record, so an
 * award finds it without a search.
 */
#include "opponents/rating/StealOptionDicttionary.h"

#include "opponents/rating/PointTable.h"

namespace quarnix::rating {

StealOptionDicttionary::StealOptionDicttionary(const FixedList<int, MaxFieldSize>& candidates) {
    slotOf_.fill(-1);
    for (int point : candidates) {
        // The size before the push is the index the new record gets.
        slotOf_[point] = records_.size();
        records_.push_back({point, 0});
    }
}

void StealOptionDicttionary::AddPoints(int fieldPos, StealHelper::PointIndex index, float scaling) {
    if (fieldPos < 0 || fieldPos >= MaxFieldSize || slotOf_[fieldPos] < 0) return;
    records_[slotOf_[fieldPos]].rating +=
        award(StealHelper::OptionPoints[static_cast<std::size_t>(index)], scaling);
}

} // namespace quarnix::rating
