/*
 * Keeps the cookies of one host and builds the Cookie header for requests to it. The browser's
 * cookie store feeds Take and Drop. HeaderFor then picks, for each request, the kept cookies that
 * suit its scheme, path and time.
 */
#include "site/sessioncookies.h"

#include <QDateTime>

#include <algorithm>

bool CookieBelongsTo(const QNetworkCookie &cookie, const QString &host)
{
    const QString domain = cookie.domain().toLower();
    const QString wanted = host.toLower();
    if (domain.isEmpty() || wanted.isEmpty())
        return false;
    // A leading dot marks a cookie of the domain and every host in it; without one it is
    // the host's alone.
    if (!domain.startsWith(u'.'))
        return domain == wanted;
    const QString bare = domain.mid(1);
    // For domain ".site.test", host "a.site.test" ends with ".site.test" and matches, as does
    // "site.test" itself. "badsite.test" does not, because the dot is part of the suffix compared.
    // A domain of just "." leaves bare empty and matches no host.
    return !bare.isEmpty() && (wanted == bare || wanted.endsWith(domain));
}

SessionCookies::SessionCookies(const QUrl &site) : m_host(site.host().toLower())
{
}

bool SessionCookies::Take(const QNetworkCookie &cookie)
{
    if (!CookieBelongsTo(cookie, m_host))
        return false;
    // Removing first keeps at most one cookie per name, domain and path, so a renewed cookie
    // replaces its old value rather than being sent twice.
    Drop(cookie);
    m_cookies.append(cookie);
    return true;
}

void SessionCookies::Drop(const QNetworkCookie &cookie)
{
    m_cookies.removeIf([&](const QNetworkCookie &kept) { return kept.hasSameIdentifier(cookie); });
}

QByteArray SessionCookies::HeaderFor(const QUrl &url) const
{
    // An empty host was given no site, so nothing is sent. The host compare is exact: a host
    // within a dotted domain still gets nothing unless it is the site's own host.
    if (m_host.isEmpty() || url.host().toLower() != m_host)
        return {};
    const bool encrypted = url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    const QString path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QByteArray> pairs;
    for (const QNetworkCookie &cookie : m_cookies) {
        if (cookie.isSecure() && !encrypted)
            continue;
        // Session cookies have no expiry date and are always sent. A cookie whose time is now or
        // earlier is skipped but stays in the list.
        if (!cookie.isSessionCookie() && cookie.expirationDate() <= now)
            continue;
        QString prefix = cookie.path().isEmpty() ? QStringLiteral("/") : cookie.path();
        // Path rule: prefix "/my" matches "/my" and "/my/x" but not "/mystuff". The character
        // after the prefix must be "/" unless the prefix already ends with one.
        if (!path.startsWith(prefix) ||
            (path.size() > prefix.size() && !prefix.endsWith(u'/') && path[prefix.size()] != u'/'))
            continue;
        pairs << cookie.name() + '=' + cookie.value();
    }
    return pairs.join("; ");
}
