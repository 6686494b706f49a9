// The engine as a coach: the move it would play for the seat to move, and its judgement of every
// move of the current game's record.
#include "Driver.h"

#include "game/BoardControl.h"
#include "game/Main.h"
#include "opponents/search/Coach.h"
#include "rules/PointNames.h"

namespace quarnix::tools {

namespace {

constexpr long long DefaultHintNodes = 300'000;
constexpr long long DefaultAnalysisNodes = 30'000;
// The coach's table is its own, beside any Master playing in the game.
constexpr int CoachTableMegabytes = 16;

// Without a second word the fallback applies. A given budget is parsed as an int, so a number
// beyond that range is refused by number() before the lower limit is tested.
long long nodeBudget(const Command& c, long long fallback) {
    if (c.words.size() < 2) return fallback;
    const int nodes = c.number(1, "NODES");
    if (nodes < 1) throw CommandError("NODES must be at least 1");
    return nodes;
}

// Searches the current position and answers with the engine's choice; the move is reported in the
// answer and not tapped on the board. The point names depend on the board in use, so each one is
// looked up with its number.
Json hint(Driver& driver, const Command& c) {
    Main& main = driver.requireGame();
    const int seat = main.whoseTurn();
    if (main.gameOver() || seat < 0 || seat > 2) throw CommandError("no seat is to move");
    search::SearchLimits limits;
    limits.nodes = nodeBudget(c, DefaultHintNodes);
    // While a removal is owed, the engine gets the running phase and the answer leaves out "from"
    // and "to". Otherwise it gets null and looks for a whole turn, which may bring removals of its
    // own.
    const RemovalPhase* removal = main.boardControl.CanSteal ? &main.boardControl.removal : nullptr;
    // The engine and its table live for this one call.
    search::Engine engine(CoachTableMegabytes);
    const search::Hint h =
        search::hintFor(engine, main, main.ruleOptions(), seat, main.positionHistory(), removal, limits);
    if (!h.found) throw CommandError("no move to hint");
    const int board = main.FieldNumberInUse;
    Json removals = Json::array();
    // For a removal, the point robbed is in the move's from field.
    for (const Move& m : h.turn.removals) removals.push_back(pointName(board, m.from));
    Json out = {{"seat", seat}, {"move", h.notation}};
    if (!removal) {
        // A negative from means that the move has no starting point, as when a piece is placed; it
        // is answered as null.
        out["from"] = h.turn.move.from < 0 ? Json(nullptr) : Json(pointName(board, h.turn.move.from));
        out["to"] = pointName(board, h.turn.move.to);
    }
    out["removals"] = removals;
    out["score"] = h.score;
    out["depth"] = h.depth;
    out["nodes"] = h.nodes;
    return out;
}

// Works on a local record of the game, and a missing game is reported before a bad NODES. The
// budget goes back in the answer, so a caller who gave none can see that 30000 was used.
Json analysis(Driver& driver, const Command& c) {
    const GameRecord record = driver.requireGame().record();
    const long long nodes = nodeBudget(c, DefaultAnalysisNodes);
    Json moves = Json::array();
    for (const search::TurnAnalysis& t : search::analyse(record, nodes, {}, CoachTableMegabytes)) {
        moves.push_back({{"entry", t.entry},
                         {"seat", t.seat},
                         {"played", t.played},
                         {"best", t.best},
                         {"score", t.bestScore},
                         {"playedScore", t.playedScore},
                         {"loss", t.loss},
                         {"mark", t.mark},
                         {"evaluation", t.evaluation}});
    }
    return Json{{"nodes", nodes}, {"moves", moves}};
}

} // namespace

void registerCoachCommands(Driver& driver) {
    driver.add("hint", [&driver](const Command& c) { return hint(driver, c); });
    driver.add("analyse", [&driver](const Command& c) { return analysis(driver, c); });
}

} // namespace quarnix::tools
