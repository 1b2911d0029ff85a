#pragma once

#include <QString>
#include <QUrl>

// The site's pages below the configured addresses ("SiteURL", "ShortLinkURL"), each
// ending in "/".
struct SiteAddresses
{
    QString site = QStringLiteral("https://www.geocaching.com/");
    QString shortLink = QStringLiteral("https://coord.info/");

    QUrl StartPage() const;
    QUrl SignInPage() const;
    QUrl SignOut() const;
    QUrl UploadPage() const;
    // The short link of a cache code, exactly as typed.
    QUrl ShortLink(const QString &code) const;
};
