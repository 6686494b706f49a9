#pragma once

#include "opponents/search/SearchPosition.h"
#include "opponents/search/TranspositionTable.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <span>

namespace quarnix::search {

inline constexpr int MaxPly = 64;
// Owner hashes of the game's recent positions (the game keeps at most seven turns per seat).
inline constexpr int MaxHistory = 32;

// The positions on a search's way from its root, for the repetition rule: a position counts where a
// turn starts, not in the middle of a removal.
struct SearchPath {
    std::array<std::uint64_t, MaxPly> owners{};
    std::array<bool, MaxPly> turnStart{};

    void enter(int ply, std::uint64_t ownersKey, bool startsTurn) {
        owners[static_cast<std::size_t>(ply)] = ownersKey;
        turnStart[static_cast<std::size_t>(ply)] = startsTurn;
    }
    // How often `ownersKey` stood before: in the game (its recent owner hashes, oldest first) and
    // on the way to `ply`.
    int repetitions(std::span<const std::uint64_t> game, std::uint64_t ownersKey, int ply) const;
};

// When a search stops. A node budget makes it the same on every run; a time budget is for play.
struct SearchLimits {
    long long nodes = 0;  // 0: no node budget
    int milliseconds = 0; // 0: no time budget
    // Above 0 (and `milliseconds` set): `milliseconds` is what a move costs as a rule, and a move
    // whose choice is still open (the best move changed, the score fell, the placing nears its end)
    // may run on until this cap. 0: `milliseconds` is a fixed budget (hints, tests).
    int hardMilliseconds = 0;
    int depth = MaxPly - 4; // turns and removals to look ahead at most
    // A stop from the caller, for a search it may give up before the search has even begun (a hint
    // the player took back): set from any thread, it ends the search at its next node.
    const std::atomic<bool>* cancelled = nullptr;
};

// What a search may still spend: its nodes, its time, and a stop asked from another thread. Both
// searches count their nodes here, so that they stop alike.
struct SearchBudget {
    long long nodes = 0;
    long long nodeLimit = 0; // 0: none
    bool timed = false;
    bool stopped = false;
    const std::atomic<bool>* cancelled = nullptr;
    std::chrono::steady_clock::time_point deadline;

    void begin(const SearchLimits& limits, std::chrono::steady_clock::time_point start);
    // Counts one more node: false once the budget is spent or a stop was asked, and from then on.
    bool spend(const std::atomic<bool>& stopRequested);
};

// A search's answer: the best action and what follows it, the score for the seat to move, and how
// far it got.
struct SearchResult {
    bool found = false;
    Move best;
    std::array<Move, MaxPly> pv{};
    int pvLength = 0;
    int score = 0; // for the seat it was asked for, in hundredths of a piece
    int depth = 0; // of the last finished iteration
    long long nodes = 0;
    double seconds = 0;
};

// What a search learns as it goes, to order its moves and to answer: the best line from every ply,
// two killer moves per ply, and a history of the moves that cut off, by seat.
struct MoveMemory {
    std::array<std::array<Move, 2>, MaxPly> killers{};
    // [seat][from + 1][to + 1], a removal under from = its point, to = −1.
    std::array<std::array<std::array<int, MaxFieldSize + 1>, MaxFieldSize + 1>, 3> history{};
    std::array<std::array<Move, MaxPly>, MaxPly> pv{};
    std::array<int, MaxPly> pvLength{};

    int historyOf(int seat, const Move& move) const {
        return history[static_cast<std::size_t>(seat)][slot(move.from)][slot(move.to)];
    }
    // 400'000 for the first killer at `ply`, 300'000 for the second, else 0.
    int killerBonus(int ply, const Move& move) const;
    void startLine(int ply) { pvLength[static_cast<std::size_t>(ply)] = ply; }
    // `action` raised alpha at `ply`: the best line from there is it and the line found after it.
    void extendLine(int ply, const Move& action);
    // `action` of `seat` cut off at `ply` with `depth` to go.
    void rememberCut(int ply, int seat, const Move& action, int depth);
    // The line from the root into `result`, when there is one.
    void takeRootLine(SearchResult& result) const;

  private:
    static std::size_t slot(int point) { return static_cast<std::size_t>(point + 1); }
};

// Alpha-beta (principal variation search) with iterative deepening, a transposition table, killer
// and history move ordering, for a game of two. While all three seats of a game of three play, it
// hands the position to the best-reply search (ThreeSeatSearch.h says why); once a seat is out, the
// game is two-sided again and searched here, the seats out left aside (ThreeSeatEvaluation.h).
class Engine {
  public:
    explicit Engine(int tableMegabytes = TranspositionTable::DefaultMegabytes);

    // The game's recent positions (owner hashes, oldest first), for its repetition rule.
    void setHistory(std::span<const std::uint64_t> ownerKeys);
    // The score is for `perspective` (the seat to move when −1): an analysis judges a move by the
    // position it left, from the mover's side, whoever moves next.
    SearchResult search(const SearchPosition& root, const SearchLimits& limits, int perspective = -1);
    // Whether `move` scores at least `threshold` at `root` for the seat to move, searched `depth`
    // deep within `limits` (false as well when the budget ends first). It continues the last search
    // of the same root: that search's table makes the answer cheap.
    bool holds(const SearchPosition& root, const Move& move, int depth, int threshold,
               const SearchLimits& limits);
    // Asks a running search to stop (from any thread); it answers with what it has.
    void stop() { stopRequested_.store(true, std::memory_order_relaxed); }
    void clear();
    // What a draw is worth to the seat at the root: a little less than nothing makes a player that
    // is ahead play on, 0 judges neutrally (analysis).
    void setContempt(int contempt) { contempt_ = contempt; }
    int contempt() const { return contempt_; }

  private:
    int negamax(const SearchPosition& position, int depth, int alpha, int beta, int ply);
    std::span<const std::uint64_t> gameHistory() const {
        return {gameHistory_.data(), static_cast<std::size_t>(gameHistoryLength_)};
    }
    void order(const SearchPosition& position, ActionList& actions, const TableEntry* entry, int ply,
               std::array<int, MaxActions>& scores) const;
    void begin(const SearchLimits& limits, int rootSeat, std::chrono::steady_clock::time_point start);
    // What a draw found at `position` is worth to the side at the root (see setContempt).
    int drawScore(const SearchPosition& position) const;
    // Whether to start one more iteration, from how the last ones went (see search()).
    struct IterationHistory;
    // It also moves the deadline of that iteration to the budget the move has then.
    bool startAnother(const SearchPosition& root, const SearchLimits& limits, const IterationHistory& done,
                      std::chrono::steady_clock::time_point start);
    int sideSign(int seat) const { return seat == rootSeat_ ? 1 : -1; }

    TranspositionTable table_;
    MoveMemory memory_;
    std::array<std::uint64_t, MaxHistory> gameHistory_{};
    int gameHistoryLength_ = 0;
    SearchPath path_;

    int rootSeat_ = 0;
    int contempt_ = 0;
    SearchBudget budget_;
    // The iteration's first root move was the last one's best and is searched to the end.
    bool rootFirstDone_ = false;
    Move rootPrevious_;
    std::atomic<bool> stopRequested_{false};
};

} // namespace quarnix::search
