// Master's choice among equally good moves against a fallible opponent: what it counts as a trap,
// and that it never gives up a move the search proves better.
#include "opponents/search/PracticalChoice.h"
#include "common/BoardText.h"

#include <gtest/gtest.h>

namespace quarnix::testing {
namespace {

using search::Engine;
using search::SearchLimits;
using search::SearchPosition;
using search::SearchResult;

Move placementOn(const SearchPosition& position, int point) {
    search::ActionList legal;
    position.legalActions(legal);
    for (const Move& move : legal)
        if (move.to == point) return move;
    ADD_FAILURE() << "no placement on " << point;
    return {};
}

// Board 0 while placing (points as in EngineTest). X on the corner 0, O on the inner corner 20.
// X placing on the corner 4 makes 2 and 6 points of two open mills each: whatever O places, X can
// next make two threats at once, except where O's reply makes a threat of its own (18, 19, 21, 22
// beside 20). Placing on 1 instead, beside 0, threatens 2: the only reply that leaves X no mill is
// the block there, and after it X has no fork.
TEST(PracticalChoice, CountsTheRepliesAfterWhichTwoMillsOpenAtOnce) {
    const MillBoard board = boardFromText(0, "X....... ........ ....O...", 9, {8, 8, 0});
    const SearchPosition position(board, rulesOfBoard(0), 0);

    const search::Traps corner = search::trapsAfter(position, placementOn(position, 4));
    EXPECT_EQ(corner.replies, 21);
    EXPECT_EQ(corner.traps, 17);

    const search::Traps beside = search::trapsAfter(position, placementOn(position, 1));
    EXPECT_EQ(beside.replies, 1);
    EXPECT_EQ(beside.traps, 0);

    // A move that closes a mill earns a removal first: it is the search's business, not a trap.
    const MillBoard nearMill = boardFromText(0, "XX...... ........ ....O...", 9, {7, 8, 0});
    const SearchPosition beforeMill(nearMill, rulesOfBoard(0), 0);
    const search::Traps mill = search::trapsAfter(beforeMill, placementOn(beforeMill, 2));
    EXPECT_EQ(mill.replies, 0);
}

// The positions with one right move: the choice for a fallible opponent keeps it, because every
// other move is proven worse by more than the margin.
TEST(PracticalChoice, KeepsTheOnlyGoodMove) {
    struct Case {
        const char* name;
        int board;
        const char* drawing;
        int toPlace;
        bool jump;
        int to;
    };
    const Case cases[] = {
        {"mill in one", 0, "XX.X.... O..O.... ....O...", 0, false, 2},
        {"block of a double mill", 4, ".OO...OO ........ ........", 8, true, 0},
        {"the only jump that does not lose", 0, "OO...... .X..O... .X...X..", 0, true, 2},
        {"placement that stops a mill", 2, "..........X...............OO.", 6, true, 28},
    };
    for (const Case& c : cases) {
        const MillBoard board =
            boardFromText(c.board, c.drawing, c.board == 0 ? 9 : 12, {c.toPlace, c.toPlace, 0});
        const SearchPosition position(board, rulesOfBoard(c.board, c.jump), 0);
        Engine engine(4);
        engine.setContempt(150);
        SearchLimits limits;
        limits.nodes = 200'000;
        const SearchResult found = engine.search(position, limits);
        ASSERT_TRUE(found.found) << c.name;
        SearchLimits proofs;
        proofs.nodes = 50'000;
        const Move played = search::practicalChoice(engine, position, found, proofs);
        EXPECT_EQ(played.to, c.to) << c.name;
        EXPECT_TRUE(isLegal(board, played, rulesOfBoard(c.board, c.jump))) << c.name;
    }
}

// The same node budget gives the same choice on every run.
TEST(PracticalChoice, IsRepeatableWithANodeBudget) {
    const MillBoard board = boardFromText(0, "X....... .O...... ....O...", 9, {8, 7, 0});
    const SearchPosition position(board, rulesOfBoard(0), 0);
    auto choose = [&] {
        Engine engine(4);
        engine.setContempt(150);
        SearchLimits limits;
        limits.nodes = 30'000;
        const SearchResult found = engine.search(position, limits);
        SearchLimits proofs;
        proofs.nodes = 10'000;
        return search::practicalChoice(engine, position, found, proofs);
    };
    const Move first = choose();
    EXPECT_EQ(choose(), first);
    EXPECT_TRUE(isLegal(board, first, rulesOfBoard(0)));
}

} // namespace
} // namespace quarnix::testing
