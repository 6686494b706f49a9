#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quarnix::rating {

// Threads kept for the life of their owner, so that a move choice does not start and join a thread
// per candidate every turn. Infrastructure beside the search: it alone locks.
class WorkerPool {
  public:
    explicit WorkerPool(int threads);
    // Runs whatever is still queued, then joins the threads.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(threads_.size()); }

    // Queues task for one of the threads. A task catches its own failures: one that escapes ends
    // the process, as it would on a thread of its own.
    void post(std::function<void()> task);
    // Calls body(i) once for every i in [0, count), spread over the threads and the calling thread,
    // and returns when every call has returned; the first failure is then rethrown. The calling
    // thread takes on any index no thread has taken yet, so a caller that is itself one of the
    // threads cannot wait for a thread that never comes.
    void runEach(int count, const std::function<void(int)>& body);
    // Returns once nothing is queued or running.
    void waitIdle();

  private:
    void work();
    void stopAndJoin();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> queue_;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

} // namespace quarnix::rating
