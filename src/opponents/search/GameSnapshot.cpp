#include "opponents/search/GameSnapshot.h"

#include "opponents/search/Zobrist.h"

namespace quarnix::search {

std::vector<std::uint64_t> ownerKeys(const std::vector<FieldGrid>& positions, int fieldSize) {
    std::vector<std::uint64_t> keys;
    keys.reserve(positions.size());
    for (const FieldGrid& grid : positions) {
        std::uint64_t key = 0;
        for (int point = 0; point < fieldSize && point < MaxFieldSize; ++point)
            if (const int owner = grid[point][0]; owner >= 0 && owner <= 2)
                key ^= zobrist.owner[owner][point];
        keys.push_back(key);
    }
    return keys;
}

} // namespace quarnix::search
