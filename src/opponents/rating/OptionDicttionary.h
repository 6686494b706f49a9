#pragma once

#include "opponents/rating/FieldPosData.h"
#include "opponents/rating/PointTable.h"

#include <array>

namespace quarnix::rating {

// One rating record per point of the board, in ascending point order.
class OptionDicttionary {
  public:
    OptionDicttionary() = default;
    explicit OptionDicttionary(int fieldSize);

    void AddPoints(int fieldPos, PointIndex index, float scaling) {
        records_[fieldPos].rating += award(index, scaling);
    }
    void AddInMIll(int fieldPos, int millNumber) { records_[fieldPos].inMills.push_back(millNumber); }

    FieldPosData& operator[](int fieldPos) { return records_[fieldPos]; }
    const FieldPosData& operator[](int fieldPos) const { return records_[fieldPos]; }
    int rating(int fieldPos) const { return records_[fieldPos].rating; }

    int size() const { return size_; }
    FieldPosData* begin() { return records_.data(); }
    FieldPosData* end() { return records_.data() + size_; }
    const FieldPosData* begin() const { return records_.data(); }
    const FieldPosData* end() const { return records_.data() + size_; }

  private:
    std::array<FieldPosData, MaxFieldSize> records_;
    int size_ = 0;
};

} // namespace quarnix::rating
