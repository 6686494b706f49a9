#pragma once

#include "opponents/search/Engine.h"
#include "rules/GameRecord.h"

#include <functional>
#include <string>
#include <vector>

namespace quarnix::search {

// A hint: the turn the engine would play for the seat to move (its move and the removals it earns,
// or only the removals while a removal phase runs), without playing it.
struct Hint {
    bool found = false;
    RecordEntry turn;
    std::string notation; // in the record's notation
    int score = 0;        // for the seat to move
    int depth = 0;
    long long nodes = 0;
};

// `history` is the game's recent positions, for its repetition rule; `removal` the phase the seat is
// in, when it has a removal to make now.
Hint hintFor(Engine& engine, const MillBoard& board, const RuleOptions& options, int seat,
             const std::vector<FieldGrid>& history, const RemovalPhase* removal, const SearchLimits& limits);

// One move of an analysed game: how good the engine finds the best turn and the one played, both
// from the mover's side, and the mark for what the played one gives away.
struct TurnAnalysis {
    std::size_t entry = 0; // index into the record's entries
    int seat = 0;
    std::string played;
    std::string best;
    int bestScore = 0;
    int playedScore = 0;
    int loss = 0;       // bestScore − playedScore, never below 0
    std::string mark;   // "", "?!", "?" or "??"
    int evaluation = 0; // after the move, for the first seat: the graph's point
};

// The mark for a loss in hundredths of a piece; a won game given away is always "??".
std::string markFor(int bestScore, int playedScore);

// Every turn of a record, judged at a fixed node budget, so that the same record gives the same
// analysis on every run. `progress(done, total)` is called after every turn; returning false stops.
std::vector<TurnAnalysis> analyse(const GameRecord& record, long long nodesPerPosition,
                                  const std::function<bool(int, int)>& progress = {},
                                  int tableMegabytes = 16);

} // namespace quarnix::search
