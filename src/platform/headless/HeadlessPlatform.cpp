/*
 * Runs timers, fixed ticks, posted calls and screen loads on a virtual clock, on the thread that
 * calls advance(). That method repeatedly picks the earliest timer or tick up to its limit, sets
 * the clock to it and runs it, then performs a requested load and drains the main queue before the
 * next. Other threads share only the queue and the count of running background work, both under
 * queueMutex_.
 */
#include "platform/headless/HeadlessPlatform.h"

#include <chrono>

namespace quarnix::platform::headless {

namespace {
constexpr auto tickPeriod =
    std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(1000)) / Scheduler::TicksPerSecond;
}

// Starting a day past the clock's epoch keeps default time points, such as a sprite's initial
// glideEnd_, in the past.
HeadlessPlatform::HeadlessPlatform(std::string dataFolder, std::string systemLanguage)
    : start_(Clock::time_point{} + std::chrono::hours(24)), now_(start_), nextTick_(start_ + tickPeriod),
      dataFolder_(std::move(dataFolder)), systemLanguage_(std::move(systemLanguage)) {}

HeadlessPlatform::~HeadlessPlatform() {
    unloadScreen();
}

void HeadlessPlatform::unloadScreen() {
    waitForBackground();
    current_.reset();
    std::lock_guard lock(queueMutex_);
    mainQueue_.clear();
}

long long HeadlessPlatform::elapsedMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_).count();
}

TimerId HeadlessPlatform::after(Millis delay, std::function<void()> fn) {
    const TimerId id = nextId_++;
    timers_.emplace(std::pair{now_ + std::max(delay, Millis{0}), id}, std::move(fn));
    return id;
}

void HeadlessPlatform::cancel(TimerId id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it)
        if (it->first.second == id) {
            timers_.erase(it);
            return;
        }
}

void HeadlessPlatform::postToMain(std::function<void()> fn) {
    {
        std::lock_guard lock(queueMutex_);
        mainQueue_.push_back(std::move(fn));
    }
    queueChanged_.notify_all();
}

void HeadlessPlatform::backgroundStarted() {
    std::lock_guard lock(queueMutex_);
    ++backgroundRunning_;
}

// Call it after posting the result: were the count to reach zero first, runMainQueue() could see
// an empty queue and let time move on.
void HeadlessPlatform::backgroundFinished() {
    {
        std::lock_guard lock(queueMutex_);
        --backgroundRunning_;
    }
    queueChanged_.notify_all();
}

void HeadlessPlatform::waitForBackground() {
    std::unique_lock lock(queueMutex_);
    queueChanged_.wait(lock, [this] { return backgroundRunning_ <= 0; });
}

void HeadlessPlatform::runMainQueue() {
    // Background work finishes by posting its result; wait for it here so that virtual time never
    // runs past a computer that is still thinking.
    for (;;) {
        std::function<void()> fn;
        {
            std::unique_lock lock(queueMutex_);
            queueChanged_.wait(lock, [this] { return !mainQueue_.empty() || backgroundRunning_ <= 0; });
            if (mainQueue_.empty()) return;
            fn = std::move(mainQueue_.front());
            mainQueue_.pop_front();
        }
        fn();
        // Loading between calls drops the calls still queued for the old screen.
        performScreenLoad();
    }
}

// Only notes the request, so a screen can ask for another from its own methods without being
// destroyed under them; the last name asked for wins.
void HeadlessPlatform::loadScreen(std::string_view name) {
    pendingScreen_ = std::string(name);
    screenPending_ = true;
}

void HeadlessPlatform::performScreenLoad() {
    while (screenPending_) {
        screenPending_ = false;
        // The old screen goes first, as the engine tears a scene down before it builds the next.
        waitForBackground();
        current_.reset();
        {
            std::lock_guard lock(queueMutex_);
            mainQueue_.clear();
        }
        // Ids keep counting up, so an id held from before the load cannot cancel a newer timer.
        timers_.clear();
        if (factory_) current_ = factory_(pendingScreen_);
        if (current_) current_->start();
    }
}

bool HeadlessPlatform::runNextTimerUpTo(TimePoint limit) {
    auto it = timers_.begin();
    const bool timerDue = it != timers_.end() && it->first.first <= limit;
    const bool tickDue = nextTick_ <= limit;
    if (!timerDue && !tickDue) return false;
    // On a tie the timer goes first: with both due at 20 ms, the tick waits for the next call.
    if (tickDue && (!timerDue || nextTick_ < it->first.first)) {
        now_ = nextTick_;
        nextTick_ += tickPeriod;
        if (current_) {
            current_->update();
            current_->fixedUpdate();
        }
        return true;
    }
    now_ = std::max(now_, it->first.first);
    auto fn = std::move(it->second);
    // Erased before it runs, so fn may add timers or cancel its own id without disturbing an
    // iterator in use.
    timers_.erase(it);
    fn();
    return true;
}

void HeadlessPlatform::advance(Millis span) {
    const TimePoint limit = now_ + span;
    performScreenLoad();
    runMainQueue();
    while (runNextTimerUpTo(limit)) {
        performScreenLoad();
        runMainQueue();
    }
    now_ = limit;
}

void HeadlessPlatform::playOneShot(std::string_view sound, float volume) {
    sounds.push_back({std::string(sound), volume});
}

void HeadlessPlatform::sendEvent(std::string_view name) {
    if (analyticsOn_) analyticsEvents.emplace_back(name);
}

void HeadlessPlatform::error(std::string_view line) {
    errorLines.emplace_back(line);
}

} // namespace quarnix::platform::headless
