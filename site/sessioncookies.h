#pragma once

#include <QList>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>

// Whether the browser sends cookie to host: a cookie of that host alone, or of a domain the
// host lies in.
bool CookieBelongsTo(const QNetworkCookie &cookie, const QString &host);

// The session's cookies for the site's host, as the browser's store announces them. Only
// those are kept, in memory and nowhere else, and they go only to that host.
class SessionCookies final
{
public:
    explicit SessionCookies(const QUrl &site);

    // Keeps cookie when it belongs to the site's host, in place of one of the same name,
    // domain and path; false when it was not kept.
    bool Take(const QNetworkCookie &cookie);
    void Drop(const QNetworkCookie &cookie);
    // The "Cookie" header for a request to url: empty for another host, and without the
    // cookies that are only for https, for another path or past their time.
    QByteArray HeaderFor(const QUrl &url) const;

private:
    QString m_host;
    QList<QNetworkCookie> m_cookies;
};
