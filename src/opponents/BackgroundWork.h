#pragma once

#include "opponents/rating/WorkerPool.h"

#include <functional>

namespace quarnix {

// Runs `work` on one of the pool's threads and the continuation it returns on the main thread, with
// the platform told that background work is in flight (a headless run waits for it). `work` catches
// its own failures; the continuation decides whether its owner is still there.
void runInBackground(rating::WorkerPool& pool, std::function<std::function<void()>()> work);

} // namespace quarnix
