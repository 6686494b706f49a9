#include "rules/Random.h"

#include <chrono>

namespace quarnix {

namespace {
// Unseeded runs start from the clock, as a game on a phone would.
std::mt19937_64 sequence{
    static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
} // namespace

void RandomSeeds::reset(std::uint64_t seed) {
    sequence.seed(seed);
}

std::uint64_t RandomSeeds::next() {
    return sequence();
}

} // namespace quarnix
