#pragma once

#include "opponents/rating/WorkerPool.h"
#include "opponents/search/Coach.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quarnix::search {

// An analysis of a whole record in the background, for a window that stays responsive: the work
// runs on a worker thread of its own, and progress and the result come back on the main thread
// through the platform's queue. One analysis at a time; a new start cancels the one running.
class AnalysisTask {
  public:
    using Progress = std::function<void(int done, int total)>;
    using Finished = std::function<void(const std::vector<TurnAnalysis>& turns)>;

    AnalysisTask() = default;
    // Cancels what runs and waits for it: no callback comes after the task is gone.
    ~AnalysisTask();
    AnalysisTask(const AnalysisTask&) = delete;
    AnalysisTask& operator=(const AnalysisTask&) = delete;

    void start(GameRecord record, long long nodesPerPosition, Progress onProgress, Finished onFinished);
    // The running analysis stops after its current position; its result is not delivered.
    void cancel();

  private:
    struct Run;
    std::shared_ptr<Run> run_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::unique_ptr<rating::WorkerPool> pool_;
};

} // namespace quarnix::search
