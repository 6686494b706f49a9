/*
 * Exercises a worker pool with indexed work, an exception thrown by one index, and tasks still
 * queued at destruction. Callbacks may run on several threads at once, so each test counts them in
 * atomics. The counts are read only after runEach or waitIdle has returned, or the pool has been
 * destroyed.
 */
#include "opponents/rating/WorkerPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>
#include <vector>

namespace quarnix::rating {
namespace {

TEST(WorkerPool, RunEachCallsEveryIndexOnceFromOutsideOrFromOneOfItsThreads) {
    // A move choice runs on one of the threads and spreads its candidates over the same pool: with
    // every thread busy choosing, each caller must still get through its own indices.
    struct Case {
        const char* what;
        int threads;
        int callers; // 0: the test's own thread calls
        int count;
    };
    const Case cases[] = {
        {"outside, fewer indices than threads", 4, 0, 3},
        {"outside, more indices than threads", 2, 0, 7},
        {"from a thread, the others free", 4, 1, 4},
        {"from every thread at once", 2, 2, 4},
    };
    for (const Case& c : cases) {
        WorkerPool pool(c.threads);
        // One row of counters per caller, and one row when the test's own thread calls. Slots from
        // count up to 7 must stay 0.
        std::vector<std::array<std::atomic<int>, 8>> calls(static_cast<std::size_t>(std::max(c.callers, 1)));
        auto runFor = [&](std::array<std::atomic<int>, 8>& counts) {
            pool.runEach(c.count, [&](int i) { counts[static_cast<std::size_t>(i)].fetch_add(1); });
        };
        if (c.callers == 0)
            runFor(calls[0]);
        else
            for (auto& counts : calls) pool.post([&] { runFor(counts); });
        // Posted callers run on the pool's threads, so their counts are final only after this
        // wait.
        pool.waitIdle();
        for (const auto& counts : calls)
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(counts[static_cast<std::size_t>(i)].load(), i < c.count ? 1 : 0)
                    << c.what << ", index " << i;
    }
}

TEST(WorkerPool, AFailureComesBackAfterEveryIndexHasRun) {
    WorkerPool pool(3);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.runEach(4,
                              [&](int i) {
                                  ran.fetch_add(1);
                                  if (i == 1) throw std::runtime_error("candidate failed");
                              }),
                 std::runtime_error);
    // Index 1 counts itself before it throws, so all four indices show up here.
    EXPECT_EQ(ran.load(), 4);
}

TEST(WorkerPool, WhatIsQueuedStillRunsWhenThePoolGoes) {
    std::atomic<int> ran{0};
    {
        // The inner scope destroys the pool while ran, which the tasks still write to, stays
        // alive.
        WorkerPool pool(1);
        for (int i = 0; i < 20; ++i) pool.post([&] { ran.fetch_add(1); });
    }
    EXPECT_EQ(ran.load(), 20);
}

} // namespace
} // namespace quarnix::rating
