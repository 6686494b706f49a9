#pragma once

#include "platform/Platform.h"
#include "platform/Screen.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quarnix::platform::headless {

// The engine for tests and tools: time moves only when advance() is called, and what the game would
// play, send or log is recorded for reading.
class HeadlessPlatform final : public Platform, Scheduler, ScreenLoader, Audio, Analytics, ErrorLog, Device {
  public:
    using ScreenFactory = std::function<std::unique_ptr<Screen>(std::string_view name)>;

    struct PlayedSound {
        std::string sound;
        float volume;
    };

    explicit HeadlessPlatform(std::string dataFolder = ".", std::string systemLanguage = "English");
    ~HeadlessPlatform() override;

    Scheduler& scheduler() override { return *this; }
    ScreenLoader& screens() override { return *this; }
    Audio& audio() override { return *this; }
    Analytics& analytics() override { return *this; }
    ErrorLog& errorLog() override { return *this; }
    Device& device() override { return *this; }

    // Moves the virtual clock forward by `span`, running every timer, queued call, fixed tick and
    // screen load that falls due on the way, in time order. Background work that was started (see
    // Scheduler::backgroundStarted) is waited for at the instant it started, so its result lands
    // before time moves on.
    void advance(Millis span);
    // Runs what is due now without moving the clock.
    void runDue() { advance(Millis{0}); }

    void setScreenFactory(ScreenFactory factory) { factory_ = std::move(factory); }
    void setSystemLanguage(std::string language) { systemLanguage_ = std::move(language); }
    void setDataFolder(std::string folder) { dataFolder_ = std::move(folder); }
    // Destroys the current screen (the end of a tool's run).
    void unloadScreen();

    // Scheduler
    TimePoint now() const override { return now_; }
    TimerId after(Millis delay, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    void postToMain(std::function<void()> fn) override;
    void backgroundStarted() override;
    void backgroundFinished() override;

    // ScreenLoader
    void loadScreen(std::string_view name) override;
    Screen* currentScreen() override { return current_.get(); }

    // Audio, Analytics, ErrorLog, Device
    void playOneShot(std::string_view sound, float volume) override;
    void setEnabled(bool collect) override { analyticsOn_ = collect; }
    void sendEvent(std::string_view name) override;
    void error(std::string_view line) override;
    std::string dataFolder() const override { return dataFolder_; }
    std::string systemLanguage() const override { return systemLanguage_; }
    void openUrl(std::string_view url) override { openedUrls.emplace_back(url); }
    void quit() override { quitRequested = true; }

    bool analyticsEnabled() const { return analyticsOn_; }

    std::vector<PlayedSound> sounds;
    std::vector<std::string> analyticsEvents;
    std::vector<std::string> errorLines;
    std::vector<std::string> openedUrls;
    bool quitRequested = false;
    // Milliseconds of virtual time since the platform was made.
    long long elapsedMs() const;

  private:
    struct Timer {
        TimePoint due;
        TimerId id;
        std::function<void()> fn;
    };
    void runMainQueue();
    void performScreenLoad();
    bool runNextTimerUpTo(TimePoint limit);
    void waitForBackground();

    TimePoint start_;
    TimePoint now_;
    TimerId nextId_ = 1;
    std::map<std::pair<TimePoint, TimerId>, std::function<void()>> timers_;
    TimePoint nextTick_;

    std::mutex queueMutex_;
    std::condition_variable queueChanged_;
    std::deque<std::function<void()>> mainQueue_;
    int backgroundRunning_ = 0;

    ScreenFactory factory_;
    std::unique_ptr<Screen> current_;
    std::string pendingScreen_;
    bool screenPending_ = false;

    std::string dataFolder_;
    std::string systemLanguage_;
    bool analyticsOn_ = true;
};

} // namespace quarnix::platform::headless
