/*
 * Keeps search results in an array where the low bits of a key pick one slot. Since many keys
 * share a slot, probe compares the whole key and treats another position's entry as a miss. Its
 * pointer leads into the table, so a later store or clear can change what it shows.
 */
#include "opponents/search/TranspositionTable.h"

#include <algorithm>

namespace quarnix::search {

TranspositionTable::TranspositionTable(int megabytes) {
    const std::size_t bytes = static_cast<std::size_t>(std::clamp(megabytes, 1, 4096)) << 20;
    // A power of two, so that an index is a mask of the key.
    size_ = 1;
    while (size_ * 2 * sizeof(TableEntry) <= bytes) size_ *= 2;
    table_ = std::make_unique<TableEntry[]>(size_);
}

void TranspositionTable::clear() {
    std::fill(table_.get(), table_.get() + size_, TableEntry{});
    generation_ = 0;
}

const TableEntry* TranspositionTable::probe(std::uint64_t key) const {
    const TableEntry& entry = table_[key & (size_ - 1)];
    return entry.key == key && entry.bound != Bound::None ? &entry : nullptr;
}

void TranspositionTable::store(std::uint64_t key, int score, int depth, Bound bound, const Move* best) {
    TableEntry& entry = table_[key & (size_ - 1)];
    if (entry.key == key && entry.generation == generation_ && entry.depth > depth && bound != Bound::Exact)
        return;
    // Another position's entry from this search stays only if more than two deeper: depth 9
    // survives a new depth 6 but not 7.
    if (entry.key != key && entry.generation == generation_ && entry.depth > depth + 2) return;
    // A result without a best move keeps the one already known for this position.
    const PackedMove keep = entry.key == key ? entry.move : PackedMove{};
    entry.key = key;
    entry.score = static_cast<std::int16_t>(score);
    entry.depth = static_cast<std::int8_t>(std::clamp(depth, -1, 127));
    entry.bound = bound;
    entry.generation = generation_;
    entry.move = best ? PackedMove::of(*best) : keep;
}

} // namespace quarnix::search
