/*
 * Fetches the version file on the calling thread and waits for it in a local event loop, which a
 * size guard or a thread interruption can end early by aborting the reply. The answer is written
 * to a temporary file in the private folder, parsed and compared with the own version, and the
 * file is always deleted before returning. VersionCheckThread runs this once in its run() and
 * hands the whole ServerVersion to the interface thread through one signal.
 */
#include "update/versioncheck.h"

#include "support/privatefolder.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

ServerVersion CheckServerVersion(const QString &server, const QString &own, const QString &folder,
                                 int timeoutMs)
{
    if (!IsUpdateServer(server))
        return {};
    // An empty path means the private folder could not be had; the result then stays None, as in a
    // default ServerVersion.
    const QString privateFolder = PrivateFolder(folder, nullptr);
    if (privateFolder.isEmpty())
        return {};
    const QString tempFile = privateFolder + QStringLiteral("/ver_Wendrix.tmp");
    // One left by a run that ended abruptly goes first; a link there is removed, not followed.
    QFile::remove(tempFile);
    QFile file(tempFile);
    // NewOnly makes the open fail if the file reappeared after the removal above, so nothing is
    // written into a file made by someone else.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(VersionFileAddress(server)));
    // A cached copy would hide a new version.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network.get(request);
    // A version file is a line or two: anything much longer is not one, and is not read.
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, &tooLarge](qint64 received, qint64 total) {
                         // The announced total is -1 when the server names no length, so the check
                         // then rests on the bytes received; a Content-Length of 9000 aborts at
                         // the first progress report.
                         if (received > VersionFileSizeLimit || total > VersionFileSizeLimit) {
                             tooLarge = true;
                             reply->abort();
                         }
                     });
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // A program that is closing does not wait for a slow server.
    QTimer closing;
    QObject::connect(&closing, &QTimer::timeout, reply, [reply] {
        if (QThread::currentThread()->isInterruptionRequested())
            reply->abort();
    });
    // Polled every 50 ms; an abort ends in finished(), which quits the loop, and the error makes
    // the check NoServer.
    closing.start(50);
    wait.exec();
    if (tooLarge)
        qWarning("Wendrix: the version file at %s is larger than %lld bytes",
                 qPrintable(reply->url().toString()), VersionFileSizeLimit);
    // Any status other than 200, even with no network error, counts as not fetched.
    const bool fetched = !tooLarge && reply->error() == QNetworkReply::NoError &&
                         reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    const QByteArray bytes = fetched ? reply->readAll() : QByteArray();
    ServerVersion version;
    // Recorded even when fetching failed.
    version.source = reply->url();
    reply->deleteLater();

    // A failed write or flush of the temporary file is reported like a failed transfer, as
    // NoServer.
    if (!fetched || file.write(bytes) != bytes.size() || !file.flush()) {
        version.result = CheckResult::NoServer;
    } else {
        version.file = ParseVersionFile(bytes);
        version.result = CompareVersions(own, version.file.serverVersion);
    }
    file.remove();
    return version;
}

VersionCheckThread::VersionCheckThread(const QString &server, const QString &own, const QString &folder, int timeoutMs,
                             QObject *parent)
    : QThread(parent), m_server(server), m_own(own), m_folder(folder), m_timeoutMs(timeoutMs)
{
    // ServerVersion must be registered because checked() is emitted on this thread and delivered
    // queued to receivers living on another.
    qRegisterMetaType<ServerVersion>();
}

void VersionCheckThread::run()
{
    emit checked(CheckServerVersion(m_server, m_own, m_folder, m_timeoutMs));
}
