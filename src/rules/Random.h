#pragma once

#include <cstdint>
#include <random>

namespace quarnix {

// Every random choice of the game draws from a generator seeded from this process-wide sequence, so a
// tool that sets the seed replays a game or a match exactly.
class RandomSeeds {
  public:
    static void reset(std::uint64_t seed);
    // The next seed of the sequence (main thread only).
    static std::uint64_t next();
};

class Random {
  public:
    Random() : engine_(RandomSeeds::next()) {}
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Uniform in [lo, hi), like the engine's integer Range.
    int range(int lo, int hi) {
        if (hi <= lo) return lo;
        return std::uniform_int_distribution<int>(lo, hi - 1)(engine_);
    }
    // Uniform in [0, 1).
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }
    std::mt19937_64& engine() { return engine_; }

  private:
    std::mt19937_64 engine_;
};

} // namespace quarnix
