/*
 * Checks how the search goes from searched values to one move: which candidates stay, how ties and
 * the plan are settled, what repetitions cost and what the end of a game is worth. Tests set the
 * opponent's context first and then call search(), which hands out a snapshot with its own
 * generator; a later change of the context doesn't belong to it. Some tests call single steps of
 * the search on made-up values, others run a whole choice. The last one compares a choice on the
 * opponent's workers with the same choice on one thread.
 */
#include "RatingFixture.h"

#include <climits>
#include <memory>
#include <set>
#include <vector>

namespace quarnix::testing {
namespace {

using rating::CandidateList;
using rating::MoveOption;

CandidateList indices(std::initializer_list<int> values) {
    CandidateList list;
    for (int v : values) list.push_back(v);
    return list;
}
std::vector<int> listOf(const CandidateList& list) {
    return {list.begin(), list.end()};
}

// All options leave from point 0, as the steps tested with them tell options apart by target,
// points and position in the list.
FieldRatingAI::MoveOptionList optionsTo(std::initializer_list<std::pair<int, int>> targetsAndPoints) {
    FieldRatingAI::MoveOptionList options;
    for (auto [to, points] : targetsAndPoints) options.push_back({0, to, points});
    return options;
}

class Search : public RatingTest {};

TEST_F(Search, ResultsBelowTheTieAreDroppedButTheFirstOneBelowStays) {
    struct Case {
        CandidateList best;
        int tieCount;
        std::vector<int> expected;
    };
    // The cases fit one rule: an index up to and including the tie count stays, and if that would
    // leave nothing the list is kept whole. With a tie of 2, {1, 2, 3} loses 3; with a tie of 1,
    // {2, 3} has no index that low and stays as it is.
    const Case cases[] = {
        {indices({0, 1, 2}), 1, {0, 1}}, {indices({1, 3}), 1, {1}}, {indices({1, 2, 3}), 2, {1, 2}},
        {indices({2, 3}), 1, {2, 3}},    {indices({0}), 1, {0}},
    };
    // Taken by value because the list is cut in place.
    for (Case c : cases) {
        rating::Search::keepNearTheTop(c.best, c.tieCount);
        EXPECT_EQ(listOf(c.best), c.expected) << "tie " << c.tieCount;
    }
}

TEST_F(Search, BestValuesAndThePlanWithinFiftyAreCandidates) {
    prepare(0, 9);
    const auto options = optionsTo({{10, 0}, {11, 0}, {12, 0}, {13, 0}});
    struct Case {
        const char* what;
        std::vector<int> values;
        int plan;
        int piecesToPlace;
        std::vector<int> expected;
    };
    // A plan move joins the best ones only if it falls short by less than 50: 100 - 51 = 49 is in,
    // 100 - 50 = 50 is out. The others need the top value itself, so 99 stays out unless the plan
    // points to it.
    const Case cases[] = {
        {"the equal best", {100, 100, 60, 99}, -1, 0, {0, 1}},
        {"a plan move one point short", {100, 100, 60, 99}, 13, 0, {0, 1, 3}},
        {"not while placing", {100, 100, 60, 99}, 13, 2, {0, 1}},
        {"49 short", {100, 51}, 11, 0, {0, 1}},
        {"50 short", {100, 50}, 11, 0, {0}},
    };
    for (const Case& c : cases) {
        // In the table -1 stands for no plan.
        ai.context.hasPlan = c.plan != -1;
        ai.context.planTarget = c.plan;
        // The options are cut to the number of values, since some cases have two values and the
        // list has four options.
        const auto best = search().bestCandidates(c.values, std::span(options.begin(), c.values.size()),
                                                  side(0, c.piecesToPlace));
        EXPECT_EQ(listOf(best), c.expected) << c.what;
    }
}

TEST_F(Search, ThePlanWinsTiesElseTheStaticRatingFiltersEightyPoints) {
    prepare(0, 9);
    ai.context.hasPlan = true;
    ai.context.planTarget = 5;
    // Options 0 and 2 both go to the planned point 5; the plan beats the 300 points of option 1.
    EXPECT_EQ(search().chooseCandidate(optionsTo({{5, 0}, {7, 300}, {5, 10}}), indices({0, 1, 2})), 2)
        << "the last match";

    // 119 + 80 < 200: dropped; 121 + 80 is not.
    ai.context.planTarget = 9;
    // One snapshot serves all draws so that its generator moves on; a new one for each draw would
    // start from the same state and repeat the same pick.
    auto choosing = search();
    std::set<int> chosen;
    for (int draw = 0; draw < 40; ++draw)
        chosen.insert(
            choosing.chooseCandidate(optionsTo({{5, 200}, {7, 121}, {8, 119}}), indices({0, 1, 2})));
    EXPECT_EQ(chosen, (std::set<int>{0, 1}));
}

TEST_F(Search, TheFirstPlacementIsOneOfTheBestPointsWithoutSearch) {
    prepare(0, 9, 0, 9);
    ai.captureContext();
    auto first = search();
    auto choice = first.GetNextMove(position({}, {}), side(0, 9), ai.preset.simulateDepth,
                                    ai.preset.topLevelSearchWidth);
    ASSERT_TRUE(choice.move);
    EXPECT_TRUE(choice.move->isPlacement());
    EXPECT_TRUE(std::set<int>({9, 11, 13, 15}).count(choice.move->to))
        << "the free centre points rate highest";
    EXPECT_FALSE(choice.planEntry);
    // Stays empty because no candidate was simulated.
    EXPECT_TRUE(first.SimulateRatings.empty());

    prepare(0, 9, 1, 9);
    // Drawn on the opponent itself, whose generator advances with each choice, so several of the
    // centre points can come up.
    for (int draw = 0; draw < 10; ++draw) {
        choice = ai.GetNextMove(position({9}, {}), side(1, 9), ai.preset.simulateDepth,
                                ai.preset.topLevelSearchWidth);
        ASSERT_TRUE(choice.move);
        EXPECT_TRUE(std::set<int>({11, 13, 15}).count(choice.move->to))
            << "a centre piece is answered on the centre";
        EXPECT_FALSE(choice.analysed);
    }
}

TEST_F(Search, RepeatingARecentPositionWithoutAMillIsARepetition) {
    prepare(0, 9);
    // The piece that moves keeps its place in the lists: 20 is fourth here and 19 is fourth below,
    // so both get the same stone number and the grids match in full.
    const FieldGrid before = position({0, 1, 3, 20}, {10, 14, 22, 6});
    auto remember = [&](std::initializer_list<FieldGrid> rounds) {
        std::vector<FieldGrid> oldRounds(rounds);
        ai.context.rememberRounds(oldRounds);
    };
    const FieldGrid after = position({0, 1, 3, 19}, {10, 14, 22, 6});
    const FieldGrid other = position({0, 1, 3, 21}, {10, 14, 22, 6});
    remember({after, other, other, other});
    EXPECT_TRUE(search().MoveduplicateLastRounds(before, {20, 19, 0})) << "one of the last four";
    // The newest round is the last entry, so a fifth one pushes the matching position out of the
    // four that count.
    remember({after, other, other, other, other});
    EXPECT_FALSE(search().MoveduplicateLastRounds(before, {20, 19, 0})) << "five positions back";
    EXPECT_FALSE(search().MoveduplicateLastRounds(before, {-1, 19, 0})) << "a placement";
    // This is exactly the position after 3→2, but the move closes 0-1-2 and so isn't counted as a
    // repetition.
    remember({position({0, 1, 2, 20}, {10, 14, 22, 6})});
    EXPECT_FALSE(search().MoveduplicateLastRounds(before, {3, 2, 0})) << "closing a mill";

    // The worker takes 270 off the value of such a candidate.
    remember({after});
    ai.context.aiPlayerNumber = 0;
    const auto root = ai.GetFieldData(before, side(0), true);
    auto worker = search();
    // The worker writes its value into the slot of its candidate, so slot 0 has to exist in both
    // lists before it runs.
    worker.SimulateRatings.push_back(0);
    worker.UsedAsSecondField.push_back(-1);
    worker.workerVoid({before, side(0), {20, 19, 0}, &root, 2, 0});
    const int penalised = worker.SimulateRatings[0];
    // Puts the slot back to its starting value so that the second run begins under the same
    // conditions as the first.
    worker.UsedAsSecondField[0] = -1;
    EXPECT_EQ(penalised,
              worker.simulateMove(before, side(0), {20, 19, 0}, root, 2, 0, INT_MIN, INT_MAX) - 270);
}

TEST_F(Search, EndsOfTheGameAreWorthMoreTheNearerTheyAre) {
    prepare(0, 9);
    // Without jumps a side whose pieces have no free neighbour is stuck, which the blocking cases
    // need.
    ai.context.Jump = false;
    struct Case {
        const char* what;
        FieldGrid grid;
        int mover;
        int piecesToPlace;
        MoveOption move;
        int depth;
        int aiSeat;
        int expected;
    };
    // The depth counts the plies still to go, so an end found earlier gets a larger factor: a
    // blocked side is worth (depth + 1) × 18000 and a side down to two pieces (depth + 1) × 20000.
    // At depth 3 blocking gives 72000 for the AI and -72000 against it. In the first case 0 could
    // only step to 7, and 6→7 takes that away; 2 and 4 were already shut in.
    const Case cases[] = {
        {"the AI blocks the last move", position({1, 3, 5, 6}, {0, 2, 4}), 0, 0, {6, 7, 0}, 3, 0, 4 * 18000},
        {"the other side blocks the AI",
         position({1, 3, 5, 6}, {0, 2, 4}),
         0,
         0,
         {6, 7, 0},
         3,
         1,
         -4 * 18000},
        {"down to two pieces at the leaf",
         position({0, 1, 3, 21}, {10, 14, 22}),
         0,
         0,
         {3, 2, 0},
         0,
         0,
         20000},
        {"down to two pieces one ply deeper",
         position({0, 1, 3, 21}, {10, 14, 22}),
         0,
         0,
         {3, 2, 0},
         1,
         0,
         40000},
        {"the last placement of seat 1 boxes seat 0 in",
         position({0}, {1}),
         1,
         1,
         {-1, 7, 0},
         2,
         1,
         3 * 18000},
        // The count is read after seat 1's placement lowered it: seat 0 counts as done placing here.
        {"seat 1's placement lowers what seat 0 is read to have left",
         position({0}, {1}),
         1,
         2,
         {-1, 7, 0},
         2,
         1,
         3 * 18000},
        {"seat 0 still has pieces to place after that", position({0}, {1}), 1, 3, {-1, 7, 0}, 2, 1, 0},
        {"an ordinary move", position({0, 1, 3, 21}, {10, 14, 22}), 0, 0, {21, 20, 0}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        ai.context.aiPlayerNumber = c.aiSeat;
        // The move is played on the grid and the side's record, so both are fresh for each case.
        FieldGrid grid = c.grid;
        auto info = side(c.mover, c.piecesToPlace);
        // Has to be made before the move, as it describes the position the move starts from.
        const auto before = ai.GetFieldData(grid, info, false);
        EXPECT_EQ(search().setSimMove(c.move, grid, info, before, c.depth), c.expected) << c.what;
    }
}

TEST_F(Search, AtTheLeafTheSideToMoveStillPlaysItsBestMove) {
    prepare(0, 9);
    ai.context.aiPlayerNumber = 0;
    // After 20→19 the other side closes 10-11-12 with 13→12 and takes one of the AI's three pieces.
    const FieldGrid grid = position({0, 5, 20}, {10, 11, 13, 22, 16});
    const auto root = ai.GetFieldData(grid, side(0), true);
    // The move 20→19 itself ends nothing; the loss shows only because the reply is still played at
    // depth 0. Taking one of three pieces leaves two, which is 1 × 20000 against the AI.
    EXPECT_EQ(search().simulateMove(grid, side(0), {20, 19, 0}, root, 0, -1, INT_MIN, INT_MAX), -20000);
}

// The same seed gives the same choices, whether the candidates are searched on the opponent's
// workers or one after another, and the opponent's generator comes back after every choice.
TEST_F(Search, ASeededChoiceReplaysExactlyOnTheWorkersOrOnOneThread) {
    const FieldGrid grid = position({0, 2, 9, 13, 20, 22, 7}, {1, 3, 10, 12, 14, 18, 21});
    auto opponent = [&](int level) {
        // Seeded before the opponent is made, so that every opponent built here starts from the
        // same generator state.
        RandomSeeds::reset(77);
        auto fresh = std::make_unique<FieldRatingAI>();
        fresh->setOwnLevel(level);
        SessionData::Field = 0;
        fresh->Setup(level == 5 ? 2 : 1);
        fresh->setMyPlayerNumber_(1);
        fresh->context = rating::RatingContext::forBoard(0, 9);
        fresh->captureContext();
        return fresh;
    };
    for (int level : {4, 5}) {
        auto pooled = opponent(level);
        // A copy of the generator, to tell at the end whether the choices have drawn from it.
        Random start = pooled->RND;
        // The opponent behind this snapshot is gone after this statement, so the snapshot has to
        // own everything it uses.
        auto alone = opponent(level)->searchSnapshot();
        const int depth = pooled->preset.simulateDepth;
        const int width = pooled->preset.topLevelSearchWidth;
        // The position stays the same for all turns; only the generators move on. A generator not
        // handed back after a choice would show as a difference here or in the comparison at the
        // end.
        for (int turn = 0; turn < 3; ++turn) {
            const auto onWorkers = pooled->GetNextMove(grid, side(1), depth, width);
            const auto onOneThread = alone.GetNextMove(grid, side(1), depth, width);
            ASSERT_TRUE(onWorkers.move && onOneThread.move) << "level " << level;
            EXPECT_EQ(alone.SimulateRatings.size(), 4) << "level " << level;
            EXPECT_NE(onWorkers.move->to, -1);
            EXPECT_EQ(onWorkers.move->from, onOneThread.move->from) << "level " << level << " turn " << turn;
            EXPECT_EQ(onWorkers.move->to, onOneThread.move->to) << "level " << level << " turn " << turn;
            EXPECT_EQ(onWorkers.planEntry, onOneThread.planEntry) << "level " << level << " turn " << turn;
        }
        EXPECT_FALSE(pooled->RND.engine() == start.engine()) << "the choices drew from the generator";
        EXPECT_TRUE(pooled->RND.engine() == alone.RND.engine()) << "each choice went on from the last";
    }
}

} // namespace
} // namespace quarnix::testing
