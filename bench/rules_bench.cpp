// The rules as values: the legal moves of a position with one of them applied, and a whole record
// read, checked and replayed. Targets: ≤ 200 ns for the first on board 0 in mid-game, ≤ 100 µs for
// a record of 100 moves.
#include "rules/GameRecord.h"
#include "rules/RemovalPhase.h"

#include <benchmark/benchmark.h>

#include <random>

namespace quarnix {
namespace {

// A game of random legal moves with random legal removals, as long as `turns` or until it ends.
GameRecord randomGame(int board, int turns, unsigned seed) {
    GameRecord record;
    record.header.options.board = board;
    record.header.pieces = piecesPerSeat(board, 2, false, 12);
    const RuleOptions options = record.header.options;
    MillBoard position = startBoard(record);
    std::mt19937 random(seed);
    int seat = 0;
    for (int turn = 0; turn < turns; ++turn) {
        MoveList moves;
        legalMoves(position, seat, options, moves);
        if (moves.empty() || position.CurrentPlayerStones[seat] < 3) break;
        RecordEntry entry;
        entry.seat = seat;
        entry.move = moves[random() % static_cast<unsigned>(moves.size())];
        position.StonesToStealAdditional = 0;
        if (applyMove(position, entry.move, options)) {
            RemovalPhase phase;
            phase.begin(removalOverAllOwed(position, seat, options), position.StonesToStealAdditional + 1);
            while (!phase.over()) {
                std::vector<int> takeable;
                for (int point = 0; point < position.FieldSize; ++point)
                    if (phase.mayTake(position.Field[point][0], point)) takeable.push_back(point);
                if (takeable.empty()) break;
                const int point = takeable[random() % takeable.size()];
                phase.take(position.Field[point][0], options);
                const Move removal = Move::removal(seat, position.Field[point][1], point);
                applyRemoval(position, removal);
                entry.removals.push_back(removal);
            }
        }
        record.entries.push_back(entry);
        seat = 1 - seat;
    }
    return record;
}

void LegalMovesAndApplyBoard0MidGame(benchmark::State& state) {
    const GameRecord game = randomGame(0, 24, 7);
    const MillBoard position = positionAfter(game, game.entries.size());
    const RuleOptions options = game.header.options;
    const int seat = static_cast<int>(game.entries.size() % 2);
    std::size_t k = 0;
    for (auto _ : state) {
        MoveList moves;
        legalMoves(position, seat, options, moves);
        MillBoard next = position;
        benchmark::DoNotOptimize(
            applyMove(next, moves[k++ % static_cast<std::size_t>(moves.size())], options));
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK(LegalMovesAndApplyBoard0MidGame);

void ReadAndReplayA100MoveRecord(benchmark::State& state) {
    const std::string text = writeRecord(randomGame(0, 100, 11));
    for (auto _ : state) {
        auto read = readRecord(text);
        benchmark::DoNotOptimize(read);
    }
    state.counters["moves"] = static_cast<double>(std::get<GameRecord>(readRecord(text)).entries.size());
}
BENCHMARK(ReadAndReplayA100MoveRecord);

} // namespace
} // namespace quarnix

BENCHMARK_MAIN();
