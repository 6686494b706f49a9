// The match runner: its command line, its referee, and that a seeded match replays exactly however
// many processes share it.
#include "Match.h"
#include "MatchOptions.h"
#include "Referee.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace quarnix::match {
namespace {

// Splits on whitespace, so no single argument can hold a space. The UsageError that parseArguments
// throws for a refused line is left to the caller.
MatchOptions options(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
    return parseArguments(args);
}

TEST(MatchCommandLine, RefusesWhatItCannotPlayWithAClearReason) {
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"--board 0 --seats 2 --levels 1,2 --games 3",
         "--board, --seats, --levels, --games and --seed are all needed"},
        {"--board 6 --seats 2 --levels 1,2 --games 3 --seed 1", "boards are 0 to 5, got: 6"},
        {"--board 0 --seats 3 --levels 1,2,3 --games 3 --seed 1",
         "three seats play only on board 1, the hexagon"},
        {"--board 0 --seats 2 --levels 1 --games 3 --seed 1", "--levels needs one level per seat (2)"},
        {"--board 0 --seats 2 --levels 1,7 --games 3 --seed 1",
         "levels are 1 to 5, and 6 for Master, got: 7"},
        {"--board 0 --seats 2 --levels 1,2 --games x --seed 1", "--games needs a whole number, got: x"},
        {"--board 0 --seats 2 --levels 1,2 --games 3 --seed 1 --option Field=2",
         "--option Field is not a rule option the runner changes"},
        {"--board 4 --seats 2 --levels 1,2 --games 3 --seed 1 --option MorabarabaMillPieces=9",
         "MorabarabaMillPieces is 10, 11 or 12, got: 9"},
        {"--board 0 --seats 2 --levels 1,2 --games 3 --seed 1 --jobs 0", "--jobs must be at least 1"},
        {"--board 0 --seats 2 --levels 1,2 --games 3 --seed 1 --fast", "unknown argument: --fast"},
    };
    // Each line must throw, and its text must match word for word. ADD_FAILURE does not stop the
    // loop, so one line accepted by mistake still lets the remaining cases run.
    for (const Case& c : cases) {
        try {
            options(c.line);
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const UsageError& error) {
            EXPECT_EQ(std::string(error.what()), c.message) << c.line;
        }
    }
    // One line that must be accepted, mixing required and optional arguments. The levels 3,1 also
    // show that seat order is kept and not sorted.
    const MatchOptions o = options("--board 4 --seats 2 --levels 3,1 --games 5 --seed 9 --jobs 2 --option "
                                   "Jump=false --max-turns 50 --json");
    EXPECT_EQ(o.levels, (std::vector<int>{3, 1}));
    EXPECT_EQ(o.options.size(), 1u);
    EXPECT_EQ(o.maxTurns, 50);
    EXPECT_TRUE(o.json);
    // Three seats get the level the game itself would seat there.
    EXPECT_EQ(options("--board 1 --seats 3 --levels 6,5,4 --games 3 --seed 1").levels,
              (std::vector<int>{6, 3, 3}));
}

// Pieces are numbered in the order their points are read, from 0 for seat 0 and from 13 for seat
// 1. "XX.X.X.." thus puts pieces 0, 1, 2 and 3 on points 0, 1, 3 and 5. Field and stonePos
// describe the same placement from both sides and must agree.
MillBoard board0(const std::string& text, int placedEach) {
    MillBoard board;
    board.useGeometry(geometryOf(0), 9);
    std::array<int, 3> count{};
    for (int point = 0; point < 24; ++point) {
        const char c = text[static_cast<std::size_t>(point)];
        if (c == '.') continue;
        const int seat = c == 'X' ? 0 : 1;
        const int piece = 13 * seat + count[static_cast<std::size_t>(seat)]++;
        board.Field[point] = {seat, piece};
        board.stonePos[piece] = point;
    }
    // A seat's stones are those on the board plus those still in hand. Four X on the board with
    // placedEach 4 gives 4 + 9 - 4 = 9, and with placedEach 9 it gives 4.
    for (int seat = 0; seat < 2; ++seat) {
        board.StonesSet[seat] = placedEach;
        board.CurrentPlayerStones[seat] = count[static_cast<std::size_t>(seat)] + 9 - placedEach;
    }
    return board;
}

// Places, moves or removes without judging: a piece whose stonePos is negative comes from the
// hand, and a negative target takes it off the board. An occupied target is simply overwritten,
// which the tests use to build illegal positions. StonesSet and CurrentPlayerStones stay as they
// were, so the boards handed to the referee differ only in where pieces lie.
void movePiece(MillBoard& board, int piece, int to) {
    const int from = board.stonePos[piece];
    if (from >= 0) board.Field[from] = {-1, -1};
    if (to >= 0) board.Field[to] = {piece / 13, piece};
    board.stonePos[piece] = to;
}

// Hands the referee a board before and after one change by seat 0 and compares the fault it names.
// An empty optional means legal, which value_or turns into the empty string of the table.
TEST(MatchReferee, NamesWhatIsWrongWithAMove) {
    const RuleOptions rules;
    // X: 0 1 3 5, O: 8 9 10 12 (placed 4 each, five to go).
    const MillBoard placing = board0("XX.X.X.. OOO.O... ........", 4);
    // The same stones with nothing left in hand, so X must now move instead of place. Its four
    // pieces are one too many to jump, which is why the step from 0 to 6 is refused while 0 to 7
    // is fine.
    const MillBoard moving = board0("XX.X.X.. OOO.O... ........", 9);
    struct Case {
        const MillBoard& before;
        int piece;
        int to;
        const char* fault; // empty: legal
    };
    // In the placing cases X has set pieces 0 to 3, so only piece 4 may come next. Piece 13 + 4 =
    // 17 falls in seat 1's numbers, and movePiece writes it as seat 1's because 17 / 13 is 1,
    // although seat 0 is to move.
    for (const Case& c : {
             Case{placing, 4, 2, ""},
             Case{placing, 5, 2, "placed piece 5 instead of its next piece 4"},
             Case{placing, 0, 2, "moved piece 0 while it still had pieces to place"},
             Case{placing, 4, 8, "put piece 4 on the occupied point 8"},
             Case{placing, 13 + 4, 2, "moved piece 17, which is not its own"},
             Case{moving, 0, 7, ""},
             Case{moving, 0, 6, "moved piece 0 from 0 to 6, which is no neighbour"},
         }) {
        // A fresh copy per case, because before refers to a board that the other cases share.
        MillBoard after = c.before;
        movePiece(after, c.piece, c.to);
        MoveSeen seen;
        const auto fault = Referee::checkMove(c.before, after, 0, rules, seen);
        EXPECT_EQ(fault.value_or(""), c.fault) << "piece " << c.piece << " to " << c.to;
    }
    // Three pieces jump.
    const MillBoard three = board0("X..X.X.. OOO.O... ........", 9);
    // X has three pieces and none in hand, so piece 0 may leave point 0 for 20 without being its
    // neighbour.
    MillBoard jumped = three;
    movePiece(jumped, 0, 20);
    MoveSeen seen;
    EXPECT_FALSE(Referee::checkMove(three, jumped, 0, rules, seen));
    MoveSeen none;
    // The same board as before and after stands for a seat that did nothing, which must be a fault
    // and not pass as a legal move.
    EXPECT_EQ(Referee::checkMove(moving, moving, 0, rules, none).value_or(""), "made no move");
}

TEST(MatchReferee, HoldsARemovalToTheRemovalInformation) {
    const RuleOptions rules;
    // O's 8-9-10 is a closed mill and 12 is his only other piece, so 12 is all X may take.
    const MillBoard before = board0("XXX..X.. OOO.O... ........", 9);
    struct Case {
        std::vector<int> pieces;
        const char* fault;
    };
    // The pair 16 and 13 breaks two rules, since one removal is owed and 13 is protected. The
    // expected text shows that the protection fault is reported ahead of the wrong count.
    for (const Case& c : {
             Case{{16}, ""},
             Case{{13}, "removed the protected piece 13 at 8"},
             Case{{0}, "removed its own piece 0 at 0"},
             Case{{}, "removed 0 pieces where 1 were owed (seats \"1\")"},
             Case{{16, 13}, "removed the protected piece 13 at 8"},
         }) {
        // All listed pieces are taken off before the referee looks, so it judges the removals of a
        // turn together. The empty list leaves both boards equal and must be reported as a removal
        // still owed.
        MillBoard after = before;
        for (int piece : c.pieces) movePiece(after, piece, -1);
        std::vector<int> removed;
        const auto fault = Referee::checkRemovals(before, after, 0, 0, rules, removed);
        EXPECT_EQ(fault.value_or(""), c.fault) << c.pieces.size() << " pieces";
    }
}

// Returns everything from the signature to the end of the text, not just one line, so comparisons
// cover whatever follows it too. It is empty when there is no signature.
std::string signatureLine(const std::string& text) {
    const auto at = text.find("signature: ");
    return at == std::string::npos ? "" : text.substr(at);
}

// Runs one set of options alone and then shared among three jobs, expecting equal signatures. The
// last run raises the seed and expects a different one, since a signature that ignored the moves
// would pass the first comparison.
TEST(Match, ReplaysTheSameMovesWhateverTheNumberOfJobs) {
    for (const char* line : {"--board 1 --seats 3 --levels 1,2,3 --games 4 --seed 5",
                             "--board 4 --seats 2 --levels 3,2 --games 4 --seed 8 --max-turns 80"}) {
        std::ostringstream alone;
        std::ostringstream shared;
        MatchOptions o = options(line);
        EXPECT_EQ(runMatch(o, alone), 0) << alone.str();
        o.jobs = 3;
        EXPECT_EQ(runMatch(o, shared), 0) << shared.str();
        // Without this, two reports that both lack a signature would compare as equal.
        EXPECT_FALSE(signatureLine(alone.str()).empty());
        EXPECT_EQ(signatureLine(alone.str()), signatureLine(shared.str())) << line;
        std::ostringstream other;
        o.seed += 1;
        runMatch(o, other);
        EXPECT_NE(signatureLine(alone.str()), signatureLine(other.str())) << "another seed, other games";
    }
}

// Only Outcome::Error fails a game here, so one that ends unfinished is still accepted. The turn
// count rules out games that end before anyone has played.
TEST(Match, PlaysWholeGamesOnEveryBoardWithoutAFault) {
    for (int board = 0; board < 6; ++board) {
        MatchOptions o =
            options("--board " + std::to_string(board) + " --seats 2 --levels 1,3 --games 2 --seed 3");
        const MatchReport report = playMatch(o);
        ASSERT_EQ(report.games.size(), 2u);
        for (const GameResult& game : report.games) {
            EXPECT_NE(game.outcome, Outcome::Error) << "board " << board << ": " << game.reason;
            EXPECT_GT(game.turns, 0);
        }
    }
}

// Master on a node budget, so that the games replay: the referee judges every one of its moves and
// removals, on every board, in either seat, and with three seats; a game ends by the rules, never
// because the search ran out of its budget.
TEST(Match, MasterPlaysWithinTheRulesOnEveryBoardAndReplays) {
    struct Case {
        const char* line;
    };
    const Case cases[] = {
        {"--board 0 --seats 2 --levels 6,5"},
        {"--board 1 --seats 2 --levels 5,6"},
        {"--board 2 --seats 2 --levels 6,4 --option MultiSteal=true"},
        {"--board 3 --seats 2 --levels 3,6 --option CrackMills=true --option MultiSteal=false"},
        {"--board 4 --seats 2 --levels 6,5"},
        {"--board 5 --seats 2 --levels 6,2 --option Jump=false"},
        {"--board 1 --seats 3 --levels 6,3,3"},
        {"--board 1 --seats 3 --levels 2,6,3 --option FairPlay=false"},
    };
    for (const Case& c : cases) {
        // The shared tail gives every case one game, a fixed seed and a budget counted in nodes. A
        // budget in time would let the speed of the machine decide how deep the search goes, and
        // the replay below could differ.
        MatchOptions o = options(std::string(c.line) + " --games 1 --seed 5 --master-nodes 4000 --hash 1");
        const MatchReport first = playMatch(o);
        ASSERT_EQ(first.games.size(), 1u);
        const GameResult& game = first.games[0];
        EXPECT_NE(game.outcome, Outcome::Error) << c.line << ": " << game.reason;
        EXPECT_NE(game.outcome, Outcome::Unfinished) << c.line << ": " << game.reason;
        // Plays the whole match a second time from the same options, so anything carried over from
        // the first run that changes a move shows as a different signature.
        EXPECT_EQ(signatureOf(playMatch(o).games), signatureOf(first.games)) << c.line;
    }
}

// Level 5 against Master on a node budget leaves almost nothing to chance: most games of a match
// are the same game. Drawn first placements open other lines, the same ones on every run, and the
// referee still judges every move.
TEST(Match, RandomFirstPlacementsGiveEachGameItsOwnLineAndReplay) {
    MatchOptions o = options("--board 5 --seats 2 --levels 6,5 --games 6 --seed 111 --master-ms 0 "
                             "--master-nodes 4000 --hash 1 --random-placements 4");
    const MatchReport report = playMatch(o);
    std::set<std::string> openings;
    for (const GameResult& game : report.games) {
        EXPECT_NE(game.outcome, Outcome::Error) << game.reason;
        // The opening is the text from number 1 up to number 3 of the record, so later moves do
        // not count towards the difference. If a game has no number 3, the length passed to substr
        // is larger than the rest and the slice runs to the end of the record.
        const std::size_t moves = game.record.find("\n1. ");
        ASSERT_NE(moves, std::string::npos) << game.record;
        openings.insert(game.record.substr(moves, game.record.find("\n3. ") - moves));
    }
    // The set drops duplicates, so its size reaches the number of games only if no two openings
    // are alike.
    EXPECT_EQ(openings.size(), report.games.size()) << "two games began alike";
    EXPECT_EQ(signatureOf(playMatch(o).games), signatureOf(report.games));
}

TEST(Match, ReportsAsJsonWithTheSameSignature) {
    MatchOptions o = options("--board 5 --seats 2 --levels 2,2 --games 2 --seed 4");
    std::ostringstream text;
    runMatch(o, text);
    o.json = true;
    std::ostringstream json;
    runMatch(o, json);
    // "signature: " is 11 characters long, so this takes the 16 characters after it. If the report
    // had no signature, substr would throw on the empty string and fail the test.
    const std::string signature = signatureLine(text.str()).substr(11, 16);
    EXPECT_NE(json.str().find("\"signature\":\"" + signature + "\""), std::string::npos) << json.str();
    // Matches the text literally, so it also fixes that the entry for game 0 comes first, starts
    // with its number and has no spaces.
    EXPECT_NE(json.str().find("\"games\":[{\"game\":0,"), std::string::npos);
}

} // namespace
} // namespace quarnix::match
