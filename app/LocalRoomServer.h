#pragma once

#include <QObject>
#include <QString>

class QProcess;

namespace quarnix::app {

// Online play out of the box on one machine: when no room server was configured, the window plays on
// a quarnix-rooms of this user's, listening on this machine only. It is the one another window of the
// user started, when that one is still running and is the very program this window would start (so
// of the same build); else the window starts its own, on the default port when that is free and on
// any free port otherwise. A server found on the port that is not known that way (another user's, an
// older build's) is never played on.
//
// The started server lives exactly as long as the window: the kernel sends it SIGTERM when the
// window ends, however it ends (a crash or kill -9 too), and the window's destructor stops it first
// on a normal exit. A configured server is always left to its owner.
class LocalRoomServer final : public QObject {
    Q_OBJECT
  public:
    explicit LocalRoomServer(QObject* parent = nullptr);
    ~LocalRoomServer() override;
    LocalRoomServer(const LocalRoomServer&) = delete;
    LocalRoomServer& operator=(const LocalRoomServer&) = delete;

    // True when the window has a local server to play on (its own or another window's); the online
    // client is then pointed at it.
    bool startIfNeeded(bool configured);
    // The program beside the window (the build tree or the installed bin folder), else on PATH.
    static QString serverProgram();
    // Where the window that started a server says so, for the windows after it: a file in the user's
    // private runtime folder ($XDG_RUNTIME_DIR, else a folder of the user's own under /tmp).
    static QString registryFile();

  private:
    bool playOnRegistered(const QString& program);
    int launch(const QString& program, int port);

    QProcess* process_ = nullptr;
};

} // namespace quarnix::app
