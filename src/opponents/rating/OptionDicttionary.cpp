#include "opponents/rating/OptionDicttionary.h"

namespace quarnix::rating {

OptionDicttionary::OptionDicttionary(int fieldSize) : size_(fieldSize) {
    for (int point = 0; point < fieldSize; ++point) records_[point].Field = point;
}

} // namespace quarnix::rating
