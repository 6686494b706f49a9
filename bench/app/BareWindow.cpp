// quarnix-bare-window: the yardstick for the game's start-up. A Qt Quick window with one text,
// timed from process start to its first frame by the same clock as the game's --startup-time.
#include "ProcessClock.h"
#include "RenderChoice.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    // Drawn the way the game would draw on this machine, so that the two differ only by the game.
    quarnix::app::chooseSceneGraphBackend();
    QQmlApplicationEngine engine;
    engine.loadData(
        "import QtQuick\n"
        "Window { visible: true; width: 405; height: 720; color: \"#1f2b33\"\n"
        "    Text { anchors.centerIn: parent; text: \"Quarnix\"; color: \"white\"; font.pixelSize: 28 } }\n");
    if (engine.rootObjects().isEmpty()) return 1;
    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;
    // The first frame only: a second one may be swapped before the loop has ended.
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [reported = false]() mutable {
        if (reported) return;
        reported = true;
        std::printf("first-frame-ms %.1f\n", quarnix::app::msSinceProcessStart());
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    // A window that never draws must not hold the measurement up.
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(1); });
    return QGuiApplication::exec();
}
