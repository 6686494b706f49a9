// One turn of the rule opponent on the hexagon board (board 1), over positions of its own games at
// levels 1 to 3, placing and moving. Target: under a millisecond at the 99th percentile; the
// p50_us, p99_us and max_us counters report the spread of single turns.

#include "opponents/FakeGameView.h"
#include "opponents/rule/Old2AI.h"
#include "platform/headless/HeadlessPlatform.h"
#include "rules/Random.h"
#include "storage/SessionData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace quarnix;

// A turn can be replayed from this alone: the board before it, who moves at which level, and how
// many pieces that seat still has to place, a number the opponent keeps itself and not on the
// board.
struct Position {
    MillBoard board;
    int seat;
    int level;
    int piecesToPlace;
};

// The opponents' stand-in game with a rule opponent per seat; the turns are handed out here, so that
// a position can be set up and replayed at will.
class Table {
  public:
    Table() {
        // Session settings and the platform are global, so only one Table may live at a time: the
        // destructor of one would uninstall the platform of another.
        SessionData::resetToDefaults();
        SessionData::CountofPlayer = 2;
        SessionData::CountOfRealPlayers = 0;
        SessionData::Field = 1;
        platform::install(&platform_);
        main_ = std::make_unique<testing::FakeGameView>();
        main_->configure();
    }
    ~Table() {
        // The game goes while its platform is still installed.
        main_.reset();
        platform::install(nullptr);
    }

    testing::FakeGameView& main() { return *main_; }
    Old2AI& opponent(int seat, int level) {
        // Built on first use and kept for later games. Seat must be 0 or 1 and level 1 to 3, as
        // both index the array unchecked.
        auto& ai = opponents_[static_cast<std::size_t>(seat)][static_cast<std::size_t>(level - 1)];
        if (!ai) {
            ai = std::make_unique<Old2AI>();
            ai->setMain(main_.get());
            ai->setMyPlayerNumber_(seat);
            ai->setOwnLevel(level);
            ai->Setup(1);
        }
        return *ai;
    }
    void set(const Position& p) {
        static_cast<MillBoard&>(*main_) = p.board;
        main_->Playerturn = p.seat;
        main_->StonesToStealAdditional = 0;
        main_->history.clear();
        opponent(p.seat, p.level).setPiecesToPlace_(p.piecesToPlace);
    }

  private:
    platform::headless::HeadlessPlatform platform_{"/nonexistent-quarnix-bench"};
    std::unique_ptr<testing::FakeGameView> main_;
    std::array<std::array<std::unique_ptr<Old2AI>, 3>, 2> opponents_;
};

// The positions the opponents meet in games against each other, every pairing of levels.
std::vector<Position> playedPositions() {
    std::vector<Position> positions;
    Table table;
    testing::FakeGameView& m = table.main();
    std::uint64_t seed = 1;
    for (int game = 0; game < 27; ++game) {
        // Nine pairings, three games each under different seeds. Game 5, for example, gives seat 0
        // level 1 + 5 % 3 = 3 and seat 1 level 1 + 1 % 3 = 2.
        const std::array<int, 2> levels{1 + game % 3, 1 + (game / 3) % 3};
        RandomSeeds::reset(seed++);
        static_cast<MillBoard&>(m) = MillBoard{};
        m.configure();
        // Stone counts start full, before anything is placed, so the check for fewer than three
        // cannot end a game in its opening.
        m.CurrentPlayerStones = {m.PlayerStones, m.PlayerStones, 0};
        std::array<int, 2> toPlace{m.PlayerStones, m.PlayerStones};
        for (int turn = 0; turn < 300; ++turn) {
            const int seat = turn % 2;
            if (m.CurrentPlayerStones[0] < 3 || m.CurrentPlayerStones[1] < 3) break;
            if (!m.canMove(seat, SessionData::Jump)) break;
            // Copied before the turn is played, since the turn changes the board.
            const Position p{m, seat, levels[static_cast<std::size_t>(seat)],
                             toPlace[static_cast<std::size_t>(seat)]};
            positions.push_back(p);
            table.set(p);
            Old2AI& ai = table.opponent(seat, p.level);
            const int millsBefore = m.closedMills(seat);
            ai.YourTurn();
            // Opponents are shared between games, so the count is carried here and handed back by
            // the next set().
            toPlace[static_cast<std::size_t>(seat)] = ai.PiecesToPlace_();
            // A risen mill count means this turn closed one, so the same seat takes a stone before
            // the other moves.
            if (m.closedMills(seat) > millsBefore) {
                m.Playerturn = seat;
                ai.Steal(1);
            }
        }
    }
    return positions;
}

void BM_RuleOpponentTurnOnTheHexagon(benchmark::State& state) {
    // The games are played out before timing starts, and their Table is gone before the next one
    // is made.
    const std::vector<Position> positions = playedPositions();
    std::vector<double> micros;
    micros.reserve(positions.size() * 64);
    std::size_t next = 0;
    auto table = std::make_unique<Table>();
    for (auto _ : state) {
        // Restoring the board and building an opponent on first use stay outside the measured
        // time.
        state.PauseTiming();
        const Position& p = positions[next++ % positions.size()];
        table->set(p);
        Old2AI& ai = table->opponent(p.seat, p.level);
        state.ResumeTiming();
        // Each turn is also clocked by hand, because percentiles need the single samples. The end
        // time is taken before push_back runs, so a growing vector does not inflate them.
        const auto start = std::chrono::steady_clock::now();
        ai.YourTurn();
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        // With 50000 sorted samples, 0.99 picks index 49500; the min keeps a q of 1 inside the
        // vector.
        return micros[std::min(micros.size() - 1,
                               static_cast<std::size_t>(q * static_cast<double>(micros.size())))];
    };
    state.counters["positions"] = static_cast<double>(positions.size());
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}
BENCHMARK(BM_RuleOpponentTurnOnTheHexagon)->Iterations(50000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
