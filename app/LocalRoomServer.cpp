#include "LocalRoomServer.h"

#include "online/Online.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>

namespace quarnix::app {

namespace {
bool answers(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), port);
    return probe.waitForConnected(300);
}
} // namespace

LocalRoomServer::LocalRoomServer(QObject* parent) : QObject(parent) {}

LocalRoomServer::~LocalRoomServer() {
    if (!process_ || process_->state() == QProcess::NotRunning) return;
    process_->terminate(); // SIGTERM: the server closes its connections and ends
    if (!process_->waitForFinished(2000)) process_->kill();
}

QString LocalRoomServer::serverProgram() {
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath("quarnix-rooms"), here.filePath("../server/quarnix-rooms")})
        if (QFileInfo(candidate).isExecutable()) return QFileInfo(candidate).canonicalFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("quarnix-rooms"));
}

bool LocalRoomServer::startIfNeeded(bool configured) {
    if (configured) return false;
    const auto port = static_cast<quint16>(online::DefaultServerPort);
    if (answers(port)) return true;
    const QString program = serverProgram();
    if (program.isEmpty()) return false;
    process_ = new QProcess(this);
    process_->setProgram(program);
    process_->setArguments(
        {"--address", "127.0.0.1", "--port", QString::number(port), "--log-level", "warn"});
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start();
    return process_->waitForStarted(2000);
}

} // namespace quarnix::app
