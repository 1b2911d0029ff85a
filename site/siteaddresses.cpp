#include "site/siteaddresses.h"

namespace {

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
    back.replace(u':', QLatin1String("%3a"))
        .replace(u'/', QLatin1String("%2f"))
        .replace(u'?', QLatin1String("%3f"));
    return below(site, QStringLiteral("login/default.aspx?RESET=Y&amp;redir=") + back + u'?');
}

QUrl SiteAddresses::UploadPage() const
{
    return below(site, QStringLiteral("my/uploadfieldnotes.aspx"));
}

QUrl SiteAddresses::ShortLink(const QString &code) const
{
    return QUrl(shortLink + code);
}
