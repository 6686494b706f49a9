/*
 * Turns engine searches into advice: hintFor() proposes a turn for one position, and analyse()
 * replays a record and compares its turns with what the search prefers. Both give the engine the
 * earlier positions before searching, and complete a move that leads to removals with the ones the
 * search planned. markFor() grades the gap between the two scores.
 */
#include "opponents/search/Coach.h"

#include "opponents/search/Evaluation.h"
#include "opponents/search/GameSnapshot.h"
#include "opponents/search/TurnChoice.h"
#include "rules/PointNames.h"

#include <algorithm>

namespace quarnix::search {

Hint hintFor(Engine& engine, const MillBoard& board, const RuleOptions& options, int seat,
             const std::vector<FieldGrid>& history, const RemovalPhase* removal, const SearchLimits& limits) {
    Hint hint;
    engine.setHistory(ownerKeys(history, board.FieldSize));
    const SearchPosition position = removal ? SearchPosition::inRemoval(board, options, seat, *removal)
                                            : SearchPosition(board, options, seat);
    // With nothing left to remove there is no advice to give, and found stays false.
    if (removal && !position.removing()) return hint;
    const SearchResult result = engine.search(position, limits);
    if (!result.found) return hint;
    hint.found = true;
    hint.score = result.score;
    hint.depth = result.depth;
    hint.nodes = result.nodes;
    hint.turn.seat = seat;
    RemovalList removals;
    if (removal) {
        // The removals the line plans, from the first on.
        RemovalList planned;
        // In a removal phase the best move is itself the first removal, so it heads the list;
        // after an ordinary move only the planned removals are listed.
        planned.push_back(result.best);
        for (const Move& m : plannedRemovals(result)) planned.push_back(m);
        removals = removalsFor(engine, position, planned);
        hint.turn.move = removals.empty() ? result.best : removals.front();
    } else {
        hint.turn.move = result.best;
        SearchPosition after = position;
        after.play(result.best);
        if (after.removing() && after.toMove() == seat)
            removals = removalsFor(engine, after, plannedRemovals(result));
    }
    for (const Move& m : removals)
        if (hint.turn.removals.size() < MaxRemovalsPerTurn) hint.turn.removals.push_back(m);
    if (removal) {
        // Only removals: the notation lists them as a turn would after its move.
        for (const Move& m : hint.turn.removals)
            hint.notation += "x" + pointName(board.FieldNumberInUse, m.from);
    } else {
        hint.notation = turnText(board.FieldNumberInUse, hint.turn);
    }
    return hint;
}

std::string markFor(int bestScore, int playedScore) {
    if (bestScore > WinBound && playedScore <= WinBound) return "??";
    const int loss = bestScore - playedScore;
    if (loss >= 300) return "??";
    if (loss >= 120) return "?";
    if (loss >= 50) return "?!";
    return "";
}

std::vector<TurnAnalysis> analyse(const GameRecord& record, long long nodesPerPosition,
                                  const std::function<bool(int, int)>& progress, int tableMegabytes) {
    const RuleOptions options = record.header.options;
    const int board = record.header.options.board;
    Engine engine(tableMegabytes);
    SearchLimits limits;
    limits.nodes = std::max(nodesPerPosition, 1LL);

    std::vector<TurnAnalysis> turns;
    const int total = static_cast<int>(
        std::count_if(record.entries.begin(), record.entries.end(),
                      [](const RecordEntry& e) { return e.kind == RecordEntry::Kind::Turn; }));
    RecordReplay replay(record);
    std::vector<FieldGrid> history;
    for (std::size_t i = 0; i < record.entries.size(); ++i) {
        RecordEntry entry = record.entries[i];
        if (entry.kind != RecordEntry::Kind::Turn) {
            replay.play(entry);
            continue;
        }
        const MillBoard before = replay.board();
        TurnAnalysis turn;
        turn.entry = i;
        turn.seat = entry.seat;
        turn.played = turnText(board, entry);

        engine.setHistory(ownerKeys(history, before.FieldSize));
        const SearchResult best = engine.search(SearchPosition(before, options, entry.seat), limits);
        // The broken turn is not added, so the caller gets the turns analysed up to here.
        if (replay.play(entry) != nullptr) break; // a record that was not checked: stop where it breaks
        history.push_back(replay.board().Field);

        RecordEntry bestTurn;
        bestTurn.seat = entry.seat;
        bestTurn.move = best.best;
        SearchPosition afterBest(before, options, entry.seat);
        afterBest.play(best.best);
        if (afterBest.removing() && afterBest.toMove() == entry.seat)
            for (const Move& m : removalsFor(engine, afterBest, plannedRemovals(best)))
                if (bestTurn.removals.size() < MaxRemovalsPerTurn) bestTurn.removals.push_back(m);
        turn.best = turnText(board, bestTurn);
        turn.bestScore = best.score;

        // The same notation means the same turn, so its score is reused and the second search
        // saved.
        if (turn.best == turn.played) {
            turn.playedScore = best.score;
        } else {
            // The position the played turn left, judged from the mover's side.
            SearchPosition after(replay.board(), options, entry.seat);
            // The next recorded turn tells who moves now. Without one the seats go round: after
            // seat 1 of 2, (1 + 1) % 2 gives seat 0.
            const int next =
                i + 1 < record.entries.size() && record.entries[i + 1].kind == RecordEntry::Kind::Turn
                    ? record.entries[i + 1].seat
                    : (entry.seat + 1) % after.seats();
            // The history now includes the position after the played turn, so it has to be set
            // again before this search.
            engine.setHistory(ownerKeys(history, before.FieldSize));
            turn.playedScore =
                engine.search(SearchPosition(replay.board(), options, next), limits, entry.seat).score;
            // A separate search can rate the played turn above the best one; the cap keeps the
            // loss from going below zero.
            turn.playedScore = std::min(turn.playedScore, turn.bestScore);
        }
        turn.loss = std::max(turn.bestScore - turn.playedScore, 0);
        turn.mark = markFor(turn.bestScore, turn.playedScore);
        // Seen from seat 0: a score of 80 for seat 1 is stored as -80.
        turn.evaluation = entry.seat == 0 ? turn.playedScore : -turn.playedScore;
        turns.push_back(turn);
        // The turn is stored before progress is asked, so stopping here keeps it.
        if (progress && !progress(static_cast<int>(turns.size()), total)) break;
    }
    return turns;
}

} // namespace quarnix::search
