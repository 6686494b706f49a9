// The searching engine on positions whose best move is known, and the promises it keeps whatever
// its budget: a legal move, the game's own draw rules, the same answer for the same node budget.
#include "opponents/search/Engine.h"
#include "common/BoardText.h"
#include "opponents/search/Evaluation.h"
#include "opponents/search/GameSnapshot.h"

#include <gtest/gtest.h>

namespace quarnix::testing {
namespace {

using search::Engine;
using search::SearchLimits;
using search::SearchPosition;
using search::SearchResult;

SearchResult best(const SearchPosition& position, long long nodes = 200'000) {
    Engine engine(4);
    SearchLimits limits;
    limits.nodes = nodes;
    return engine.search(position, limits);
}

// Board 0's points: the outer ring 0–7 from the top left corner clockwise, the middle ring 8–15,
// the inner ring 16–23; 1, 9, 17 and the like are the middles of the sides.
TEST(SearchEngine, FindsTheKnownBestMove) {
    struct Case {
        const char* name;
        int board;
        const char* drawing;
        int toPlace;
        bool jump;
        int from; // −1: any piece, only the target counts
        int to;
    };
    const Case cases[] = {
        // O is down to three and may not jump: closing 0-1-2 from 3 wins at once.
        {"mill in one", 0, "XX.X.... O..O.... ....O...", 0, false, 3, 2},
        // Morabaraba removes one piece per mill: O placing on 0 would close 0-1-2 and 0-7-6 at once.
        {"block of a double mill", 4, ".OO...OO ........ ........", 8, true, -1, 0},
        // Three each, both jumping: X must fill 2, or O closes 0-1-2 and the game is over.
        {"the only jump that does not lose", 0, "OO...... .X..O... .X...X..", 0, true, -1, 2},
        // O's three pieces share one free point, 1: stepping onto it from 9 leaves O no move at all.
        {"the step that blocks every piece", 0, "O.OXOX.X .X...... ........", 0, false, 9, 1},
        // Placing on the diamond board: take the point that would close O's mill 26-27-28.
        {"placement that stops a mill", 2, "..........X...............OO.", 6, true, -1, 28},
    };
    for (const Case& c : cases) {
        MillBoard board = boardFromText(c.board, c.drawing, c.board == 0 ? 9 : 12, {c.toPlace, c.toPlace, 0});
        const SearchResult result = best(SearchPosition(board, rulesOfBoard(c.board, c.jump), 0));
        ASSERT_TRUE(result.found) << c.name;
        EXPECT_EQ(result.best.to, c.to) << c.name;
        if (c.from != -1) {
            EXPECT_EQ(result.best.from, c.from) << c.name;
        }
        EXPECT_GT(result.score, -search::WinBound) << c.name << ": the right move does not lose";
        EXPECT_TRUE(isLegal(board, result.best, rulesOfBoard(c.board, c.jump))) << c.name;
    }
}

TEST(SearchEngine, AFullBoardAtTheEndOfThePlacingIsADrawNotAWin) {
    // Morabaraba, twelve each, no mill anywhere: O's last piece fills the board. Then neither seat
    // can move, and the game calls that a draw, not a loss of the seat to move.
    const char* drawing = "X.XOXOXO OXOXOXOX XOXOXOXO";
    const MillBoard board = boardFromText(4, drawing, 12, {0, 1, 0});
    const SearchPosition root(board, rulesOfBoard(4, false), 1);
    SearchPosition full = root;
    search::ActionList only;
    root.legalActions(only);
    ASSERT_EQ(only.size(), 1);
    full.play(only[0]);
    EXPECT_EQ(full.outcomeFor(0), search::Outcome::Draw);
    EXPECT_EQ(full.outcomeFor(1), search::Outcome::Draw);

    const SearchResult result = best(root);
    ASSERT_TRUE(result.found);
    EXPECT_EQ(result.best.to, 1);
    EXPECT_EQ(result.score, 0);
}

TEST(SearchEngine, TakesTheRepetitionThatSavesALostGameAndAvoidsItWhenAhead) {
    // X is four pieces down; stepping 0→1 brings back a position the game has seen twice: a draw.
    const char* drawing = "X.....X. OOOO.... OOOO..X.";
    MillBoard board = boardFromText(0, drawing, 9);
    MillBoard afterStep = board;
    afterStep.Field[1] = afterStep.Field[0];
    afterStep.Field[0] = {-1, -1};
    const std::vector<FieldGrid> seen{afterStep.Field, board.Field, afterStep.Field, board.Field};

    Engine engine(4);
    engine.setHistory(search::ownerKeys(seen, board.FieldSize));
    SearchLimits limits;
    limits.nodes = 100'000;
    const SearchResult drawn = engine.search(SearchPosition(board, rulesOfBoard(0, false), 0), limits);
    EXPECT_EQ(drawn.best.from, 0);
    EXPECT_EQ(drawn.best.to, 1);
    EXPECT_EQ(drawn.score, 0);

    // Without that history the same position is simply lost material.
    const SearchResult plain = best(SearchPosition(board, rulesOfBoard(0, false), 0), 100'000);
    EXPECT_LT(plain.score, -search::PieceValue);

    // O, far ahead, does not walk into a draw it could avoid.
    engine.clear();
    engine.setHistory(search::ownerKeys(seen, board.FieldSize));
    const SearchResult ahead = engine.search(SearchPosition(board, rulesOfBoard(0, false), 1), limits);
    EXPECT_GT(ahead.score, search::PieceValue);
}

// Against the computer the game calls a draw only when the person's turn begins. X's step makes it
// the seventeenth turn without a mill: a draw where every turn is judged, but where only X's are,
// O closes 0-1-2 from 3 first and X is down to two.
TEST(SearchEngine, TurnsWithoutAMillEndTheGameOnlyWhereTheGameJudgesThem) {
    MillBoard board = boardFromText(0, "OO.O.X.. ......X. .......X", 9);
    board.RoundWithoutMills = 16;
    const RuleOptions options = rulesOfBoard(0, false);

    SearchPosition everySeat(board, options, 0);
    const SearchResult drawn = best(everySeat);
    EXPECT_EQ(drawn.score, 0);

    SearchPosition onlyX = everySeat;
    onlyX.judgeDrawsAt(0);
    const SearchResult lost = best(onlyX);
    EXPECT_LT(lost.score, -search::WinBound);

    // The turns without a mill change what a position is worth, so the table must tell them apart.
    MillBoard fresh = board;
    fresh.RoundWithoutMills = 0;
    EXPECT_NE(SearchPosition(fresh, options, 0).key(), everySeat.key());
}

TEST(SearchEngine, AnyBudgetGivesALegalMoveAndTheSameNodeBudgetTheSameAnswer) {
    const MillBoard board = boardFromText(0, "XX.O.... .XO.O... ..X.O...", 9, {4, 4, 0});
    const SearchPosition position(board, rulesOfBoard(0), 0);
    SearchLimits tiny;
    tiny.nodes = 1;
    SearchLimits quick;
    quick.milliseconds = 1;
    for (const SearchLimits& limits : {tiny, quick}) {
        Engine engine(1);
        const SearchResult result = engine.search(position, limits);
        ASSERT_TRUE(result.found);
        EXPECT_TRUE(isLegal(board, result.best, rulesOfBoard(0)));
    }
    // A small table and a large one differ in what they remember, never in what is legal; the same
    // table size and budget always give the same answer.
    SearchLimits budget;
    budget.nodes = 50'000;
    Engine small(1), large(16), again(16);
    const SearchResult a = small.search(position, budget);
    const SearchResult b = large.search(position, budget);
    const SearchResult c = again.search(position, budget);
    EXPECT_TRUE(isLegal(board, a.best, rulesOfBoard(0)));
    EXPECT_TRUE(isLegal(board, b.best, rulesOfBoard(0)));
    EXPECT_EQ(b.best, c.best);
    EXPECT_EQ(b.score, c.score);
    EXPECT_EQ(b.nodes, c.nodes);
}

// Games of the engine against itself on every board, two and three seats, with the rule options
// that change removals: every action it picks is one the rules allow, and no game stops before
// its end or its turn limit.
TEST(SearchEngine, PlaysWholeGamesOnEveryBoardWithinTheRules) {
    struct Case {
        int board;
        int seats;
        bool multiSteal;
        bool crackMills;
        bool fairPlay;
    };
    const Case cases[] = {{0, 2, true, false, true}, {1, 2, true, true, true},  {1, 3, true, false, true},
                          {1, 3, true, true, false}, {2, 2, true, false, true}, {3, 2, false, true, true},
                          {4, 2, true, false, true}, {5, 2, true, true, true}};
    for (const Case& c : cases) {
        RuleOptions options = rulesOfBoard(c.board);
        options.CountofPlayer = c.seats;
        options.MultiSteal = c.multiSteal;
        options.CrackMills = c.crackMills;
        options.FairPlay = c.fairPlay;
        MillBoard board;
        const int pieces = piecesPerSeat(c.board, c.seats, false, 12);
        board.useGeometry(geometryOf(c.board), pieces);
        for (int seat = 0; seat < c.seats; ++seat) board.CurrentPlayerStones[seat] = pieces;

        SearchPosition position(board, options, 0);
        Engine engine(1);
        SearchLimits limits;
        limits.nodes = 1'000;
        int plies = 0;
        for (; plies < 400; ++plies) {
            if (!position.removing() && position.outcomeFor(position.toMove()) != search::Outcome::Playing)
                break;
            if (!position.removing() && position.drawnByQuietTurns()) break;
            const SearchResult result = engine.search(position, limits);
            ASSERT_TRUE(result.found) << "board " << c.board << " ply " << plies;
            search::ActionList legal;
            position.legalActions(legal);
            ASSERT_TRUE(legal.contains(result.best)) << "board " << c.board << " ply " << plies;
            if (result.best.kind != MoveKind::Removal) {
                ASSERT_TRUE(isLegal(position.board(), result.best, options)) << "board " << c.board;
            }
            position.play(result.best);
        }
        EXPECT_GT(plies, 2 * pieces) << "board " << c.board << ": the game ended while placing";
    }
}

} // namespace
} // namespace quarnix::testing
