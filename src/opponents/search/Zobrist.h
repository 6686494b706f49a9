#pragma once

#include "rules/Board.h"

#include <array>
#include <cstdint>

namespace quarnix::search {

// Random keys for the position hash, fixed at compile time so that a hash (and with it every search
// under a node budget) is the same in every run and on every machine.
struct ZobristKeys {
    std::array<std::array<std::uint64_t, MaxFieldSize>, 3> owner{};
    std::array<std::uint64_t, 3> toMove{};
    // Indexed by how many pieces the seat has placed: the pieces still to place differ by it.
    std::array<std::array<std::uint64_t, PiecesPerSeatSlot + 1>, 3> placed{};
    // Indexed by how many removals the mover still owes each seat (at most 7 told apart).
    std::array<std::array<std::uint64_t, 8>, 3> removalsOwed{};
    // Indexed by the turns played without a mill: the draw it runs towards changes a node's value.
    std::array<std::uint64_t, 32> quietTurns{};
};

namespace detail {
constexpr std::uint64_t splitMix(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
constexpr ZobristKeys makeKeys() {
    ZobristKeys keys;
    std::uint64_t state = 0x5155415258ULL;
    for (auto& row : keys.owner)
        for (auto& key : row) key = splitMix(state);
    for (auto& key : keys.toMove) key = splitMix(state);
    for (auto& row : keys.placed)
        for (auto& key : row) key = splitMix(state);
    for (auto& row : keys.removalsOwed)
        for (auto& key : row) key = splitMix(state);
    for (auto& key : keys.quietTurns) key = splitMix(state);
    return keys;
}
} // namespace detail

inline constexpr ZobristKeys zobrist = detail::makeKeys();

// Who owns which point, hashed: the game's repetition rule compares nothing else, so the search's
// positions and the game's own history must hash it the same way.
inline std::uint64_t ownersHash(const FieldGrid& field, int fieldSize) {
    std::uint64_t key = 0;
    for (int point = 0; point < fieldSize && point < MaxFieldSize; ++point)
        if (const int owner = field[static_cast<std::size_t>(point)][0]; owner >= 0 && owner <= 2)
            key ^= zobrist.owner[static_cast<std::size_t>(owner)][static_cast<std::size_t>(point)];
    return key;
}

} // namespace quarnix::search
