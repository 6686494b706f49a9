// The searching engine (Master): nodes per second and the depth it reaches, per board, in a
// position of the middle game (the engine's own game from the empty board, a fixed number of turns
// in) and at the start.
//
// Targets: Master's move within its 350 ms (the median of whole games ≤ 300 ms, the 99th percentile
// ≤ 1 s, on two cores: run under `taskset -c 0,1`; the match runner measures those).

#include "opponents/search/Engine.h"
#include "opponents/search/MasterAI.h"

#include <benchmark/benchmark.h>

namespace {

using namespace quarnix;
using namespace quarnix::search;

SearchPosition startOf(int board) {
    RuleOptions options;
    options.board = board;
    MillBoard start;
    const int pieces = piecesPerSeat(board, 2, false, 12);
    start.useGeometry(geometryOf(board), pieces);
    start.CurrentPlayerStones = {pieces, pieces, 0};
    return SearchPosition(start, options, 0);
}

// The engine's own game, `plies` actions in, at a small node budget so that it is the same on
// every run.
SearchPosition middleGameOf(int board, int plies) {
    SearchPosition position = startOf(board);
    Engine engine(4);
    SearchLimits limits;
    limits.nodes = 2'000;
    for (int i = 0; i < plies; ++i) {
        if (!position.removing() && position.outcomeFor(position.toMove()) != Outcome::Playing) break;
        const SearchResult result = engine.search(position, limits);
        if (!result.found) break;
        position.play(result.best);
    }
    return position;
}

void searchFrom(benchmark::State& state, const SearchPosition& position, const SearchLimits& limits) {
    Engine engine;
    long long nodes = 0;
    int depth = 0, searches = 0;
    double seconds = 0;
    for (auto _ : state) {
        engine.clear();
        const SearchResult result = engine.search(position, limits);
        benchmark::DoNotOptimize(result.best);
        nodes += result.nodes;
        depth += result.depth;
        seconds += result.seconds;
        ++searches;
    }
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes) / seconds);
    state.counters["depth"] = benchmark::Counter(static_cast<double>(depth) / searches);
}

// A fixed node budget: nodes per second.
void BM_MiddleGameNodes(benchmark::State& state) {
    SearchLimits limits;
    limits.nodes = 500'000;
    searchFrom(state, middleGameOf(static_cast<int>(state.range(0)), 30), limits);
}
BENCHMARK(BM_MiddleGameNodes)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

// Master's own time budget: the depth it reaches in a move.
void BM_MasterMoveDepth(benchmark::State& state) {
    const SearchLimits limits = MasterSettings{}.moveLimits(2);
    const bool middle = state.range(1) != 0;
    const int board = static_cast<int>(state.range(0));
    searchFrom(state, middle ? middleGameOf(board, 30) : startOf(board), limits);
}
BENCHMARK(BM_MasterMoveDepth)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 5, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
