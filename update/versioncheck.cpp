#include "update/versioncheck.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

ServerVersion CheckServerVersion(const QString &server, const QString &own, const QString &tempFile,
                                 int timeoutMs)
{
    {
        QFile empty(tempFile);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
    }
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(VersionFileAddress(server)));
    // A cached copy would hide a new version.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setTransferTimeout(timeoutMs);
    QNetworkReply *reply = network.get(request);
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    // A program that is closing does not wait for a slow server.
    QTimer closing;
    QObject::connect(&closing, &QTimer::timeout, reply, [reply] {
        if (QThread::currentThread()->isInterruptionRequested())
            reply->abort();
    });
    closing.start(50);
    wait.exec();
    const bool fetched = reply->error() == QNetworkReply::NoError &&
                         reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    const QByteArray bytes = fetched ? reply->readAll() : QByteArray();
    reply->deleteLater();

    ServerVersion version;
    QFile file(tempFile);
    if (!fetched || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        version.result = CheckResult::NoServer;
    } else {
        file.close();
        version.file = ParseVersionFile(bytes);
        version.result = CompareVersions(own, version.file.serverVersion);
    }
    file.close();
    QFile::remove(tempFile);
    return version;
}

TUpdateThread::TUpdateThread(const QString &server, const QString &own, const QString &tempFile,
                             int timeoutMs, QObject *parent)
    : QThread(parent), m_server(server), m_own(own), m_tempFile(tempFile), m_timeoutMs(timeoutMs)
{
    qRegisterMetaType<ServerVersion>();
}

void TUpdateThread::run()
{
    emit checked(CheckServerVersion(m_server, m_own, m_tempFile, m_timeoutMs));
}
