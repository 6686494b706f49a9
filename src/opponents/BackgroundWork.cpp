/*
 * Runs work on the pool and passes its continuation to the main thread, with the scheduler told of
 * start and finish.
 */
#include "opponents/BackgroundWork.h"

#include "platform/Platform.h"

namespace quarnix {

void runInBackground(rating::WorkerPool& pool, std::function<std::function<void()>()> work) {
    platform::Scheduler& scheduler = platform::engine().scheduler();
    // Announced before posting, so a quick worker cannot report its finish first.
    scheduler.backgroundStarted();
    try {
        pool.post([work = std::move(work), &scheduler] {
            scheduler.postToMain(work());
            scheduler.backgroundFinished();
        });
    } catch (...) {
        scheduler.backgroundFinished();
        throw;
    }
}

} // namespace quarnix
