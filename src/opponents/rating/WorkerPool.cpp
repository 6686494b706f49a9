/*
 * Feeds one queue of tasks to a fixed set of threads, with mutex_ guarding the queue, the running
 * count and the stop flag. work() takes tasks until it is told to stop and finds the queue empty.
 * runEach() builds on post(): the posted tasks and the calling thread draw indices from one shared
 * Batch.
 */
#include "opponents/rating/WorkerPool.h"

#include <atomic>
#include <exception>
#include <memory>

namespace quarnix::rating {

WorkerPool::WorkerPool(int threads) {
    threads_.reserve(static_cast<std::size_t>(threads));
    try {
        for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
    } catch (...) {
        // The threads already running must be joined before the pool goes.
        stopAndJoin();
        throw;
    }
}

WorkerPool::~WorkerPool() {
    stopAndJoin();
}

void WorkerPool::stopAndJoin() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock, or a thread that has just tested the wait condition could fall
        // asleep after the notify and never wake.
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void WorkerPool::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void WorkerPool::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;
        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        // Counted under the same lock as the pop, so waitIdle never sees an empty queue while a
        // taken task has yet to run.
        ++running_;
        lock.unlock();
        task();
        // Destroys what the task captured while mutex_ is still free.
        task = nullptr;
        lock.lock();
        if (--running_ == 0 && queue_.empty()) idle_.notify_all();
    }
}

void WorkerPool::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0 && queue_.empty(); });
}

namespace {

// The indices of one runEach call. Whoever runs first takes the next index; a thread that comes
// after the last index was taken finds nothing left and never touches the body, which may be gone.
struct Batch {
    Batch(int indices, const std::function<void(int)>& call) : count(indices), body(&call) {}

    void work() {
        for (int i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            std::exception_ptr thrown;
            try {
                (*body)(i);
            } catch (...) {
                thrown = std::current_exception();
            }
            std::lock_guard lock(mutex);
            if (thrown && !failure) failure = thrown;
            if (++finished == count) done.notify_all();
        }
    }

    const int count;
    const std::function<void(int)>* body;
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable done;
    int finished = 0;
    std::exception_ptr failure;
};

} // namespace

void WorkerPool::runEach(int count, const std::function<void(int)>& body) {
    if (count <= 0) return;
    // Shared, because a posted task may start only after this call has returned.
    auto batch = std::make_shared<Batch>(count, body);
    // The caller takes a share itself: five indices on three threads post three tasks, two indices
    // post one.
    for (int i = 1; i < count && i <= threads(); ++i) post([batch] { batch->work(); });
    batch->work();
    std::unique_lock lock(batch->mutex);
    batch->done.wait(lock, [&] { return batch->finished == count; });
    if (batch->failure) std::rethrow_exception(batch->failure);
}

} // namespace quarnix::rating
