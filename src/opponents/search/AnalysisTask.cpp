/*
 * Runs analyse() on a pool with one thread and hands progress and the result to the main thread.
 * Each start() gets its own Run flag, which the worker reads after each analysed turn and the
 * callbacks read again just before they land. A std::exception from the analysis goes to the error
 * log, and onFinished is then not called.
 */
#include "opponents/search/AnalysisTask.h"

#include "opponents/BackgroundWork.h"
#include "platform/Platform.h"

#include <exception>
#include <string>

namespace quarnix::search {

struct AnalysisTask::Run {
    std::atomic<bool> cancelled{false};
};

AnalysisTask::~AnalysisTask() {
    // Cancelling first lets the worker stop at its next progress report, so the join does not wait
    // for the whole record.
    cancel();
    pool_.reset(); // joins the worker after its last task
}

void AnalysisTask::cancel() {
    if (run_) run_->cancelled.store(true);
    // This gives up only the task's own handle; the worker's lambda shares the Run and still reads
    // the flag through it.
    run_.reset();
}

void AnalysisTask::start(GameRecord record, long long nodesPerPosition, Progress onProgress,
                         Finished onFinished) {
    cancel();
    if (!pool_) pool_ = std::make_unique<rating::WorkerPool>(1);
    auto run = std::make_shared<Run>();
    run_ = run;
    platform::Scheduler& scheduler = platform::engine().scheduler();
    auto alive = std::weak_ptr<int>(alive_);
    // Callbacks land only while this run is still the task's own and the task still exists.
    auto current = [run, alive] { return !alive.expired() && !run->cancelled.load(); };
    runInBackground(*pool_, [record = std::move(record), nodesPerPosition, onProgress = std::move(onProgress),
                             onFinished = std::move(onFinished), &scheduler, run, current] {
        auto report = [&](int done, int total) {
            if (onProgress)
                scheduler.postToMain([onProgress, current, done, total] {
                    if (current()) onProgress(done, total);
                });
            return !run->cancelled.load();
        };
        try {
            auto turns = analyse(record, nodesPerPosition, report);
            return std::function<void()>([onFinished, current, turns = std::move(turns)] {
                if (current() && onFinished) onFinished(turns);
            });
        } catch (const std::exception& failure) {
            return std::function<void()>([what = std::string(failure.what())] {
                platform::engine().errorLog().error("analysis: " + what);
            });
        }
    });
}

} // namespace quarnix::search
