#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace quarnix::platform {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;
using Millis = std::chrono::milliseconds;
using TimerId = std::uint64_t;

// Time, timed callbacks and the main-thread queue. Every callback runs on the main thread.
class Scheduler {
  public:
    virtual ~Scheduler() = default;

    // The time of day as the game sees it (virtual under the headless platform).
    virtual TimePoint now() const = 0;
    // Runs fn once, delay from now. Returns an id for cancel().
    virtual TimerId after(Millis delay, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;
    // The only call that other threads may make: queues fn for the main thread.
    virtual void postToMain(std::function<void()> fn) = 0;
    // Bracket work running on other threads whose result will be posted to the main thread: a
    // headless run waits for it instead of letting virtual time run past it. Thread-safe.
    virtual void backgroundStarted() {}
    virtual void backgroundFinished() {}

    static constexpr int TicksPerSecond = 50;
};

} // namespace quarnix::platform
