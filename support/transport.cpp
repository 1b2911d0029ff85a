/*
 * Judges a URL by scheme and host alone: https always, http only to a loopback name; letter case
 * of both is ignored.
 */
#include "support/transport.h"

#include <QRegularExpression>
#include <QUrl>

bool IsEncryptedOrLocal(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == u"https")
        return true;
    static const QRegularExpression loopbackV4(QStringLiteral("^127\\.\\d+\\.\\d+\\.\\d+$"));
    const QString host = url.host().toLower();
    const bool loopback = host == u"localhost" || host == u"::1" || loopbackV4.match(host).hasMatch();
    return scheme == u"http" && loopback;
}
