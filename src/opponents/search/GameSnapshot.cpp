/*
 * Turns a list of field grids into owner hashes, one per grid in the same order; an empty list
 * gives no keys.
 */
#include "opponents/search/GameSnapshot.h"

#include "opponents/search/Zobrist.h"

namespace quarnix::search {

std::vector<std::uint64_t> ownerKeys(const std::vector<FieldGrid>& positions, int fieldSize) {
    std::vector<std::uint64_t> keys;
    keys.reserve(positions.size());
    for (const FieldGrid& grid : positions) keys.push_back(ownersHash(grid, fieldSize));
    return keys;
}

} // namespace quarnix::search
