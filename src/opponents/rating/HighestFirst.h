#pragma once

#include "rules/FixedList.h"

#include <cstddef>

namespace quarnix::rating {

// Highest key first; equal keys keep the order they came in, so a seeded game replays exactly.
// Insertion sort: the lists are short and std::stable_sort would allocate a buffer.
template <typename T, std::size_t Capacity, typename Key>
void sortHighestFirst(FixedList<T, Capacity>& list, Key key) {
    for (std::size_t i = 1; i < static_cast<std::size_t>(list.size()); ++i) {
        const T item = list[i];
        const auto itemKey = key(item);
        std::size_t j = i;
        while (j > 0 && key(list[j - 1]) < itemKey) {
            list[j] = list[j - 1];
            --j;
        }
        list[j] = item;
    }
}

} // namespace quarnix::rating
