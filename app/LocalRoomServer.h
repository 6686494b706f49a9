#pragma once

#include <QObject>
#include <QString>

class QProcess;

namespace quarnix::app {

// Online play out of the box on one machine: when no room server was configured and none answers on
// the default local port, the window starts a quarnix-rooms of its own, listening on this machine
// only, and stops it when the window closes. A configured server is always left to its owner.
class LocalRoomServer final : public QObject {
    Q_OBJECT
  public:
    explicit LocalRoomServer(QObject* parent = nullptr);
    ~LocalRoomServer() override;
    LocalRoomServer(const LocalRoomServer&) = delete;
    LocalRoomServer& operator=(const LocalRoomServer&) = delete;

    // True when a server of our own was started (or one already answers locally).
    bool startIfNeeded(bool configured);
    // The program beside the window (the build tree or the installed bin folder), else on PATH.
    static QString serverProgram();

  private:
    QProcess* process_ = nullptr;
};

} // namespace quarnix::app
