/*
 * Builds the site's page addresses from the configured base strings and compares page addresses by
 * scheme, host, port and path. SignInRefusal uses those comparisons to decide whether the loaded
 * document may get the password. If not, it picks the one reason to report, checking host or port
 * first, then scheme, then path.
 */
#include "site/siteaddresses.h"

#include "support/transport.h"

#include <algorithm>

namespace {

// The base and rest are joined as text and parsed as already encoded. The rest must therefore
// carry any percent-escapes it needs, and the base must end in "/" for the join to give a path
// below it.
QUrl below(const QString &base, const QString &rest)
{
    // Kept byte for byte as written: the site expects its query exactly so.
    return QUrl::fromEncoded((base + rest).toUtf8(), QUrl::TolerantMode);
}

} // namespace

QUrl SiteAddresses::StartPage() const
{
    return below(site, QString());
}

QUrl SiteAddresses::SignInPage() const
{
    return below(site, QStringLiteral("Login/"));
}

QUrl SiteAddresses::SignOut() const
{
    // Only ":", "/" and "?" of the return address are encoded. QUrl writes the hex digits in
    // upper case, which means the same (RFC 3986).
    QString back = site + QStringLiteral("my/default.aspx?");
    // The replacement runs on the whole joined string, the site address included. The return
    // address's own ":" and "/" are therefore escaped as well.
    back.replace(u':', QLatin1String("%3a"))
        .replace(u'/', QLatin1String("%2f"))
        .replace(u'?', QLatin1String("%3f"));
    return below(site, QStringLiteral("login/default.aspx?RESET=Y&amp;redir=") + back + u'?');
}

QUrl SiteAddresses::UploadPage() const
{
    return below(site, QStringLiteral("my/uploadfieldnotes.aspx"));
}

QUrl SiteAddresses::TodaysSignInPage() const
{
    return below(site, QStringLiteral("account/signin"));
}

QUrl SiteAddresses::DraftsPage() const
{
    return below(site, QStringLiteral("account/drafts"));
}

QUrl SiteAddresses::ShortLink(const QString &code) const
{
    // Unlike the other pages this is a plain join parsed by the QUrl constructor, with no
    // encoded-form parsing.
    return QUrl(shortLink + code);
}

namespace {

bool isWeb(const QUrl &url)
{
    return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ||
           url.scheme().compare(u"http", Qt::CaseInsensitive) == 0;
}

// The scheme's own port; -1 for schemes other than the web's.
int defaultPort(const QUrl &url)
{
    if (!isWeb(url))
        return -1;
    return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
}

int portOf(const QUrl &url)
{
    return url.port(defaultPort(url));
}

bool sameHost(const QUrl &a, const QUrl &b)
{
    // Requiring a host means two host-less URLs, such as two local files, are never the same host
    // and never the same origin. Hosts are compared in their encoded form, ignoring case.
    return !a.host().isEmpty() &&
           a.host(QUrl::FullyEncoded).compare(b.host(QUrl::FullyEncoded), Qt::CaseInsensitive) == 0;
}

bool sameScheme(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ShownHost(const QUrl &url)
{
    if (url.host().isEmpty() || !isWeb(url))
        return url.toDisplayString();
    return portOf(url) == defaultPort(url) ? url.host() : url.host() + u':' + QString::number(portOf(url));
}

bool IsSameOrigin(const QUrl &a, const QUrl &b)
{
    return sameScheme(a, b) && sameHost(a, b) && portOf(a) == portOf(b);
}

bool IsSamePage(const QUrl &document, const QUrl &place)
{
    return IsSameOrigin(document, place) &&
           document.path(QUrl::FullyEncoded).compare(place.path(QUrl::FullyEncoded), Qt::CaseInsensitive) ==
               0;
}

QString SignInRefusal(const QUrl &document, const QList<QUrl> &signInPages)
{
    // value(0) gives an empty QUrl for an empty list. No page then matches, and the empty host
    // makes the reason the "other host" one.
    const QUrl signInPage = signInPages.value(0);
    const bool isSignInPage = std::any_of(signInPages.begin(), signInPages.end(),
                                          [&](const QUrl &page) { return IsSamePage(document, page); });
    // Only a matching page that also passes IsEncryptedOrLocal gets an empty result. A matching
    // page failing that check gets the unencrypted-http reason.
    if (isSignInPage && IsEncryptedOrLocal(document))
        return QString();
    QString reason;
    if (isSignInPage) {
        reason = QStringLiteral("Die Anmeldeseite von \"%1\" wurde unverschlüsselt über http geladen; das "
                                "Passwort wird nur über https gesendet.")
                     .arg(ShownHost(document));
    } else if (!sameHost(document, signInPage) ||
               (sameScheme(document, signInPage) && portOf(document) != portOf(signInPage))) {
        reason = QStringLiteral("Die angezeigte Seite gehört zu \"%1\", nicht zu \"%2\".")
                     .arg(ShownHost(document), ShownHost(signInPage));
    } else if (!sameScheme(document, signInPage)) {
        reason = QStringLiteral("Die angezeigte Seite von \"%1\" wurde über %2 statt über %3 geladen.")
                     .arg(ShownHost(document), document.scheme().toLower(), signInPage.scheme().toLower());
    } else {
        reason = QStringLiteral("Die angezeigte Seite von \"%1\" ist nicht die Anmeldeseite.")
                     .arg(ShownHost(document));
    }
    return QStringLiteral("Die Anmeldung wurde abgebrochen: ") + reason +
           QStringLiteral(" Das Passwort wurde dort nicht eingegeben.");
}
