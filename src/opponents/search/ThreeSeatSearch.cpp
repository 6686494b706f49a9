#include "opponents/search/ThreeSeatSearch.h"

#include "opponents/search/Evaluation.h"
#include "opponents/search/JumpPhase.h"
#include "opponents/search/MillTable.h"
#include "opponents/search/ThreeSeatEvaluation.h"

#include <algorithm>
#include <utility>

namespace quarnix::search {

namespace {

constexpr int Infinity = WinScore + 1;
// Told apart from the two-sided search's entries of the same position: a best-reply value assumes
// one opponent sits out, the two-sided one that both move.
constexpr std::uint64_t BestReplyKey = 0x6B3A9E0D5C217F48ULL;
// How much of the move's time a search whose best move has not settled may take, in tenths.
constexpr int UnsettledBudgetTenths = 15;
constexpr int UnsettledDrop = PieceValue / 4;
// No move of a game of three takes more than this many tenths of the move's usual time.
constexpr int MostBudgetTenths = 25;

// A move's time: what it takes as a rule, and what it may take while its best move has not settled.
struct MoveBudget {
    std::chrono::milliseconds usual;
    std::chrono::milliseconds unsettled;
};

// In play (a draw costs something) the phase that decides the game gets more (JumpPhase.h); hints
// and analysis keep the budget they ask for.
MoveBudget moveBudget(const SearchPosition& root, const SearchLimits& limits, int contempt) {
    const auto asked = std::chrono::milliseconds(limits.milliseconds);
    const auto usual = contempt > 0 ? asked * threeSeatBudgetTenths(root) / 10 : asked;
    return {usual, std::min(usual * UnsettledBudgetTenths / 10, asked * MostBudgetTenths / 10)};
}

bool inPlay(const SearchPosition& position, int seat) {
    return position.board().CurrentPlayerStones[static_cast<std::size_t>(seat)] >= 3;
}

} // namespace

bool threeSeatsInPlay(const SearchPosition& position) {
    return position.seats() == 3 && inPlay(position, 0) && inPlay(position, 1) && inPlay(position, 2);
}

ThreeSeatSearch::ThreeSeatSearch(TranspositionTable& table, const std::atomic<bool>& stopRequested,
                                 std::span<const std::uint64_t> gameHistory, int contempt)
    : table_(table), stopRequested_(stopRequested), gameHistory_(gameHistory), contempt_(contempt) {}

void ThreeSeatSearch::replies(const SearchPosition& position, int ply, ReplyList& out) const {
    out.clear();
    ActionList own;
    // The seat at the root, a removal, or the first reply of a search asked from an opponent's
    // turn (its answer must be that seat's move): only the seat to move acts.
    if (position.toMove() == rootSeat_ || position.removing() || ply == 0) {
        position.legalActions(own);
        for (const Move& action : own) out.push_back(action);
        return;
    }
    if (opponentsMoveInTurn(position, rootSeat_)) {
        jumpPhaseReplies(position, out);
        return;
    }
    for (int seat = 0; seat < 3; ++seat) {
        if (seat == rootSeat_ || !inPlay(position, seat)) continue;
        legalMoves(position.board(), seat, position.options(), own);
        for (const Move& action : own) out.push_back(action);
    }
}

void ThreeSeatSearch::jumpPhaseReplies(const SearchPosition& position, ReplyList& out) const {
    // Both opponents move in turn here (JumpPhase.h says why): the seat to move, blocking if it can.
    ActionList own;
    position.legalActions(own);
    for (const Move& action : own)
        if (blocksOrCloses(position, action)) out.push_back(action);
    if (out.empty())
        for (const Move& action : own) out.push_back(action);
}

SearchPosition ThreeSeatSearch::after(const SearchPosition& position, const Move& action) const {
    SearchPosition child = position;
    if (!child.removing() && child.toMove() != action.seat) child.handTurnTo(action.seat, 0);
    child.play(action);
    // The opponent's turn is over: the other one sits it out, and its turn still counts towards
    // the draw for turns without a mill, as it would in the game.
    if (action.seat != rootSeat_ && !child.removing() && inPlay(child, rootSeat_) &&
        child.toMove() != rootSeat_ && !opponentsMoveInTurn(child, rootSeat_))
        child.handTurnTo(rootSeat_, threeSeatsInPlay(child) ? 1 : 0);
    return child;
}

void ThreeSeatSearch::order(const SearchPosition& position, ReplyList& actions, const TableEntry* entry,
                            int ply, std::array<int, MaxReplies>& scores) const {
    const MillBoard& board = position.board();
    for (int i = 0; i < actions.size(); ++i) {
        const Move& a = actions[static_cast<std::size_t>(i)];
        int score = memory_.historyOf(a.seat, a);
        if (entry && entry->move.is(a)) {
            score = 1 << 30;
        } else if (a.kind == MoveKind::Removal) {
            // Take the piece that threatens most: one of two in a mill with its third point free; an
            // opponent takes the root seat's first.
            const int owner = board.ownerOf(a.from);
            if (a.seat != rootSeat_ && owner == rootSeat_) score += 100'000;
            for (const MillPartners& mill : MillTable::of(board).through(a.from)) {
                const int first = board.ownerOf(mill.first), second = board.ownerOf(mill.second);
                if ((first == owner && second == -1) || (first == -1 && second == owner)) score += 200'000;
            }
        } else {
            if (closesMill(board, a.seat, a.to, a.from)) score += 1'000'000;
            // A block: the root seat's mill for an opponent, either opponent's for the root seat.
            for (int other = 0; other < position.seats(); ++other)
                if (other != a.seat && (a.seat == rootSeat_ || other == rootSeat_) &&
                    closesMill(board, other, a.to))
                    score += 500'000;
            score += memory_.killerBonus(ply, a);
        }
        scores[static_cast<std::size_t>(i)] = score;
    }
}

int ThreeSeatSearch::search(const SearchPosition& position, int depth, int alpha, int beta, int ply) {
    memory_.startLine(ply);
    if (!budget_.spend(stopRequested_)) return 0;

    const int sign = sideSign(position);
    path_.enter(ply, position.ownersKey(), !position.removing());
    if (!position.removing()) {
        switch (position.outcomeFor(rootSeat_)) {
        case Outcome::Won:
            return sign * (WinScore - ply);
        case Outcome::Lost:
            return -sign * (WinScore - ply);
        default:
            break;
        }
        if (ply > 0 &&
            (position.drawnByQuietTurns() || path_.repetitions(gameHistory_, position.ownersKey(), ply) >= 2))
            return -sign * contempt_;
    }
    if (depth <= 0 || ply >= MaxPly - 1) return sign * evaluateThreeSeats(position, rootSeat_, contempt_);

    const std::uint64_t key = position.key() ^ BestReplyKey;
    const TableEntry* entry = table_.probe(key);
    const bool pvNode = beta - alpha > 1;
    if (entry && !pvNode && entry->depth >= depth) {
        const int score = scoreFromTable(entry->score, ply);
        if (entry->bound == Bound::Exact || (entry->bound == Bound::Lower && score >= beta) ||
            (entry->bound == Bound::Upper && score <= alpha))
            return score;
    }

    ReplyList actions;
    replies(position, ply, actions);
    if (actions.empty()) {
        // The root seat with no move is out; opponents with none would be taken off in turn.
        if (position.toMove() == rootSeat_ && !position.removing()) return -(WinScore - ply);
        return sign * evaluateThreeSeats(position, rootSeat_, contempt_);
    }
    std::array<int, MaxReplies> scores;
    order(position, actions, entry, ply, scores);

    const int alphaAtStart = alpha;
    int best = -Infinity;
    Move bestMove = actions[0];
    for (int i = 0; i < actions.size(); ++i) {
        int pick = i;
        for (int j = i + 1; j < actions.size(); ++j)
            if (scores[static_cast<std::size_t>(j)] > scores[static_cast<std::size_t>(pick)]) pick = j;
        std::swap(actions[static_cast<std::size_t>(i)], actions[static_cast<std::size_t>(pick)]);
        std::swap(scores[static_cast<std::size_t>(i)], scores[static_cast<std::size_t>(pick)]);
        const Move& action = actions[static_cast<std::size_t>(i)];

        const SearchPosition child = after(position, action);
        // A removal is part of the turn that earned it: it costs no depth.
        const int childDepth = child.removing() ? depth : depth - 1;
        const bool flip = sideSign(child) != sign;
        auto searchChild = [&](int a, int b, int d) {
            return flip ? -search(child, d, -b, -a, ply + 1) : search(child, d, a, b, ply + 1);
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
            memory_.rememberCut(ply, action.seat, action, depth);
            break;
        }
    }
    const Bound bound = best <= alphaAtStart ? Bound::Upper : best >= beta ? Bound::Lower : Bound::Exact;
    table_.store(key, scoreToTable(best, ply), depth, bound, &bestMove);
    return best;
}

SearchResult ThreeSeatSearch::search(const SearchPosition& root, const SearchLimits& limits, int rootSeat) {
    const auto start = std::chrono::steady_clock::now();
    budget_.begin(limits, start);
    rootSeat_ = rootSeat;
    table_.newSearch();

    SearchResult result;
    ActionList actions;
    root.legalActions(actions);
    if (actions.empty()) return result;
    result.found = true;
    result.best = actions[0];
    result.pv[0] = actions[0];
    result.pvLength = 1;

    const int maxDepth = std::clamp(limits.depth, 1, MaxPly - 4);
    const MoveBudget moveTime = moveBudget(root, limits, contempt_);
    const auto budget = moveTime.usual;
    if (budget_.timed) budget_.deadline = start + budget;
    bool extended = false;
    for (int depth = 1; depth <= maxDepth; ++depth) {
        rootFirstDone_ = false;
        rootPrevious_ = result.best;
        const int previousScore = result.score;
        const int score = search(root, depth, -Infinity, Infinity, 0);
        if (budget_.stopped) {
            // The last best move went first: a move that beat it before the stop beat it at the
            // greater depth, and is the better answer.
            if (depth > 1 && rootFirstDone_ && memory_.pvLength[0] > 0 && !(memory_.pv[0][0] == result.best))
                memory_.takeRootLine(result);
            break;
        }
        result.score = sideSign(root) * score;
        result.depth = depth;
        memory_.takeRootLine(result);
        if (std::abs(score) > WinBound && WinScore - std::abs(score) <= depth) break;
        if (actions.size() == 1 && budget_.timed) break;
        if (!budget_.timed) continue;
        // A best move that changed at a depth worth trusting, and for the worse, has not settled:
        // such a move gets half as much time again, once.
        if (!extended && depth >= 4 && !(rootPrevious_ == result.best) &&
            result.score < previousScore - UnsettledDrop) {
            extended = true;
            budget_.deadline = start + moveTime.unsettled;
        }
        const auto spent = std::chrono::steady_clock::now() - start;
        // The next iteration costs several times this one: do not start what cannot finish. What an
        // unfinished one finds still counts (above), so it may start until almost half the move's
        // time is gone; an unsettled one has more time to finish in, not to start more.
        if (spent * 20 > budget * 9) break;
    }
    result.nodes = budget_.nodes;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace quarnix::search
