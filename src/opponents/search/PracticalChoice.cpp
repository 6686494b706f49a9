#include "opponents/search/PracticalChoice.h"

#include "opponents/search/Evaluation.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace quarnix::search {

namespace {

// How much a move may score below the best and still count as just as good.
constexpr int Margin = PieceValue / 20;
// The turns without a mill that draw a game of two (SearchPosition::drawnByQuietTurns).
constexpr int QuietTurnsToDraw = 17;
// Moves tried against the search's best, at most: a proof costs about what one root move did.
constexpr std::size_t MaxProofs = 6;

// The points where `seat` could close a mill with its next action, whoever is to move.
int millThreats(const SearchPosition& position, int seat) {
    const MillBoard& board = position.board();
    const bool placing = board.StonesSet[seat] < board.PlayerStones;
    const bool jumping = !placing && jumpsWith(board.CurrentPlayerStones[seat], position.options().Jump);
    int threats = 0;
    for (int point = 0; point < board.FieldSize; ++point) {
        if (board.ownerOf(point) != -1) continue;
        bool closes = false;
        if (placing || jumping) {
            closes = closesMill(board, seat, point) && (placing || board.CurrentPlayerStones[seat] > 2);
        } else {
            for (int n : board.FieldToMove[static_cast<std::size_t>(point)])
                if (n != -1 && board.ownerOf(n) == seat && closesMill(board, seat, point, n)) closes = true;
        }
        if (closes) ++threats;
    }
    return threats;
}

// After the opponent's reply, `seat` to move: can it make two threats at once while the opponent
// has none of its own to answer with?
bool forkAfter(const SearchPosition& afterReply, const ActionList& actions, int seat) {
    const int other = 1 - seat;
    for (int i = 0; i < actions.size(); ++i) {
        const Move& action = actions[static_cast<std::size_t>(i)];
        SearchPosition next = afterReply;
        next.play(action);
        if (millThreats(next, seat) >= 2 && millThreats(next, other) == 0) return true;
    }
    return false;
}

} // namespace

Traps trapsAfter(const SearchPosition& root, const Move& move) {
    const int seat = root.toMove();
    SearchPosition child = root;
    child.play(move);
    Traps traps;
    if (child.removing() || child.toMove() == seat || child.outcomeFor(seat) != Outcome::Playing)
        return traps;
    ActionList replies;
    child.legalActions(replies);
    for (int i = 0; i < replies.size(); ++i) {
        const Move& reply = replies[static_cast<std::size_t>(i)];
        SearchPosition afterReply = child;
        afterReply.play(reply);
        // A reply that closes a mill of its own answers every threat for now.
        if (afterReply.removing() || afterReply.toMove() != seat ||
            afterReply.outcomeFor(seat) != Outcome::Playing) {
            ++traps.replies;
            continue;
        }
        ActionList actions;
        afterReply.legalActions(actions);
        // A reply that leaves a mill to close is a mistake even a look two plies ahead avoids: it is
        // no reply the opponent will play, and no trap.
        const bool leavesMill = std::any_of(actions.begin(), actions.end(), [&](const Move& action) {
            return closesMill(afterReply.board(), seat, action.to, action.from);
        });
        if (leavesMill) continue;
        ++traps.replies;
        if (forkAfter(afterReply, actions, seat)) ++traps.traps;
    }
    return traps;
}

Move practicalChoice(Engine& engine, const SearchPosition& root, const SearchResult& found,
                     const SearchLimits& limits) {
    // Only where the search sees a draw at the end of every line: the turns without a mill run out
    // within its depth and the score is what such a draw is worth. Elsewhere its best move has a
    // reason a count of traps does not see, and trading it for traps lost games.
    const int contempt = engine.contempt();
    if (!found.found || root.seats() != 2 || root.removing() || found.depth < 1 || contempt <= 0 ||
        std::abs(found.score + contempt) > contempt / 3 ||
        root.board().RoundWithoutMills + found.depth < QuietTurnsToDraw)
        return found.best;
    const Traps ofBest = trapsAfter(root, found.best);
    // A mill of its own, or a threat no reply answers: the search's move stands.
    if (ofBest.replies == 0) return found.best;

    ActionList actions;
    root.legalActions(actions);
    std::vector<std::pair<Traps, Move>> better;
    for (int i = 0; i < actions.size(); ++i) {
        const Move& action = actions[static_cast<std::size_t>(i)];
        if (action == found.best) continue;
        const Traps traps = trapsAfter(root, action);
        if (traps.moreThan(ofBest)) better.emplace_back(traps, action);
    }
    // The most traps first; a tie keeps the order of the legal moves, so the choice is repeatable.
    std::stable_sort(better.begin(), better.end(),
                     [](const auto& a, const auto& b) { return a.first.moreThan(b.first); });

    // The proofs share one budget: they must not make the move much slower than the search was.
    const auto start = std::chrono::steady_clock::now();
    if (better.size() > MaxProofs) better.resize(MaxProofs);
    for (const auto& [traps, move] : better) {
        SearchLimits proof = limits;
        if (limits.milliseconds > 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - start);
            proof.milliseconds = limits.milliseconds - static_cast<int>(spent.count());
            if (proof.milliseconds <= 0) break;
        }
        if (engine.holds(root, move, found.depth, found.score - Margin, proof)) return move;
    }
    return found.best;
}

} // namespace quarnix::search
