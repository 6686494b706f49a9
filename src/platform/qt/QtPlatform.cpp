/*
 * Runs the game on Qt's event loop: it owns the current screen, its timers and the tick, and logs
 * exceptions that escape from game code. Timer callbacks, posted calls and ticks all take the same
 * path: the handler runs in guarded(), then performScreenLoad() carries out a requested screen
 * change. So a handler can ask for a new screen without destroying the one it is running in.
 * generation_ goes up with each request and each unload, which makes calls queued earlier go
 * stale.
 */
#include "platform/qt/QtPlatform.h"

#include "platform/qt/ScreenModel.h"
#include "storage/PrivateFile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLocale>
#include <QStandardPaths>
#include <QUrl>

#include <chrono>
#include <exception>
#include <iostream>

namespace quarnix::platform::qt {

namespace {
QString defaultDataFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) folder = QDir::home().filePath(".quarnix");
    return folder;
}

QString systemLanguageName() {
    // The controllers want the English name of the language ("German", "English").
    return QLocale::languageToString(QLocale::system().language());
}

// Stops at one character, so the root folder "/" survives; "/data//" becomes "/data".
QString withoutTrailingSlash(QString folder) {
    while (folder.size() > 1 && folder.endsWith('/')) folder.chop(1);
    return folder;
}
} // namespace

QString QtPlatform::dataFolderFor(const QString& given) {
    return withoutTrailingSlash(given.isEmpty() ? defaultDataFolder() : given);
}

// dataFolder_ has to be initialized first, since the log, the sounds and the analytics take their
// paths from it. That order is set by the declarations in the class.
QtPlatform::QtPlatform(Options options, QObject* parent)
    : QObject(parent), dataFolder_(dataFolderFor(options.dataFolder).toStdString()),
      systemLanguage_(
          (options.systemLanguage.isEmpty() ? systemLanguageName() : options.systemLanguage).toStdString()),
      log_(std::filesystem::path(dataFolder_) / "error.log", errorLogMaxSize),
      audio_(QDir(QString::fromStdString(dataFolder_)).filePath("sounds"), options.sound),
      analytics_(dataFolder_) {
    // Reported on stderr alone, as error.log would lie in the very folder that failed.
    if (auto failure = makePrivateFolder(dataFolder_)) std::cerr << "quarnix: " << *failure << '\n';
    tick_.setTimerType(Qt::PreciseTimer);
    tick_.setInterval(1000 / Scheduler::TicksPerSecond);
    connect(&tick_, &QTimer::timeout, this, &QtPlatform::tick);
}

QtPlatform::~QtPlatform() {
    unloadScreen();
}

// The model is detached before the screen is destroyed, because it was attached to a plain pointer
// to that screen.
void QtPlatform::unloadScreen() {
    tick_.stop();
    ++generation_;
    // Direct deletion works even when a timer callback led here: after() has already taken the
    // running timer out of the map.
    for (auto& [id, timer] : timers_) delete timer;
    timers_.clear();
    if (model_) model_->detach();
    current_.reset();
}

// `where` only labels the log line. The rest of fn is skipped after an exception, but the caller
// carries on.
void QtPlatform::guarded(const char* where, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& failure) {
        error(std::string(where) + ": " + failure.what());
    } catch (...) {
        error(std::string(where) + ": unknown failure");
    }
}

TimerId QtPlatform::after(Millis delay, std::function<void()> fn) {
    const TimerId id = nextId_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, fn = std::move(fn)] {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        // Removed before fn runs, so cancelling its own id inside fn does nothing. deleteLater()
        // is needed because the timer is still emitting its signal.
        it->second->deleteLater();
        timers_.erase(it);
        guarded("Timer", fn);
        performScreenLoad();
        wake();
    });
    timers_[id] = timer;
    // A negative delay counts as zero and still fires from the event loop, not inside after().
    timer->start(static_cast<int>(std::max<Millis::rep>(0, delay.count())));
    return id;
}

// An id that is unknown, already fired or cancelled is ignored. The timer is stopped first, as
// deleteLater() leaves it alive for a while.
void QtPlatform::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
}

void QtPlatform::postToMain(std::function<void()> fn) {
    // Queued into the event loop of the thread this object lives on, from any thread.
    const unsigned posted = generation_.load();
    QMetaObject::invokeMethod(
        this,
        [this, posted, fn = std::move(fn)] {
            // A call posted at generation 3 is dropped once loadScreen() has made it 4. One posted
            // between that request and the swap carries 4 and is dropped as well, because
            // unloadScreen() makes it 5.
            if (posted != generation_.load()) return;
            guarded("Main-thread call", fn);
            performScreenLoad();
            wake();
        },
        Qt::QueuedConnection);
}

void QtPlatform::loadScreen(std::string_view name) {
    pendingScreen_ = std::string(name);
    // What the old screen queued before asking is dropped with it, as its timers are.
    ++generation_;
    // One queued call is enough. A second request before the swap only replaces the name, so the
    // last one wins.
    if (screenPending_) return;
    screenPending_ = true;
    // Also when asked outside any handler (main() loading the first screen).
    QMetaObject::invokeMethod(
        this, [this] { performScreenLoad(); }, Qt::QueuedConnection);
}

// Does nothing unless a load was requested, so each handler can call it at its end. It loops
// because start() may ask for yet another screen.
void QtPlatform::performScreenLoad() {
    while (screenPending_) {
        // Cleared before the new screen starts, so that a request made in start() sets it again
        // and is seen by the loop.
        screenPending_ = false;
        // The old screen goes first, with everything it had queued or timed.
        unloadScreen();
        if (factory_) current_ = factory_(pendingScreen_);
        // The old screen is gone by now, so after a failed load there is no current screen and the
        // tick stays stopped.
        if (!current_) {
            error("No screen named " + pendingScreen_);
            continue;
        }
        if (model_) model_->attach(current_.get());
        tick_.start();
        guarded("Screen start", [this] { current_->start(); });
        if (model_) model_->started();
        // Skipped for a screen that asked for another one while starting; only the one that stays
        // is announced.
        if (!screenPending_) emit screenLoaded(QString::fromStdString(current_->name()));
    }
}

void QtPlatform::tick() {
    if (!current_) return;
    guarded("Tick", [this] {
        // If update() throws, fixedUpdate() is left out for this tick.
        current_->update();
        current_->fixedUpdate();
    });
    performScreenLoad();
    // Checked again because the load may have replaced the screen or left none. wake() restarts
    // the ticks after a timer or a posted call.
    if (current_ && !current_->wantsTicks()) tick_.stop();
}

void QtPlatform::wake() {
    if (current_ && !tick_.isActive()) tick_.start();
}

void QtPlatform::error(std::string_view line) {
    std::cerr << "quarnix: " << line << '\n';
    log_.append(line);
}

void QtPlatform::openUrl(std::string_view url) {
    const QUrl target(QString::fromUtf8(url.data(), static_cast<qsizetype>(url.size())));
    // Only web pages leave the game: a damaged setting must not open a local file or program.
    if (target.scheme() != "https" && target.scheme() != "http") {
        error("Refused to open " + std::string(url));
        return;
    }
    if (!QDesktopServices::openUrl(target)) error("Could not open " + std::string(url));
}

void QtPlatform::quit() {
    // Queued, so the handler that asked to quit finishes before the event loop ends.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

} // namespace quarnix::platform::qt
