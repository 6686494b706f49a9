// quarnix: the game window.
#include "Application.h"
#include "LocalRoomServer.h"
#include "online/Online.h"
#include "platform/qt/QtPlatform.h"
#include "storage/DataFolderLock.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTimer>

#include <QSocketNotifier>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

using quarnix::app::Application;

namespace {
// SIGTERM and SIGINT end the event loop as closing the window does. The handler only writes to a
// pipe that the loop reads, and sets an alarm: a main thread too busy to read it within a few
// seconds is ended by the alarm's default action instead (the room server it started goes with it,
// by its parent-death signal, and every save is already on the disk).
constexpr unsigned busyLoopGraceSeconds = 5;
int quitPipe[2] = {-1, -1};
void quitOnSignals(QCoreApplication& app) {
    std::signal(SIGALRM, SIG_DFL);
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(0); });
    auto handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(quitPipe[1], &byte, 1);
        ::alarm(busyLoopGraceSeconds);
    };
    std::signal(SIGTERM, handler);
    std::signal(SIGINT, handler);
}
} // namespace

int main(int argc, char** argv) {
    // Without any display to show a window on, the game still runs, drawing off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps sockets and locks in a private runtime folder. A start outside a desktop session
    // (a console, ssh) has none; give this run its own rather than let Qt warn and pick one in /tmp.
    std::optional<QTemporaryDir> runtimeFolder;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeFolder.emplace().isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("quarnix");
    QGuiApplication::setOrganizationName("quarnix");
    QGuiApplication::setApplicationDisplayName("Quarnix");
    QGuiApplication::setDesktopFileName("quarnix");
    quitOnSignals(app);

    QCommandLineParser args;
    args.setApplicationDescription("Quarnix, a mill game for two or three.");
    args.addHelpOption();
    const QCommandLineOption data("data", "Keep settings and the saved game in <folder>.", "folder");
    const QCommandLineOption language("lang", "Play as if the system language were de or en.", "language");
    const QCommandLineOption size("size", "First window size in logical pixels, e.g. 405x720.", "WxH");
    const QCommandLineOption screenshot("screenshot", "Draw the menu once, save it as <png> and quit.",
                                        "png");
    const QCommandLineOption startup("startup-time",
                                     "Print the first menu frame's time after start and quit.");
    const QCommandLineOption silent("no-sound", "Play no sounds.");
    const QCommandLineOption server(
        "server",
        "Play online on the room server at <url>, or any of several given as \"<url> <url>\" "
        "(else QUARNIX_ROOMS_URL; without either, a server of this machine, started when none "
        "answers).",
        "url");
    args.addOptions({data, language, size, screenshot, startup, silent, server});
    args.process(app);

    Application::Options options;
    // One window or driver on a data folder at a time: a second one would save over the first one's
    // settings and game. It says so and does not start; the player closes the other one or gives
    // this one a folder of its own. Only the holder removes what killed saves left behind.
    const QString folder = quarnix::platform::qt::QtPlatform::dataFolderFor(args.value(data));
    std::string warning;
    const auto folderLock = quarnix::takeDataFolder(folder.toStdString(), warning);
    if (folderLock->inUse()) {
        std::fprintf(stderr,
                     "quarnix: %s; close that one first, or start this one with --data OTHER-FOLDER\n",
                     warning.c_str());
        return 3;
    }
    if (!warning.empty()) std::fprintf(stderr, "quarnix: %s\n", warning.c_str());
    options.dataFolder = folder;
    if (args.isSet(language)) {
        const QString code = args.value(language);
        if (code != "de" && code != "en") {
            std::fprintf(stderr, "quarnix: --lang is de or en\n");
            return 2;
        }
        options.systemLanguage = code == "de" ? "German" : "English";
    }
    if (args.isSet(size)) {
        const QStringList parts = args.value(size).split('x');
        bool okW = false, okH = false;
        const int w = parts.size() == 2 ? parts[0].toInt(&okW) : 0;
        const int h = parts.size() == 2 ? parts[1].toInt(&okH) : 0;
        if (!okW || !okH || w < 200 || h < 200 || w > 8000 || h > 8000) {
            std::fprintf(stderr, "quarnix: --size is WIDTHxHEIGHT, each 200 to 8000\n");
            return 2;
        }
        options.size = {w, h};
    }
    options.sound = !args.isSet(silent);
    if (args.isSet(server)) quarnix::online::setServerUrl(args.value(server).toStdString());
    const bool serverConfigured = args.isSet(server) || !qEnvironmentVariableIsEmpty("QUARNIX_ROOMS_URL");
    quarnix::app::LocalRoomServer localServer;

    Application game(options);
    if (!game.start()) {
        std::fprintf(stderr, "quarnix: the window could not be loaded\n");
        return 1;
    }
    QObject::connect(&game, &Application::firstMenuFrame, &app, [&](double ms) {
        game.platform().error("First menu frame after " + std::to_string(static_cast<int>(ms)) + " ms");
        // Only a window a person plays in needs a room server; measuring and drawing runs do not.
        if (!args.isSet(startup) && !args.isSet(screenshot)) localServer.startIfNeeded(serverConfigured);
        if (args.isSet(startup)) {
            std::printf("first-menu-frame-ms %.1f\n", ms);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        if (args.isSet(screenshot)) {
            // One more frame, so that the menu's texts are in place.
            QTimer::singleShot(100, &app, [&] {
                const bool saved = game.window()->grabWindow().save(args.value(screenshot));
                std::printf("%s %s\n", saved ? "wrote" : "could not write",
                            qPrintable(args.value(screenshot)));
                QCoreApplication::exit(saved ? 0 : 1);
            });
        }
    });
    const int status = QGuiApplication::exec();
    ::alarm(0); // the loop did end: what follows is the bounded tear-down
    return status;
}
