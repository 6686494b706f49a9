#pragma once

#include "platform/BoundedLogFile.h"
#include "platform/FileAnalytics.h"
#include "platform/Platform.h"
#include "platform/Screen.h"
#include "platform/qt/QtAudio.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace quarnix::platform::qt {

class ScreenModel;

// The engine of the real game: Qt's event loop is the main thread, QTimer drives the timed callbacks
// and the fixed tick, and screens are swapped between two events, never inside a handler.
class QtPlatform final : public QObject, public Platform, Scheduler, ScreenLoader, ErrorLog, Device {
    Q_OBJECT
  public:
    // Ticks again after the screen said it had no work: something may have given it some.
    void wake();

    using ScreenFactory = std::function<std::unique_ptr<Screen>(std::string_view name)>;

    struct Options {
        QString dataFolder;     // empty: the system's application data folder
        QString systemLanguage; // empty: from the system locale
        bool sound = true;      // false: no sound device is even looked for
    };

    // error.log keeps the newest lines up to this size.
    static constexpr std::size_t errorLogMaxSize = 64 * 1024;

    explicit QtPlatform(Options options, QObject* parent = nullptr);
    // The data folder the options name: the given one, else the system's application data folder.
    static QString dataFolderFor(const QString& given);
    ~QtPlatform() override;

    Scheduler& scheduler() override { return *this; }
    ScreenLoader& screens() override { return *this; }
    Audio& audio() override { return audio_; }
    Analytics& analytics() override { return analytics_; }
    ErrorLog& errorLog() override { return *this; }
    Device& device() override { return *this; }

    void setScreenFactory(ScreenFactory factory) { factory_ = std::move(factory); }
    // The QML side of the current screen; the platform tells it about every screen change.
    void setModel(ScreenModel* model) { model_ = model; }
    // Tears the current screen down (the end of the run), while the event loop still exists.
    void unloadScreen();

    // Scheduler
    TimePoint now() const override { return Clock::now(); }
    TimerId after(Millis delay, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    void postToMain(std::function<void()> fn) override;

    // ScreenLoader
    void loadScreen(std::string_view name) override;
    Screen* currentScreen() override { return current_.get(); }

    // ErrorLog, Device
    void error(std::string_view line) override;
    std::string dataFolder() const override { return dataFolder_; }
    std::string systemLanguage() const override { return systemLanguage_; }
    void openUrl(std::string_view url) override;
    void quit() override;

    QtAudio& sounds() { return audio_; }
    FileAnalytics& fileAnalytics() { return analytics_; }
    int pendingTimers() const { return static_cast<int>(timers_.size()); }

  signals:
    // After a new screen was built and started.
    void screenLoaded(const QString& name);

  private:
    void performScreenLoad();
    void tick();
    // Runs game code from the event loop: an exception that escapes it is logged, never fatal.
    void guarded(const char* where, const std::function<void()>& fn);

    std::string dataFolder_;
    std::string systemLanguage_;
    BoundedLogFile log_;
    QtAudio audio_;
    FileAnalytics analytics_;

    TimerId nextId_ = 1;
    std::map<TimerId, QTimer*> timers_;
    QTimer tick_;
    // A screen load drops the previous screen's queued calls, as it drops its timers.
    std::atomic<unsigned> generation_{0};

    ScreenFactory factory_;
    std::unique_ptr<Screen> current_;
    ScreenModel* model_ = nullptr;
    std::string pendingScreen_;
    bool screenPending_ = false;
};

} // namespace quarnix::platform::qt
