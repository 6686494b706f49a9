// The best-reply search of a game of three on the hexagon board: positions with a known best move,
// whole games within the rules, and the same answer for the same node budget.
#include "common/BoardText.h"
#include "opponents/search/Evaluation.h"
#include "opponents/search/ThreeSeatEvaluation.h"
#include "opponents/search/ThreeSeatSearch.h"
#include "opponents/search/TurnChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>

namespace quarnix::testing {
namespace {

using search::Engine;
using search::SearchLimits;
using search::SearchPosition;
using search::SearchResult;

constexpr int HexagonBoard = 1;
constexpr int PiecesOfThree = 9;

RuleOptions threeSeats(bool fairPlay = true) {
    RuleOptions options;
    options.board = HexagonBoard;
    options.CountofPlayer = 3;
    options.Jump = true;
    options.FairPlay = fairPlay;
    return options;
}

// Board 1's 36 points from the pieces of seat 0 (X), 1 (O) and 2 (#).
std::string hexagon(std::initializer_list<int> x, std::initializer_list<int> o,
                    std::initializer_list<int> hash) {
    std::string text(36, '.');
    for (int point : x) text[static_cast<std::size_t>(point)] = 'X';
    for (int point : o) text[static_cast<std::size_t>(point)] = 'O';
    for (int point : hash) text[static_cast<std::size_t>(point)] = '#';
    return text;
}

SearchResult searchFor(const SearchPosition& position, long long nodes) {
    Engine engine(4);
    engine.setContempt(150);
    SearchLimits limits;
    limits.nodes = nodes;
    return engine.search(position, limits);
}

// The outer ring is 0–11, the middle 12–23, the inner 24–35; the spokes run 0-13-26, 2-15-28 and so
// on, and every ring mill is centred on a spoke point (11-0-1, 1-2-3, …).
TEST(ThreeSeatSearch, FindsTheKnownBestMove) {
    struct Case {
        const char* name;
        std::string drawing;
        bool fairPlay;
        int from;
        int to;
        int robbedSeat; // whose piece the first removal takes; −1: no removal
        int quietTurns = 0;
    };
    const Case cases[] = {
        // 13→0 closes 11-0-1 now, or O, down to three and jumping, fills 0.
        {"mill in one", hexagon({11, 1, 13, 20, 30}, {4, 8, 16}, {6, 10, 18, 28}), true, 13, 0, -1},
        // # closes 26-13-0 by 12→13 on its turn (O cannot reach 13): X must step in first.
        {"block of the second opponent's mill", hexagon({14, 20, 30, 5, 9}, {16, 22, 35, 2}, {26, 0, 12, 33}),
         true, 14, 13, -1},
        // The same mill, unstoppable with O on four, waits for nothing: two more turns without a mill
        // and the game is drawn.
        {"the mill before the draw", hexagon({11, 1, 13, 20, 30}, {4, 8, 16, 33}, {6, 10, 18, 28}), true, 13,
         0, -1, 20},
        // The mill may rob either seat. O, jumping on three, closes 3-4-5 next unless it is put out
        // now; a piece of # would leave it that mill and # on three, jumping too.
        {"a seat knocked out", hexagon({11, 1, 13, 20, 30}, {4, 5, 16}, {6, 10, 18, 28}), false, 13, 0, 1},
    };
    for (const Case& c : cases) {
        MillBoard board = boardFromText(HexagonBoard, c.drawing, PiecesOfThree);
        board.RoundWithoutMills = c.quietTurns;
        const SearchPosition position(board, threeSeats(c.fairPlay), 0);
        ASSERT_TRUE(search::threeSeatsInPlay(position)) << c.name;
        const SearchResult result = searchFor(position, 300'000);
        ASSERT_TRUE(result.found) << c.name;
        EXPECT_EQ(result.best.from, c.from) << c.name;
        EXPECT_EQ(result.best.to, c.to) << c.name;
        EXPECT_TRUE(isLegal(board, result.best, threeSeats(c.fairPlay))) << c.name;
        if (c.robbedSeat >= 0) {
            const search::RemovalList removals = search::plannedRemovals(result);
            ASSERT_FALSE(removals.empty()) << c.name;
            EXPECT_EQ(board.ownerOf(removals[0].from), c.robbedSeat) << c.name;
        }
    }
}

// A seat down to two pieces is out at once, though its pieces wait out a pause before they leave:
// for the search they still hold their points, and nobody robs them.
TEST(ThreeSeatSearch, ASeatThatIsLeavingHoldsItsPointsAndIsNotRobbed) {
    // O (on 0 and 7) is leaving; X jumps on three, # has four.
    MillBoard board =
        boardFromText(HexagonBoard, hexagon({11, 1, 3}, {0, 7}, {6, 10, 18, 33}), PiecesOfThree);
    board.seatLeaving[1] = true;
    SearchPosition position(board, threeSeats(), 0);
    search::ActionList actions;
    position.legalActions(actions);
    for (const Move& move : actions) {
        EXPECT_NE(move.to, 0) << "O's piece still stands on 0";
        EXPECT_NE(move.to, 7) << "O's piece still stands on 7";
    }
    position.play(moveFor(board, 0, 11, 2)); // closes 3-2-1
    ASSERT_TRUE(position.removing());
    position.legalActions(actions);
    ASSERT_FALSE(actions.empty());
    for (const Move& removal : actions) EXPECT_EQ(board.ownerOf(removal.from), 2) << removal.from;
    EXPECT_TRUE(isLegal(board, searchFor(SearchPosition(board, threeSeats(), 0), 20'000).best, threeSeats()));
}

// Every seat searched by the best-reply search while all three play (the engine hands it over),
// from the empty board to the end, under different removal rules: each action is one the rules
// allow, it is the seat to move's own, and a fixed node budget gives the same game every time.
TEST(ThreeSeatSearch, PlaysWholeGamesWithinTheRulesAndTheSameGameForTheSameBudget) {
    struct Case {
        bool fairPlay;
        bool multiSteal;
        bool crackMills;
    };
    for (const Case& c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true}}) {
        RuleOptions options = threeSeats(c.fairPlay);
        options.MultiSteal = c.multiSteal;
        options.CrackMills = c.crackMills;
        std::vector<Move> played[2];
        for (auto& game : played) {
            MillBoard board;
            board.useGeometry(geometryOf(HexagonBoard), PiecesOfThree);
            for (int seat = 0; seat < 3; ++seat) board.CurrentPlayerStones[seat] = PiecesOfThree;
            SearchPosition position(board, options, 0);
            Engine engine(1);
            SearchLimits limits;
            limits.nodes = 2'000;
            for (int ply = 0; ply < 300; ++ply) {
                if (!position.removing() &&
                    (position.outcomeFor(position.toMove()) != search::Outcome::Playing ||
                     position.drawnByQuietTurns()))
                    break;
                const SearchResult result = engine.search(position, limits);
                ASSERT_TRUE(result.found) << "ply " << ply;
                search::ActionList legal;
                position.legalActions(legal);
                ASSERT_TRUE(legal.contains(result.best)) << "ply " << ply;
                ASSERT_EQ(result.best.seat, position.toMove()) << "ply " << ply;
                game.push_back(result.best);
                position.play(result.best);
            }
            EXPECT_GT(game.size(), 3u * PiecesOfThree) << "the game ended while placing";
        }
        EXPECT_EQ(played[0], played[1]) << "fair play " << c.fairPlay;
    }
}

// Once a seat is out, a game of three is the game of two between the seats left: every position is
// judged exactly as the same pieces in a game of two (the last opponent's threats in full, not
// halved as against two), whichever seat went out, for either seat, whoever is to move.
TEST(ThreeSeatEvaluation, AGameWithASeatOutIsJudgedAsTheGameOfTwoLeft) {
    // X on five with 1-2-3 open at 2, the other seat on four with 9-10-11 open at 10; in the placing
    // and after it.
    struct Case {
        const char* name;
        char other; // the seat left beside X: 'O' (seat 2 out) or '#' (seat 1 out)
        std::array<int, 3> toPlace;
    };
    const Case cases[] = {{"O left, moving", 'O', {0, 0, 0}},
                          {"# left, moving", '#', {0, 0, 0}},
                          {"# left, placing", '#', {2, 0, 3}}};
    for (const Case& c : cases) {
        std::string drawing = hexagon({1, 3, 5, 13, 20}, {}, {});
        for (int point : {9, 11, 21, 33}) drawing[static_cast<std::size_t>(point)] = c.other;
        const int otherSeat = c.other == 'O' ? 1 : 2;
        const MillBoard three = boardFromText(HexagonBoard, drawing, PiecesOfThree, c.toPlace);
        std::string asO = drawing;
        std::replace(asO.begin(), asO.end(), '#', 'O');
        const std::array<int, 3> toPlaceOfTwo = {c.toPlace[0], c.toPlace[static_cast<std::size_t>(otherSeat)],
                                                 0};
        const MillBoard two = boardFromText(HexagonBoard, asO, PiecesOfThree, toPlaceOfTwo);
        RuleOptions twoSeats = threeSeats();
        twoSeats.CountofPlayer = 2;
        for (int mover : {0, 1}) {
            const SearchPosition ofThree(three, threeSeats(), mover == 0 ? 0 : otherSeat);
            const SearchPosition ofTwo(two, twoSeats, mover);
            ASSERT_FALSE(search::threeSeatsInPlay(ofThree)) << c.name;
            EXPECT_EQ(search::evaluate(ofThree, 0), search::evaluate(ofTwo, 0))
                << c.name << ", mover " << mover;
            EXPECT_EQ(search::evaluate(ofThree, otherSeat), search::evaluate(ofTwo, 1))
                << c.name << ", mover " << mover;
        }
    }
}

// A seat going out changes the value by what its pieces leaving the board free or block (about a
// piece here), not by the jump from counting each opponent half to counting the last one in full
// (almost four pieces against # on eight), which would make the search keep a weak seat alive.
TEST(ThreeSeatEvaluation, ASeatGoingOutChangesTheValueByAboutAPiece) {
    const std::string before = hexagon({11, 1, 13, 20, 30}, {4, 8, 16}, {6, 10, 18, 28, 25, 22, 33, 35});
    std::string after = before;
    std::replace(after.begin(), after.end(), 'O', '.');
    for (int mover : {0, 2}) {
        const SearchPosition three(boardFromText(HexagonBoard, before, PiecesOfThree), threeSeats(), mover);
        const SearchPosition two(boardFromText(HexagonBoard, after, PiecesOfThree), threeSeats(), mover);
        ASSERT_TRUE(search::threeSeatsInPlay(three));
        ASSERT_FALSE(search::threeSeatsInPlay(two));
        const int change =
            search::evaluateThreeSeats(two, 0, 150) - search::evaluateThreeSeats(three, 0, 150);
        EXPECT_LT(std::abs(change), 2 * search::PieceValue) << "mover " << mover;
    }
}

// A search asked from an opponent's turn (as the analysis does) answers with that opponent's move
// and scores it for the seat it was asked for.
TEST(ThreeSeatSearch, AnswersForTheSeatToMoveWhoeverItScoresFor) {
    const MillBoard board = boardFromText(
        HexagonBoard, hexagon({14, 20, 30, 5, 9}, {16, 22, 35, 2}, {26, 0, 12, 33}), PiecesOfThree);
    const SearchPosition position(board, threeSeats(false), 2);
    Engine engine(4);
    SearchLimits limits;
    limits.nodes = 100'000;
    const SearchResult forX = engine.search(position, limits, 0);
    ASSERT_TRUE(forX.found);
    EXPECT_EQ(forX.best.seat, 2);
    // # closes 26-13-0 at once and, without fair play, takes a piece of X: bad for X.
    EXPECT_EQ(forX.best.to, 13);
    EXPECT_LT(forX.score, -search::PieceValue / 2);
}

// Two jumpers block one mill each before X moves again: two open mills of X are no win against them,
// where a search that lets one opponent sit the turn out would take the second mill (and, with fair
// play, the game) as certain; a third open mill is one more than they can block. Asked at O's turn,
// for X.
TEST(ThreeSeatSearch, AgainstTwoJumpersAMillTakesOneOpenMillMoreThanTheyCanBlock) {
    struct Case {
        const char* name;
        std::initializer_list<int> x;
        bool won;
    };
    // X closes 1-2-3 by 15→2 and 5-6-7 by 19→6, and 9-10-11 by 23→10 where X stands on 23 (27 is
    // out of the way); O and # jump, with no pair of their own.
    const Case cases[] = {{"two open mills", {1, 3, 15, 5, 7, 19, 9, 11, 27}, false},
                          {"three open mills", {1, 3, 15, 5, 7, 19, 9, 11, 23}, true}};
    for (const Case& c : cases) {
        const MillBoard board =
            boardFromText(HexagonBoard, hexagon(c.x, {24, 29, 33}, {12, 18, 35}), PiecesOfThree);
        const SearchPosition position(board, threeSeats(), 1);
        ASSERT_TRUE(search::threeSeatsInPlay(position)) << c.name;
        Engine engine(4);
        engine.setContempt(150);
        SearchLimits limits;
        limits.nodes = 200'000;
        const SearchResult result = engine.search(position, limits, 0);
        ASSERT_TRUE(result.found) << c.name;
        EXPECT_EQ(result.best.seat, 1) << c.name;
        EXPECT_EQ(result.score > search::WinBound, c.won) << c.name << ": " << result.score;
        if (!c.won)
            EXPECT_TRUE(result.best.to == 2 || result.best.to == 6 || result.best.to == 10)
                << c.name << ": O blocks a mill";
    }
}

// A jumper left alone with X opens its closed mill and closes it again every second turn unless X
// can step into the point it leaves: X judges a game where it touches every point of that mill
// better than one where a point is out of its reach, by about a piece.
TEST(ThreeSeatEvaluation, AJumpersMillOutOfReachCostsAboutAPiece) {
    // O is out; # jumps with 25-26-27 closed. X stands next to 25 (24), 26 (13) and, or not, 27 (28).
    const auto judged = [](std::initializer_list<int> x) {
        const SearchPosition position(
            boardFromText(HexagonBoard, hexagon(x, {}, {25, 26, 27}), PiecesOfThree), threeSeats(), 0);
        return search::evaluate(position, 0);
    };
    const int inReach = judged({24, 13, 28, 1, 5, 9});
    const int outOfReach = judged({24, 13, 30, 1, 5, 9});
    EXPECT_GT(inReach - outOfReach, search::PieceValue / 2);
}

} // namespace
} // namespace quarnix::testing
