#pragma once

#include "opponents/search/Engine.h"

#include <vector>

namespace quarnix::search {

// The owner hashes of a game's recent positions, as the engine's repetition rule wants them.
std::vector<std::uint64_t> ownerKeys(const std::vector<FieldGrid>& positions, int fieldSize);

} // namespace quarnix::search
