#pragma once

#include "rules/Move.h"

#include <cstdint>
#include <memory>

namespace quarnix::search {

enum class Bound : std::uint8_t { None, Upper, Lower, Exact };

// A move packed small enough for a table entry: the points and the kind; the position gives the
// seat and the piece back.
struct PackedMove {
    std::int8_t from = -1;
    std::int8_t to = -1;
    MoveKind kind = MoveKind::Placement;
    bool empty() const { return from == -1 && to == -1; }
    static PackedMove of(const Move& move) {
        return {static_cast<std::int8_t>(move.from), static_cast<std::int8_t>(move.to), move.kind};
    }
    bool is(const Move& move) const { return move.from == from && move.to == to && move.kind == kind; }
};

struct TableEntry {
    std::uint64_t key = 0;
    std::int16_t score = 0;
    std::int8_t depth = -1;
    Bound bound = Bound::None;
    std::uint8_t generation = 0;
    PackedMove move;
};

// What the search has learnt of positions, by their hash. Its size is fixed when it is made, so the
// search never allocates; an entry is replaced by a deeper one or one of a newer search.
class TranspositionTable {
  public:
    static constexpr int DefaultMegabytes = 64;
    explicit TranspositionTable(int megabytes = DefaultMegabytes);

    void clear();
    // Ages the entries: what older searches left gives way first.
    void newSearch() { ++generation_; }
    const TableEntry* probe(std::uint64_t key) const;
    void store(std::uint64_t key, int score, int depth, Bound bound, const Move* best);
    std::size_t entries() const { return size_; }

  private:
    std::unique_ptr<TableEntry[]> table_;
    std::size_t size_ = 0;
    std::uint8_t generation_ = 0;
};

} // namespace quarnix::search
