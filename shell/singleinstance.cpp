#include "shell/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// One message a line. A path is sent percent-encoded UTF-8, so that no byte of it (a line break
// in a file name) can end its line early.
const QByteArray activateMessage = QByteArrayLiteral("activate\n");
const QByteArray openPrefix = QByteArrayLiteral("open ");

QString UserTag()
{
#ifdef Q_OS_UNIX
    return QString::number(::getuid());
#else
    return qEnvironmentVariable("USERNAME");
#endif
}

QString BaseName(const QString &nameSuffix)
{
    return QStringLiteral("WendrixMutex-") + UserTag() + nameSuffix;
}

QString LockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QDir::tempPath() : runtime;
}

} // namespace

SingleInstance::SingleInstance(const QString &nameSuffix, QObject *parent)
    : QObject(parent),
      m_lockFilePath(QDir(LockFolder()).filePath(BaseName(nameSuffix) + QStringLiteral(".lock"))),
#ifdef Q_OS_UNIX
      // A socket beside the lock, not in the shared temporary folder: it is private to the user, and
      // another runtime folder (a test's) means another instance.
      m_serverName(QDir(LockFolder()).filePath(BaseName(nameSuffix))),
#else
      m_serverName(BaseName(nameSuffix)),
#endif
      m_lock(m_lockFilePath)
{
    // The first instance holds the lock for the whole run, however long; only a dead holder makes it stale.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryToBeFirst(const QString &fileToHandOver)
{
    if (m_lock.tryLock(0)) {
        Listen();
        return true;
    }
    if (m_lock.error() != QLockFile::LockFailedError) {
        // Without a usable lock folder the rule cannot be kept; refusing to start would be worse.
        qWarning("Wendrix: cannot create the lock file %s", qPrintable(m_lockFilePath));
        Listen();
        return true;
    }
    // Relative to this process's working folder, which the first instance does not share.
    ActivateFirstInstance(fileToHandOver.isEmpty() ? QString()
                                                   : QFileInfo(fileToHandOver).absoluteFilePath());
    return false;
}

void SingleInstance::Listen()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::AcceptConnection);
    // Whatever a crashed instance left under this name is ours to clear now.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName))
        qWarning("Wendrix: cannot listen as %s: %s", qPrintable(m_serverName),
                 qPrintable(m_server->errorString()));
}

void SingleInstance::AcceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        const auto readMessages = [this, socket] {
            while (socket->canReadLine())
                Receive(socket->readLine());
        };
        connect(socket, &QLocalSocket::readyRead, this, readMessages);
        connect(socket, &QLocalSocket::disconnected, this, [socket, readMessages] {
            readMessages();
            socket->deleteLater();
        });
        readMessages();
    }
}

void SingleInstance::Receive(const QByteArray &line)
{
    if (line == activateMessage) {
        emit activationRequested();
    } else if (line.startsWith(openPrefix) && line.endsWith('\n')) {
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(
            line.mid(openPrefix.size(), line.size() - openPrefix.size() - 1)));
        // Only what a later start sends: an absolute path. Anything else is no request.
        if (!QFileInfo(path).isAbsolute())
            return;
        emit activationRequested();
        emit fileOpenRequested(path);
    }
}

void SingleInstance::ActivateFirstInstance(const QString &fileToHandOver)
{
    // The first instance may hold the lock a moment before it listens.
    QLocalSocket socket;
    const QDeadlineTimer deadline(2000);
    for (;;) {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(500))
            break;
        if (deadline.hasExpired())
            return;
        QThread::msleep(50);
    }
    socket.write(fileToHandOver.isEmpty() ? activateMessage
                                          : openPrefix + fileToHandOver.toUtf8().toPercentEncoding() + '\n');
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
}
