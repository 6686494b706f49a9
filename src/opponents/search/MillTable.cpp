/*
 * Indexes a board's mills by point, so a lookup yields the partner pairs directly. Standard boards
 * share tables built together once, while a board with its own mill list gets a table cached per
 * thread.
 */
#include "opponents/search/MillTable.h"

namespace quarnix::search {

MillTable::MillTable(std::span<const MillRow> mills) {
    for (const MillRow& mill : mills)
        for (int i = 0; i < 3; ++i) {
            // A mill {a, b, c} is entered three times: b and c under a, c and a under b, a and b
            // under c.
            const int point = mill[static_cast<std::size_t>(i)];
            if (point < 0 || point >= MaxFieldSize) continue;
            points_[static_cast<std::size_t>(point)].push_back(
                {mill[static_cast<std::size_t>((i + 1) % 3)], mill[static_cast<std::size_t>((i + 2) % 3)]});
        }
}

const MillTable& MillTable::of(const MillBoard& board) {
    static const std::array<MillTable, BoardCount> boards = [] {
        return std::array<MillTable, BoardCount>{
            MillTable(geometryOf(0).NormalMills), MillTable(geometryOf(1).NormalMills),
            MillTable(geometryOf(2).NormalMills), MillTable(geometryOf(3).NormalMills),
            MillTable(geometryOf(4).NormalMills), MillTable(geometryOf(5).NormalMills)};
    }();
    // The number alone is not enough, as a board may carry a standard number with other mills; the
    // list's address decides.
    const int number = board.FieldNumberInUse;
    if (number >= 0 && number < BoardCount &&
        geometryOf(number).NormalMills.data() == board.NormalMills.data())
        return boards[static_cast<std::size_t>(number)];
    // A board with mills of its own (a test's): its table is made for it, once per thread and board.
    thread_local const MillRow* madeFor = nullptr;
    thread_local std::size_t madeForSize = 0;
    thread_local MillTable own{{}};
    // Rebuilding overwrites the thread's one slot, so a reference returned earlier then shows the
    // new board's mills.
    if (madeFor != board.NormalMills.data() || madeForSize != board.NormalMills.size()) {
        own = MillTable(board.NormalMills);
        madeFor = board.NormalMills.data();
        madeForSize = board.NormalMills.size();
    }
    return own;
}

} // namespace quarnix::search
