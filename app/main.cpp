// quarnix: the game window.
#include "Application.h"
#include "LocalRoomServer.h"
#include "online/Online.h"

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
#include <optional>
#include <unistd.h>

using quarnix::app::Application;

namespace {
// SIGTERM and SIGINT end the event loop as closing the window does, so that a room server the
// window started stops with it. The handler only writes to a pipe; the loop reads it.
int quitPipe[2] = {-1, -1};
void quitOnSignals(QCoreApplication& app) {
    if (::pipe(quitPipe) != 0) return;
    auto* notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(0); });
    auto handler = [](int) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(quitPipe[1], &byte, 1);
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
    options.dataFolder = args.value(data);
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
    return QGuiApplication::exec();
}
