#pragma once

#include "AnalysisModel.h"
#include "BoardArt.h"
#include "HintModel.h"
#include "MoveListModel.h"
#include "PlayAidSettings.h"
#include "ProcessClock.h"
#include "Speech.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtRoomTransport.h"
#include "platform/qt/ScreenModel.h"

#include <QObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSize>
#include <QString>

#include <memory>

namespace quarnix::app {

class AppSingleton;

// The game window with everything under it, set up the same way for main() and for the tests.
class Application final : public QObject {
    Q_OBJECT
  public:
    struct Options {
        QString dataFolder;     // empty: the system's application data folder
        QString systemLanguage; // empty: the system's
        QSize size{405, 720};   // logical pixels of the first window
        bool sound = true;
    };

    explicit Application(Options options, QObject* parent = nullptr);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Loads the window and asks for the menu screen; the screen itself comes with the event loop.
    bool start();

    QQuickWindow* window() const { return window_; }
    platform::qt::QtPlatform& platform() { return *platform_; }
    platform::qt::ScreenModel& model() { return *model_; }
    QQmlApplicationEngine& qml() { return *qml_; }
    PlayAidSettings& playAids() { return *playAids_; }
    HintModel& hint() { return *hint_; }
    AnalysisModel& analysis() { return *analysis_; }
    MoveListModel& moves() { return *moves_; }
    // Milliseconds from process start to the first drawn frame of the menu; negative until then.
    double firstMenuFrameMs() const { return firstMenuFrame_; }

  signals:
    void firstMenuFrame(double ms);

  private:
    void joinAnalysisToMoveList();
    std::unique_ptr<platform::qt::QtPlatform> platform_;
    // The room server connection of online play, on Qt WebSockets.
    std::unique_ptr<platform::qt::QtRoomTransport> rooms_;
    std::unique_ptr<platform::qt::ScreenModel> model_;
    BoardInfo boards_;
    std::unique_ptr<PlayAidSettings> playAids_;
    Speech speech_;
    // The coach: they run searches off the main thread and go before the platform they post to.
    std::unique_ptr<HintModel> hint_;
    std::unique_ptr<AnalysisModel> analysis_;
    std::unique_ptr<MoveListModel> moves_;
    std::unique_ptr<AppSingleton> app_;
    std::unique_ptr<QQmlApplicationEngine> qml_;
    QQuickWindow* window_ = nullptr;
    QSize size_;
    double firstMenuFrame_ = -1;
};

} // namespace quarnix::app
