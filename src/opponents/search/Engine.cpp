#include "opponents/search/Engine.h"

#include "opponents/search/Evaluation.h"
#include "opponents/search/MillTable.h"
#include "opponents/search/ThreeSeatSearch.h"

#include <algorithm>
#include <utility>

namespace quarnix::search {

namespace {

constexpr int Infinity = WinScore + 1;
// Mills played out beyond the depth, at most.
constexpr int QuiescenceTurns = 4;

} // namespace

Engine::Engine(int tableMegabytes) : table_(tableMegabytes) {}

void Engine::clear() {
    table_.clear();
    memory_.killers = {};
    memory_.history = {};
}

void Engine::setHistory(std::span<const std::uint64_t> ownerKeys) {
    const std::size_t kept = std::min<std::size_t>(ownerKeys.size(), MaxHistory);
    std::copy(ownerKeys.end() - static_cast<std::ptrdiff_t>(kept), ownerKeys.end(), gameHistory_.begin());
    gameHistoryLength_ = static_cast<int>(kept);
}

void SearchBudget::begin(const SearchLimits& limits, std::chrono::steady_clock::time_point start) {
    nodes = 0;
    nodeLimit = limits.nodes;
    timed = limits.milliseconds > 0;
    stopped = false;
    cancelled = limits.cancelled;
    deadline = start + std::chrono::milliseconds(limits.milliseconds);
}

bool SearchBudget::spend(const std::atomic<bool>& stopRequested) {
    ++nodes;
    // The clock is read every 1024 nodes only: it costs more than a node's other checks together.
    if (!stopped &&
        (stopRequested.load(std::memory_order_relaxed) ||
         (cancelled && cancelled->load(std::memory_order_relaxed)) || (nodeLimit > 0 && nodes >= nodeLimit) ||
         (timed && (nodes & 1023) == 0 && std::chrono::steady_clock::now() >= deadline)))
        stopped = true;
    return !stopped;
}

int Engine::drawScore(const SearchPosition& position) const {
    if (contempt_ == 0 || position.seats() != 2) return -contempt_;
    // In play a draw is also judged by what stands on the board when it comes. Where the draw ends
    // every line the search can see, all moves would score alike and the first would be played; so
    // the one that reaches the draw with more pieces and more mills to close is preferred: the
    // opponent must still find every defence until the draw is called, and a fallible one may not.
    // The lean stays well inside the contempt, so a draw never looks better than a line that keeps
    // a real advantage.
    const int lean = std::clamp(evaluate(position, rootSeat_) / 4, -contempt_ / 3, contempt_ / 3);
    return -contempt_ + lean;
}

int MoveMemory::killerBonus(int ply, const Move& move) const {
    const auto& killed = killers[static_cast<std::size_t>(ply)];
    return move == killed[0] ? 400'000 : move == killed[1] ? 300'000 : 0;
}

void MoveMemory::extendLine(int ply, const Move& action) {
    const auto at = static_cast<std::size_t>(ply);
    pv[at][at] = action;
    for (std::size_t next = at + 1; next < static_cast<std::size_t>(pvLength[at + 1]); ++next)
        pv[at][next] = pv[at + 1][next];
    pvLength[at] = std::max(pvLength[at + 1], ply + 1);
}

void MoveMemory::rememberCut(int ply, int seat, const Move& action, int depth) {
    auto& killed = killers[static_cast<std::size_t>(ply)];
    if (action.kind != MoveKind::Removal && !(action == killed[0])) {
        killed[1] = killed[0];
        killed[0] = action;
    }
    int& h = history[static_cast<std::size_t>(seat)][slot(action.from)][slot(action.to)];
    h = std::min(h + depth * depth, 250'000);
}

void MoveMemory::takeRootLine(SearchResult& result) const {
    result.pvLength = std::max(pvLength[0], 1);
    if (pvLength[0] > 0) {
        std::copy_n(pv[0].begin(), pvLength[0], result.pv.begin());
        result.best = result.pv[0];
    }
}

int SearchPath::repetitions(std::span<const std::uint64_t> game, std::uint64_t ownersKey, int ply) const {
    int count = static_cast<int>(std::count(game.begin(), game.end(), ownersKey));
    // The root stands in the game's history already when the game gave it.
    const bool rootKnown = !game.empty() && game.back() == owners[0];
    for (int i = rootKnown ? 1 : 0; i < ply; ++i)
        if (turnStart[static_cast<std::size_t>(i)] && owners[static_cast<std::size_t>(i)] == ownersKey)
            ++count;
    return count;
}

void Engine::order(const SearchPosition& position, ActionList& actions, const TableEntry* entry, int ply,
                   std::array<int, MaxActions>& scores) const {
    const MillBoard& board = position.board();
    const int mover = position.toMove();
    for (int i = 0; i < actions.size(); ++i) {
        const Move& a = actions[static_cast<std::size_t>(i)];
        int score = memory_.historyOf(mover, a);
        if (entry && entry->move.is(a)) {
            score = 1 << 30;
        } else if (a.kind == MoveKind::Removal) {
            // Take the piece that threatens most: one of two in a mill with its third point free.
            const int owner = board.ownerOf(a.from);
            for (const MillPartners& mill : MillTable::of(board).through(a.from)) {
                const int first = board.ownerOf(mill.first), second = board.ownerOf(mill.second);
                if ((first == owner && second == -1) || (first == -1 && second == owner)) score += 200'000;
            }
        } else {
            if (closesMill(board, mover, a.to, a.from)) score += 1'000'000;
            for (int other = 0; other < position.seats(); ++other)
                if (other != mover && closesMill(board, other, a.to)) score += 500'000;
            score += memory_.killerBonus(ply, a);
        }
        scores[static_cast<std::size_t>(i)] = score;
    }
}

int Engine::negamax(const SearchPosition& position, int depth, int alpha, int beta, int ply) {
    memory_.startLine(ply);
    if (!budget_.spend(stopRequested_)) return 0;

    const int sign = sideSign(position.toMove());
    path_.enter(ply, position.ownersKey(), !position.removing());
    if (!position.removing()) {
        switch (position.outcomeFor(rootSeat_)) {
        case Outcome::Won:
            return sign * (WinScore - ply);
        case Outcome::Lost:
            return -sign * (WinScore - ply);
        case Outcome::Draw:
            return sign * drawScore(position);
        default:
            break;
        }
        if (ply > 0 && position.drawJudgedHere() &&
            (position.drawnByQuietTurns() ||
             path_.repetitions(gameHistory(), position.ownersKey(), ply) >= 2))
            return sign * drawScore(position);
    }
    if (depth <= -QuiescenceTurns || ply >= MaxPly - 1) return sign * evaluate(position, rootSeat_);

    // Past the depth only mills are played out, so that no leaf is judged with a mill about to close;
    // the side to move may also stay with what it has.
    const bool quiescent = depth <= 0;
    int best = -Infinity;
    if (quiescent && !position.removing()) {
        best = sign * evaluate(position, rootSeat_);
        if (best >= beta) return best;
        alpha = std::max(alpha, best);
    }

    const std::uint64_t key = position.key();
    const TableEntry* entry = quiescent ? nullptr : table_.probe(key);
    const bool pvNode = beta - alpha > 1;
    if (entry && !pvNode && entry->depth >= depth) {
        const int score = scoreFromTable(entry->score, ply);
        if (entry->bound == Bound::Exact || (entry->bound == Bound::Lower && score >= beta) ||
            (entry->bound == Bound::Upper && score <= alpha))
            return score;
    }

    ActionList actions;
    position.legalActions(actions);
    if (quiescent && !position.removing()) {
        const MillBoard& board = position.board();
        int kept = 0;
        for (int i = 0; i < actions.size(); ++i) {
            const Move& a = actions[static_cast<std::size_t>(i)];
            if (closesMill(board, a.seat, a.to, a.from)) actions[static_cast<std::size_t>(kept++)] = a;
        }
        if (kept == 0) return best;
        actions.resize(kept);
    }
    if (actions.empty()) return sign * evaluate(position, rootSeat_);
    std::array<int, MaxActions> scores;
    order(position, actions, entry, ply, scores);

    const int alphaAtStart = alpha;
    Move bestMove = actions[0];
    for (int i = 0; i < actions.size(); ++i) {
        // Best first, picked as we go: a cut-off usually comes long before the list is sorted.
        int pick = i;
        for (int j = i + 1; j < actions.size(); ++j)
            if (scores[static_cast<std::size_t>(j)] > scores[static_cast<std::size_t>(pick)]) pick = j;
        std::swap(actions[static_cast<std::size_t>(i)], actions[static_cast<std::size_t>(pick)]);
        std::swap(scores[static_cast<std::size_t>(i)], scores[static_cast<std::size_t>(pick)]);
        const Move& action = actions[static_cast<std::size_t>(i)];

        SearchPosition child = position;
        child.play(action);
        // A removal is part of the turn that earned it: it costs no depth.
        const int childDepth = child.removing() ? depth : depth - 1;
        const bool flip = sideSign(child.toMove()) != sign;
        auto searchChild = [&](int a, int b, int d) {
            return flip ? -negamax(child, d, -b, -a, ply + 1) : negamax(child, d, a, b, ply + 1);
        };
        int score;
        if (i == 0) {
            score = searchChild(alpha, beta, childDepth);
        } else {
            const bool quiet = scores[static_cast<std::size_t>(i)] < 300'000 && !child.removing();
            const int reduced = depth >= 3 && i >= 4 && quiet ? childDepth - 1 : childDepth;
            score = searchChild(alpha, alpha + 1, reduced);
            if (score > alpha && (reduced < childDepth || score < beta))
                score = searchChild(alpha, beta, childDepth);
        }
        if (budget_.stopped) return 0;
        if (ply == 0 && i == 0) rootFirstDone_ = action == rootPrevious_;

        if (score <= best) continue;
        best = score;
        bestMove = action;
        if (score <= alpha) continue;
        alpha = score;
        memory_.extendLine(ply, action);
        if (alpha >= beta) {
            if (quiescent) break;
            memory_.rememberCut(ply, position.toMove(), action, depth);
            break;
        }
    }
    if (quiescent) return best;
    const Bound bound = best <= alphaAtStart ? Bound::Upper : best >= beta ? Bound::Lower : Bound::Exact;
    table_.store(key, scoreToTable(best, ply), depth, bound, &bestMove);
    return best;
}

void Engine::begin(const SearchLimits& limits, int rootSeat, std::chrono::steady_clock::time_point start) {
    budget_.begin(limits, start);
    rootSeat_ = rootSeat;
}

bool Engine::holds(const SearchPosition& root, const Move& move, int depth, int threshold,
                   const SearchLimits& limits) {
    if (threeSeatsInPlay(root) || depth < 1) return false;
    begin(limits, root.toMove(), std::chrono::steady_clock::now());
    path_.enter(0, root.ownersKey(), !root.removing());
    SearchPosition child = root;
    child.play(move);
    const int childDepth = child.removing() ? depth : depth - 1;
    // A window just below the threshold: all it has to prove is that the move reaches it.
    const int score = sideSign(child.toMove()) == 1
                          ? negamax(child, childDepth, threshold - 1, threshold, 1)
                          : -negamax(child, childDepth, -threshold, 1 - threshold, 1);
    return !budget_.stopped && score >= threshold;
}

struct Engine::IterationHistory {
    bool bestChanged = false; // the last iteration chose another move than the one before
    int stableIterations = 0; // iterations in a row that kept the best move
    int scoreDrop = 0;        // how much the last iteration's score fell below the one before
    int score = 0;            // the last iteration's, for the seat at the root
};

namespace {

// The last few placements of a game of two decide the blockades and the first mills of the moving
// phase (a full board blocks everybody), and are cheap to search deeper: few points are left.
bool placingEnds(const SearchPosition& root) {
    const MillBoard& board = root.board();
    if (root.seats() != 2) return false;
    int left = 0;
    for (int seat = 0; seat < 2; ++seat) left += std::max(0, board.PlayerStones - board.StonesSet[seat]);
    return left > 0 && left <= 6;
}

} // namespace

bool Engine::startAnother(const SearchPosition& root, const SearchLimits& limits,
                          const IterationHistory& done, std::chrono::steady_clock::time_point start) {
    const auto spent = std::chrono::steady_clock::now() - start;
    const auto soft = std::chrono::milliseconds(limits.milliseconds);
    // The next iteration costs several times this one: do not start what cannot finish. What an
    // unfinished one finds still counts, so it may start until almost half the budget is gone.
    if (limits.hardMilliseconds <= 0) return spent * 20 <= soft * 9;
    // A move whose choice is still open gets more of the time, a settled one less: the budget of a
    // move is spent where a deeper look can change it.
    int percent = 100;
    if (done.bestChanged) percent = percent * 180 / 100;
    if (done.scoreDrop > PieceValue / 2) percent = percent * 150 / 100;
    if (placingEnds(root)) percent = percent * 180 / 100;
    // A draw by the turns without a mill at the end of every line, once it comes near: only a deeper
    // look can still find the mill that avoids it.
    if (contempt_ > 0 && std::abs(done.score + contempt_) <= contempt_ / 3 &&
        root.board().RoundWithoutMills >= 6)
        percent = percent * 150 / 100;
    if (done.stableIterations >= 4 && percent == 100) percent = 80;
    const auto budget = std::min(soft * percent / 100, std::chrono::milliseconds(limits.hardMilliseconds));
    // The next iteration may run until the move's budget is spent; what it finds by then counts.
    budget_.deadline = start + budget;
    return spent * 20 <= budget * 9;
}

SearchResult Engine::search(const SearchPosition& root, const SearchLimits& limits, int perspective) {
    // While all three seats of a game of three play, the best-reply search has it (ThreeSeatSearch.h
    // says why); with a seat out the game is two-sided again.
    if (threeSeatsInPlay(root)) {
        stopRequested_.store(false, std::memory_order_relaxed);
        ThreeSeatSearch three(table_, stopRequested_, gameHistory(), contempt_);
        return three.search(root, limits, perspective >= 0 ? perspective : root.toMove());
    }
    const auto start = std::chrono::steady_clock::now();
    stopRequested_.store(false, std::memory_order_relaxed);
    begin(limits, perspective >= 0 ? perspective : root.toMove(), start);
    table_.newSearch();
    memory_.killers = {};
    for (auto& seat : memory_.history)
        for (auto& row : seat)
            for (int& h : row) h /= 4;

    SearchResult result;
    ActionList actions;
    root.legalActions(actions);
    if (actions.empty()) return result;
    result.found = true;
    result.best = actions[0];
    result.pv[0] = actions[0];
    result.pvLength = 1;

    const int maxDepth = std::clamp(limits.depth, 1, MaxPly - 4);
    IterationHistory done;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        rootFirstDone_ = false;
        rootPrevious_ = result.best;
        const int score = negamax(root, depth, -Infinity, Infinity, 0);
        if (budget_.stopped) {
            // The last best move went first: a move that beat it before the stop beat it at the
            // greater depth, and is the better answer.
            if (depth > 1 && rootFirstDone_ && memory_.pvLength[0] > 0 && !(memory_.pv[0][0] == result.best))
                memory_.takeRootLine(result);
            break;
        }
        const int previousScore = result.score;
        result.score = sideSign(root.toMove()) * score;
        result.depth = depth;
        memory_.takeRootLine(result);
        done.bestChanged = depth > 1 && !(result.best == rootPrevious_);
        done.stableIterations = done.bestChanged ? 0 : done.stableIterations + 1;
        done.scoreDrop = depth > 1 ? previousScore - result.score : 0;
        done.score = result.score;
        // A won or lost game found within this depth gets no better by looking further.
        if (std::abs(score) > WinBound && WinScore - std::abs(score) <= depth) break;
        if (actions.size() == 1 && budget_.timed) break;
        if (budget_.timed && !startAnother(root, limits, done, start)) break;
    }
    result.nodes = budget_.nodes;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace quarnix::search
