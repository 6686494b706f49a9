// The coach: analysis of a record marks the move that gave a mill away and names the better one,
// the same on every run for a node budget, and runs in the background with its progress.
#include "opponents/search/Coach.h"
#include "opponents/search/AnalysisTask.h"
#include "opponents/search/Evaluation.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <variant>

namespace quarnix::testing {
namespace {

// Seat 1's g1 leaves a7-d7 open; seat 0 closes it on g7 and takes g4.
constexpr const char* recordText = R"([Board "0"]
[Seats "2"]
[Pieces "9"]

1. a7 g4
2. d7 g1
3. g7xg4 d2
4. b6 f4
)";

GameRecord record() {
    auto read = readRecord(recordText);
    if (const auto* error = std::get_if<RecordError>(&read)) ADD_FAILURE() << error->reason;
    return std::get<GameRecord>(read);
}

TEST(Coach, MarksTheMoveThatGaveAMillAwayAndIsTheSameEveryRun) {
    const std::vector<search::TurnAnalysis> turns = search::analyse(record(), 20'000);
    ASSERT_EQ(turns.size(), 8u);
    const search::TurnAnalysis& given = turns[3];
    EXPECT_EQ(given.played, "g1");
    EXPECT_EQ(given.best, "g7");
    EXPECT_GE(given.loss, 50);
    EXPECT_FALSE(given.mark.empty());
    const search::TurnAnalysis& taken = turns[4];
    EXPECT_EQ(taken.played.substr(0, 3), "g7x");
    EXPECT_EQ(taken.loss, 0);
    EXPECT_EQ(taken.mark, "");

    const std::vector<search::TurnAnalysis> again = search::analyse(record(), 20'000);
    ASSERT_EQ(again.size(), turns.size());
    for (std::size_t i = 0; i < turns.size(); ++i) {
        EXPECT_EQ(again[i].best, turns[i].best) << i;
        EXPECT_EQ(again[i].bestScore, turns[i].bestScore) << i;
        EXPECT_EQ(again[i].playedScore, turns[i].playedScore) << i;
    }
}

TEST(Coach, MarksFollowTheLoss) {
    struct Case {
        int best, played;
        const char* mark;
    };
    for (const Case& c : {Case{10, -30, ""}, Case{10, -40, "?!"}, Case{0, -120, "?"}, Case{0, -300, "??"},
                          Case{search::WinScore - 5, 200, "??"}})
        EXPECT_EQ(search::markFor(c.best, c.played), c.mark) << c.best << " " << c.played;
}

TEST(Coach, AHintGivenUpBeforeItsSearchStartsStopsAtOnceWithALegalMove) {
    // The window gives a hint up when the position changes; the worker may not have begun it yet.
    RecordReplay replay(record());
    for (RecordEntry entry : record().entries) ASSERT_EQ(replay.play(entry), nullptr);
    const MillBoard board = replay.board();
    search::Engine engine(1);
    std::atomic<bool> cancelled{true};
    search::SearchLimits limits;
    limits.nodes = 300'000;
    limits.cancelled = &cancelled;
    const search::Hint hint = search::hintFor(engine, board, record().header.options, 0, {}, nullptr, limits);
    ASSERT_TRUE(hint.found);
    EXPECT_LE(hint.nodes, 1);
    search::ActionList legal;
    search::SearchPosition(board, record().header.options, 0).legalActions(legal);
    EXPECT_TRUE(legal.contains(hint.turn.move));
}

TEST(Coach, AnalysesInTheBackgroundWithProgressOnTheMainThread) {
    platform::headless::HeadlessPlatform platform{"/nonexistent-quarnix-coach-tests"};
    platform::install(&platform);
    std::vector<int> progress;
    std::vector<search::TurnAnalysis> result;
    {
        search::AnalysisTask task;
        task.start(
            record(), 2'000, [&](int done, int total) { progress.push_back(done * 100 + total); },
            [&](const std::vector<search::TurnAnalysis>& turns) { result = turns; });
        platform.runDue();
    }
    platform::install(nullptr);
    EXPECT_EQ(progress, (std::vector<int>{108, 208, 308, 408, 508, 608, 708, 808}));
    EXPECT_EQ(result.size(), 8u);
}

} // namespace
} // namespace quarnix::testing
