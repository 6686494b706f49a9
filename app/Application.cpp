#include "Application.h"

#include "RenderChoice.h"
#include "online/Online.h"

#include "screens/Screens.h"

#include <QQmlContext>
#include <QtQml>

namespace quarnix::app {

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
    platform::install(platform_.get());
    playAids_ = std::make_unique<PlayAidSettings>(platform_->dataFolder());
    connect(model_.get(), &platform::qt::ScreenModel::widgetsChanged, playAids_.get(),
            &PlayAidSettings::checkLanguage);
    connect(model_.get(), &platform::qt::ScreenModel::screenChanged, playAids_.get(),
            &PlayAidSettings::checkLanguage);
    rooms_ = std::make_unique<platform::qt::QtRoomTransport>();
    platform::installRoomTransport(rooms_.get());
}

Application::~Application() {
    // The screen goes while the window and the platform still exist; then the window.
    platform_->unloadScreen();
    qml_.reset();
    online::resetRoomClient();
    platform::installRoomTransport(nullptr);
    rooms_.reset();
    platform::install(nullptr);
}

bool Application::start() {
    static const bool registered = [] {
        qmlRegisterType<BoardPicture>("Quarnix", 1, 0, "BoardPicture");
        qmlRegisterType<PiecePicture>("Quarnix", 1, 0, "PiecePicture");
        qmlRegisterUncreatableType<platform::qt::WidgetObject>("Quarnix", 1, 0, "WidgetObject",
                                                               "from the screen");
        qmlRegisterUncreatableType<platform::qt::GameModel>("Quarnix", 1, 0, "GameModel", "from the screen");
        qmlRegisterUncreatableType<platform::qt::SpriteObject>("Quarnix", 1, 0, "SpriteObject",
                                                               "from the screen");
        return true;
    }();
    (void)registered;
    chooseSceneGraphBackend();
    qml_ = std::make_unique<QQmlApplicationEngine>();
    qml_->rootContext()->setContextProperty("screenModel", model_.get());
    qml_->rootContext()->setContextProperty("boards", &boards_);
    qml_->rootContext()->setContextProperty("playAids", playAids_.get());
    qml_->rootContext()->setContextProperty("speech", &speech_);
    qml_->rootContext()->setContextProperty("initialWidth", size_.width());
    qml_->rootContext()->setContextProperty("initialHeight", size_.height());
    qml_->load(QUrl("qrc:/qml/Main.qml"));
    if (qml_->rootObjects().isEmpty()) return false;
    window_ = qobject_cast<QQuickWindow*>(qml_->rootObjects().first());
    if (!window_) return false;
    connect(window_, &QQuickWindow::frameSwapped, this, [this] {
        if (firstMenuFrame_ >= 0 || model_->screenName() != "Menu") return;
        firstMenuFrame_ = msSinceProcessStart();
        emit firstMenuFrame(firstMenuFrame_);
    });
    platform_->loadScreen("Menu");
    return true;
}

} // namespace quarnix::app
