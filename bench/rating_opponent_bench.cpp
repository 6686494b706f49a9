// The rating opponent's costs: one analysis of a position with its rated moves (run once per visited
// position of the look-ahead), one whole move choice at levels 4 and 5, the heap allocations of
// both, and the think time of level-5 moves over whole games on board 0.
//
// Targets: an analysis with move options within 2 µs on board 0 (500,000 a second on one core) and
// no heap allocation in it; a level-5 move within 80 ms at the median and 250 ms at the 99th
// percentile on two cores (run under `taskset -c 0,1`).

#include "opponents/rating/FieldRatingAI.h"
#include "rules/Random.h"
#include "storage/SessionData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

namespace {
std::atomic<long> allocations{0};
} // namespace

// Every allocation of the process is counted; malloc and free serve the replaced operators.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using namespace quarnix;
using rating::GameData;

int stonesOf(int board) {
    switch (board) {
    case 1:
        return 13;
    case 2:
    case 3:
        return 12;
    case 4:
        return 12;
    default:
        return 9;
    }
}

// One opponent per seat, each with its own board context, playing through the opponent's own
// operations; the rules around them (placing, moving, mills, removals, the end) are kept minimal.
class SelfPlay {
    // Reset before the opponents are made: each draws the seed of its generator from the sequence.
    struct SeedFirst {
        explicit SeedFirst(std::uint64_t seed) { RandomSeeds::reset(seed); }
    };

  public:
    SelfPlay(int board, int level0, int level1, std::uint64_t seed) : seeded_(seed), board_(board) {
        SessionData::resetToDefaults();
        SessionData::CountofPlayer = 2;
        SessionData::Field = board;
        for (int seat = 0; seat < 2; ++seat) {
            auto& ai = seats_[seat];
            ai.setOwnLevel(seat == 0 ? level0 : level1);
            ai.Setup(ai.Difficulty() == 5 ? 2 : 1);
            ai.setMyPlayerNumber_(seat);
            ai.setPiecesToPlace_(stonesOf(board));
            ai.context = rating::RatingContext::forBoard(board, stonesOf(board));
        }
        for (auto& row : grid_) row = {-1, -1};
    }

    // Plays one move (and its removals) of the side to move; false once the game is over.
    bool step(std::vector<double>* thinkMs = nullptr) {
        if (over_) return false;
        FieldRatingAI& ai = seats_[toMove_];
        ai.captureContext();
        ai.context.rememberRounds(rounds_);
        const auto started = std::chrono::steady_clock::now();
        auto choice =
            ai.GetNextMove(grid_, ai.gameData, ai.preset.simulateDepth, ai.preset.topLevelSearchWidth);
        const auto took = std::chrono::steady_clock::now() - started;
        if (thinkMs) thinkMs->push_back(std::chrono::duration<double, std::milli>(took).count());
        if (!choice.move) return finish();
        ai.keepChoice(choice);
        apply(ai, *choice.move);
        rounds_.push_back(grid_);
        if (rounds_.size() > 14) rounds_.erase(rounds_.begin());
        toMove_ = 1 - toMove_;
        if (++plies_ > 400 || lost(toMove_)) return finish();
        return true;
    }

    const FieldGrid& grid() const { return grid_; }
    FieldRatingAI& toMove() { return seats_[toMove_]; }
    bool placing() const { return seats_[0].PiecesToPlace_() > 0 || seats_[1].PiecesToPlace_() > 0; }

  private:
    void apply(FieldRatingAI& ai, const rating::MoveOption& move) {
        const int seat = toMove_;
        int before = 0;
        if (move.isPlacement()) {
            before = ai.getClosedMillsCount(grid_, seat);
            grid_[move.to] = {seat, stonesOf(board_) + 13 * seat - ai.PiecesToPlace_()};
            ai.setPiecesToPlace_(ai.PiecesToPlace_() - 1);
        } else {
            const auto piece = grid_[move.from];
            grid_[move.from] = {-1, -1};
            before = ai.getClosedMillsCount(grid_, seat);
            grid_[move.to] = piece;
        }
        const int after = ai.getClosedMillsCount(grid_, seat);
        if (after <= before) return;
        const int owed = ai.multiStealAllow() ? after - before : 1;
        FieldGrid copy = grid_;
        for (int point : ai.getStealPositions(copy, ai.gameData, owed, ai.lastFieldData, true))
            grid_[point] = {-1, -1};
    }

    bool lost(int seat) {
        const FieldRatingAI& ai = seats_[seat];
        int onBoard = 0;
        bool canStep = false;
        for (int point = 0; point < ai.context.FieldSize; ++point) {
            if (grid_[point][0] != seat) continue;
            ++onBoard;
            for (int n : ai.context.neighbours(point)) canStep = canStep || (n != -1 && grid_[n][0] == -1);
        }
        if (onBoard + ai.PiecesToPlace_() < 3) return true;
        return ai.PiecesToPlace_() == 0 && !canStep && !(onBoard == 3 && ai.context.Jump);
    }

    bool finish() {
        over_ = true;
        return false;
    }

    SeedFirst seeded_;
    int board_;
    FieldRatingAI seats_[2];
    FieldGrid grid_{};
    std::vector<FieldGrid> rounds_;
    int toMove_ = 0;
    int plies_ = 0;
    bool over_ = false;
};

struct Position {
    FieldGrid grid;
    GameData side;
};

// A seeded position of a level-5 game: `plies` into the placing phase, or `plies` past its end; then
// the first one after that in which the side to move has at least four candidate moves to search.
Position positionOf(int board, bool moving, int plies) {
    // A game that ends first (board 4 can fill up while placing) gives way to the next seed.
    for (std::uint64_t seed = 11;; ++seed) {
        SelfPlay game(board, 5, 5, seed);
        int played = 0;
        auto enoughChoice = [&] {
            FieldRatingAI& ai = game.toMove();
            return ai.GetFieldData(game.grid(), ai.gameData, true).MyMoveOptions.size() >= 4;
        };
        bool going = true;
        while (going && ((moving && game.placing()) || played < plies || !enoughChoice())) {
            if (!moving || !game.placing()) ++played;
            going = game.step();
        }
        if (going) return {game.grid(), game.toMove().gameData};
    }
}

FieldRatingAI& opponentFor(int board, int level, const Position& position) {
    static FieldRatingAI ai;
    SessionData::resetToDefaults();
    SessionData::Field = board;
    ai.setOwnLevel(level);
    ai.Setup(level == 5 ? 2 : 1);
    ai.setMyPlayerNumber_(position.side.MyPlayerNumber);
    ai.setPiecesToPlace_(position.side.PiecesToPlace);
    ai.context = rating::RatingContext::forBoard(board, stonesOf(board));
    ai.captureContext();
    ai.FieldUsedAsSecondStoneinBestSim.clear();
    return ai;
}

void GetFieldData(benchmark::State& state) {
    const int board = static_cast<int>(state.range(0));
    const Position position = positionOf(board, state.range(1) != 0, 8);
    FieldRatingAI& ai = opponentFor(board, 5, position);
    const long before = allocations.load();
    for (auto _ : state) {
        auto data = ai.GetFieldData(position.grid, position.side, true);
        benchmark::DoNotOptimize(data.MyMoveOptions.size());
    }
    state.counters["allocs_per_analysis"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["analyses_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel(state.range(1) ? "moving" : "placing");
}
BENCHMARK(GetFieldData)->ArgsProduct({{0, 1, 4}, {0, 1}})->Unit(benchmark::kNanosecond);

void MoveChoice(benchmark::State& state) {
    const int board = static_cast<int>(state.range(0));
    const int level = static_cast<int>(state.range(2));
    const Position position = positionOf(board, state.range(1) != 0, 8);
    FieldRatingAI& ai = opponentFor(board, level, position);
    const long before = allocations.load();
    for (auto _ : state) {
        auto choice = ai.GetNextMove(position.grid, position.side, ai.preset.simulateDepth,
                                     ai.preset.topLevelSearchWidth);
        benchmark::DoNotOptimize(choice.move);
    }
    state.counters["allocs_per_move"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
    state.SetLabel(state.range(1) ? "moving" : "placing");
}
BENCHMARK(MoveChoice)->ArgsProduct({{0, 1, 4}, {0, 1}, {4, 5}})->Unit(benchmark::kMillisecond)->UseRealTime();

// Every level-5 move of 20 seeded games on board 0 against level 5; the figures are per move.
void Level5ThinkTime(benchmark::State& state) {
    std::vector<double> thinkMs;
    for (auto _ : state) {
        thinkMs.clear();
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            SelfPlay game(0, 5, 5, seed);
            while (game.step(&thinkMs)) {
            }
        }
    }
    std::sort(thinkMs.begin(), thinkMs.end());
    auto at = [&](double q) {
        return thinkMs[static_cast<std::size_t>(q * static_cast<double>(thinkMs.size() - 1))];
    };
    state.counters["moves"] = static_cast<double>(thinkMs.size());
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = thinkMs.back();
}
BENCHMARK(Level5ThinkTime)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
