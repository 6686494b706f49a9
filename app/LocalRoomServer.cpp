#include "LocalRoomServer.h"

#include "online/Online.h"
#include "storage/PrivateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>

#include <csignal>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarnix::app {

namespace {

constexpr int startTimeoutMs = 5000;

bool answers(int port) {
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    return probe.waitForConnected(300);
}

// A folder only this user can put names into: the registry in it cannot be planted by another.
bool privateFolder(const QString& folder) {
    struct stat status {};
    const QByteArray path = QFile::encodeName(folder);
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString runtimeFolder() {
    const QString xdg = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(xdg) && privateFolder(xdg)) return xdg;
    const QString own = QDir::temp().filePath(QStringLiteral("quarnix-%1").arg(::geteuid()));
    if (!makePrivateFolder(own.toStdString()) && privateFolder(own)) return own;
    return {};
}

// The same program file: a rebuilt or reinstalled server is another file, an older build.
bool sameFile(const QString& a, const QString& b) {
    struct stat first {
    }, second{};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool runsAsThisUser(qint64 pid) {
    struct stat status {};
    return ::stat(QByteArray("/proc/" + QByteArray::number(pid)).constData(), &status) == 0 &&
           status.st_uid == ::geteuid();
}

int preferredPort() {
    bool ok = false;
    const int port = qEnvironmentVariableIntValue("QUARNIX_LOCAL_ROOMS_PORT", &ok);
    return ok && port > 0 && port < 65536 ? port : online::DefaultServerPort;
}

void playOn(int port) {
    online::setServerUrl("ws://127.0.0.1:" + std::to_string(port));
}

} // namespace

LocalRoomServer::LocalRoomServer(QObject* parent) : QObject(parent) {}

LocalRoomServer::~LocalRoomServer() {
    if (!process_ || process_->state() == QProcess::NotRunning) return;
    const QString registry = registryFile();
    if (!registry.isEmpty()) {
        // Only the entry of this window's server: a later window may have put its own there.
        PrivateFileContent entry = readPrivateFile(registry.toStdString(), 64);
        if (entry && std::string(entry.bytes.begin(), entry.bytes.end())
                         .starts_with(std::to_string(process_->processId()) + " "))
            removeFileEntry(registry.toStdString());
    }
    process_->terminate(); // SIGTERM: the server closes its connections and ends
    if (!process_->waitForFinished(3000)) process_->kill();
}

QString LocalRoomServer::serverProgram() {
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate :
         {here.filePath("quarnix-rooms"), here.filePath("../server/quarnix-rooms")})
        if (QFileInfo(candidate).isExecutable()) return QFileInfo(candidate).canonicalFilePath();
    return QStandardPaths::findExecutable(QStringLiteral("quarnix-rooms"));
}

QString LocalRoomServer::registryFile() {
    const QString folder = runtimeFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("quarnix-rooms.server"));
}

// The entry is "PID PORT": the server is played on only while that process is alive, is this user's,
// runs the very program this window would start and answers on the port.
bool LocalRoomServer::playOnRegistered(const QString& program) {
    const QString registry = registryFile();
    if (registry.isEmpty()) return false;
    PrivateFileContent entry = readPrivateFile(registry.toStdString(), 64);
    if (!entry) return false;
    const QStringList fields = QString::fromLatin1(reinterpret_cast<const char*>(entry.bytes.data()),
                                                   static_cast<qsizetype>(entry.bytes.size()))
                                   .split(' ', Qt::SkipEmptyParts);
    bool pidOk = false, portOk = false;
    const qint64 pid = fields.size() == 2 ? fields[0].toLongLong(&pidOk) : 0;
    const int port = fields.size() == 2 ? fields[1].trimmed().toInt(&portOk) : 0;
    if (!pidOk || !portOk || pid <= 0 || port <= 0 || port > 65535) return false;
    if (!runsAsThisUser(pid) || !sameFile(QStringLiteral("/proc/%1/exe").arg(pid), program) || !answers(port))
        return false;
    playOn(port);
    return true;
}

// Starts the server on `port` (0: any free one); the port it listens on, or 0 when it did not start.
int LocalRoomServer::launch(const QString& program, int port) {
    delete process_;
    process_ = new QProcess(this);
    process_->setProgram(program);
    process_->setArguments(
        {"--address", "127.0.0.1", "--port", QString::number(port), "--log-level", "warn"});
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const pid_t window = ::getpid();
    process_->setChildProcessModifier([window] {
        // Between fork and exec: only calls that are safe there. The kernel ends the server with the
        // window; a window that died before this line is caught by the parent check.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != window) ::_exit(1);
    });
    process_->start();
    if (!process_->waitForStarted(startTimeoutMs)) return 0;
    // The server says "quarnix-rooms listening on ADDRESS:PORT" once it accepts connections.
    static const QRegularExpression listening(QStringLiteral("listening on [^\\s]*:(\\d+)"));
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < startTimeoutMs && process_->state() == QProcess::Running) {
        if (!process_->canReadLine() &&
            !process_->waitForReadyRead(static_cast<int>(startTimeoutMs - waited.elapsed())))
            continue;
        said += process_->readAll();
        if (const auto match = listening.match(QString::fromUtf8(said)); match.hasMatch()) {
            // Nothing more is read from it; what it still prints is drained, so it never blocks on it.
            connect(process_, &QProcess::readyReadStandardOutput, process_, [p = process_] { p->readAll(); });
            return match.captured(1).toInt();
        }
    }
    process_->kill();
    process_->waitForFinished(1000);
    return 0;
}

bool LocalRoomServer::startIfNeeded(bool configured) {
    if (configured) return false;
    const QString program = serverProgram();
    if (program.isEmpty()) return false;
    if (playOnRegistered(program)) return true;
    // What answers on the preferred port now is no server known to be ours: it is left alone.
    const int preferred = preferredPort();
    int port = answers(preferred) ? 0 : launch(program, preferred);
    if (port == 0) port = launch(program, 0);
    if (port == 0) return false;
    playOn(port);
    if (const QString registry = registryFile(); !registry.isEmpty())
        writePrivateFile(registry.toStdString(),
                         std::to_string(process_->processId()) + " " + std::to_string(port) + "\n");
    return true;
}

} // namespace quarnix::app
