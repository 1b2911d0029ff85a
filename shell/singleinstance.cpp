#include "shell/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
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

// The user's runtime folder when it is theirs alone; empty otherwise. In a folder another user
// could have prepared, a later start would hand its file to whoever listens there.
QString PrivateRuntimeFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QString();
#ifdef Q_OS_UNIX
    struct stat status = {};
    if (::lstat(QFile::encodeName(runtime).constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
        status.st_uid != ::geteuid() || (status.st_mode & 077) != 0)
        return QString();
#endif
    return runtime;
}

// Whether the process listening at the other end of socket runs as this user.
bool ListenerIsOwn(const QLocalSocket &socket)
{
#ifdef Q_OS_LINUX
    ucred peer = {};
    socklen_t length = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 &&
           peer.uid == ::geteuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &nameSuffix, QObject *parent) : QObject(parent)
{
    const QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty())
        return;
    m_lockFilePath = QDir(folder).filePath(BaseName(nameSuffix) + QStringLiteral(".lock"));
#ifdef Q_OS_UNIX
    // A socket beside the lock, private to the user; another runtime folder (a test's) means
    // another instance.
    m_serverName = QDir(folder).filePath(BaseName(nameSuffix));
#else
    m_serverName = BaseName(nameSuffix);
#endif
    m_lock = std::make_unique<QLockFile>(m_lockFilePath);
    // The first instance holds the lock for the whole run, however long; only a dead holder makes it stale.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryToBeFirst(const QString &fileToHandOver)
{
    if (!m_lock) {
        qWarning("Wendrix: no runtime folder of this user alone; this start runs on its own");
        return true;
    }
    if (m_lock->tryLock(0)) {
        Listen();
        return true;
    }
    if (m_lock->error() != QLockFile::LockFailedError) {
        // Without a usable lock folder the rule cannot be kept; refusing to start would be worse.
        qWarning("Wendrix: cannot create the lock file %s", qPrintable(m_lockFilePath));
        Listen();
        return true;
    }
    // Relative to this process's working folder, which the first instance does not share.
    if (ActivateFirstInstance(fileToHandOver.isEmpty() ? QString()
                                                       : QFileInfo(fileToHandOver).absoluteFilePath()) ==
        Activation::NotOwnListener) {
        qWarning("Wendrix: another user listens as %s; this start runs on its own", qPrintable(m_serverName));
        return true;
    }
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

SingleInstance::Activation SingleInstance::ActivateFirstInstance(const QString &fileToHandOver)
{
    // The first instance may hold the lock a moment before it listens.
    QLocalSocket socket;
    const QDeadlineTimer deadline(2000);
    for (;;) {
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(500))
            break;
        if (deadline.hasExpired())
            return Activation::NoAnswer;
        QThread::msleep(50);
    }
    // Not even "activate" goes to a process of someone else's, let alone a path.
    if (!ListenerIsOwn(socket))
        return Activation::NotOwnListener;
    socket.write(fileToHandOver.isEmpty() ? activateMessage
                                          : openPrefix + fileToHandOver.toUtf8().toPercentEncoding() + '\n');
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return Activation::Sent;
}
