/*
 * Builds the parts under the game window, takes them down in a fixed order and measures time since
 * the process began. The constructor creates and installs the platform and the room transport and
 * joins the platform to the screen model. start() registers the QML types, loads the window and
 * asks for the menu, or returns false if no window came up. The first frame swapped while the menu
 * is on screen is timed and announced once.
 */
#include "Application.h"

#include "online/Online.h"

#include "screens/Screens.h"

#include <QGuiApplication>
#include <QIcon>
#include <QQmlContext>
#include <QQuickStyle>
#include <QtQml>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace quarnix::app {

// With an uptime of 5000.50 s, a start at tick 500000 and 100 ticks a second, the result is 500
// ms. If /proc gives no usable figures, time counts from the first call of this function, which
// then returns about 0.
double msSinceProcessStart() {
    static const auto firstCall = std::chrono::steady_clock::now();
    // Linux: field 22 of /proc/self/stat is the start in clock ticks since boot, and /proc/uptime
    // is the time since boot on the same clock.
    std::ifstream stat("/proc/self/stat");
    std::ifstream uptime("/proc/uptime");
    std::string line;
    double up = 0;
    if (std::getline(stat, line) && (uptime >> up)) {
        // The process name stands in parentheses and may itself contain spaces or a closing one,
        // so fields are counted from the last.
        const auto close = line.rfind(')');
        if (close != std::string::npos) {
            std::istringstream fields(line.substr(close + 2));
            std::string field;
            // Fields after the name start at field 3; the start time is field 22.
            for (int k = 3; k < 22 && (fields >> field); ++k) {
            }
            unsigned long long startTicks = 0;
            if (fields >> startTicks) {
                // sysconf() returns -1 on failure, which the check below keeps out of the
                // division.
                const double hz = static_cast<double>(sysconf(_SC_CLK_TCK));
                if (hz > 0) return (up - static_cast<double>(startTicks) / hz) * 1000.0;
            }
        }
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - firstCall).count();
}

Application::Application(Options options, QObject* parent) : QObject(parent), size_(options.size) {
    platform::qt::QtPlatform::Options engine;
    engine.dataFolder = options.dataFolder;
    engine.systemLanguage = options.systemLanguage;
    engine.sound = options.sound;
    platform_ = std::make_unique<platform::qt::QtPlatform>(engine);
    model_ = std::make_unique<platform::qt::ScreenModel>([] { return platform::Clock::now(); });
    model_->onHandlerFailure = [this](const std::string& what) { platform_->error(what); };
    platform_->setModel(model_.get());
    platform_->setScreenFactory(createScreen);
    // The installed pointers do not own anything; the destructor has to withdraw them before the
    // members are destroyed.
    platform::install(platform_.get());
    rooms_ = std::make_unique<platform::qt::QtRoomTransport>();
    platform::installRoomTransport(rooms_.get());
}

Application::~Application() {
    // The screen goes while the window and the platform still exist; then the window.
    platform_->unloadScreen();
    // The QML engine holds bare pointers to model_ and boards_ as context properties, so it has to
    // go before them.
    qml_.reset();
    online::resetRoomClient();
    platform::installRoomTransport(nullptr);
    rooms_.reset();
    platform::install(nullptr);
}

bool Application::start() {
    // A static initialiser runs once per process, so a second Application does not register the
    // types again.
    static const bool registered = [] {
        qmlRegisterType<BoardPicture>("Quarnix", 1, 0, "BoardPicture");
        qmlRegisterType<PiecePicture>("Quarnix", 1, 0, "PiecePicture");
        qmlRegisterUncreatableType<platform::qt::WidgetObject>("Quarnix", 1, 0, "WidgetObject",
                                                               "from the screen");
        qmlRegisterUncreatableType<platform::qt::SpriteObject>("Quarnix", 1, 0, "SpriteObject",
                                                               "from the screen");
        // The controls' style reads the screens' colours from here.
        qmlRegisterSingletonType(QUrl("qrc:/qml/Theme.qml"), "Quarnix", 1, 0, "Theme");
        QQuickStyle::setStyle("QuarnixStyle");
        return true;
    }();
    (void)registered;
    // The window's icon is the desktop entry's.
    QGuiApplication::setWindowIcon(QIcon(":/desktop/quarnix.svg"));
    qml_ = std::make_unique<QQmlApplicationEngine>();
    // Where the controls' style module lies.
    qml_->addImportPath("qrc:/");
    // Context properties are set before load(), so that the bindings find them when they are first
    // evaluated.
    qml_->rootContext()->setContextProperty("screenModel", model_.get());
    qml_->rootContext()->setContextProperty("boards", &boards_);
    qml_->rootContext()->setContextProperty("initialWidth", size_.width());
    qml_->rootContext()->setContextProperty("initialHeight", size_.height());
    qml_->load(QUrl("qrc:/qml/Main.qml"));
    if (qml_->rootObjects().isEmpty()) return false;
    window_ = qobject_cast<QQuickWindow*>(qml_->rootObjects().first());
    if (!window_) return false;
    // With `this` as context the slot runs in this object's thread, even when the render thread
    // emits the signal. It is connected before the menu is asked for, so the first frame cannot be
    // missed.
    connect(window_, &QQuickWindow::frameSwapped, this, [this] {
        if (firstMenuFrame_ >= 0 || model_->screenName() != "Menu") return;
        firstMenuFrame_ = msSinceProcessStart();
        emit firstMenuFrame(firstMenuFrame_);
    });
    platform_->loadScreen("Menu");
    return true;
}

} // namespace quarnix::app
