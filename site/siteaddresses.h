#pragma once

#include <QList>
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
    // Today's site: the sign-in form "/Login/" leads to, and the page of the user's drafts.
    QUrl TodaysSignInPage() const;
    QUrl DraftsPage() const;
    // The short link of a cache code, exactly as typed.
    QUrl ShortLink(const QString &code) const;
};

// A page's host as the user is told it: with the port when it is not the scheme's own, and
// the whole address when there is no host.
QString ShownHost(const QUrl &url);

// Whether a and b have the same scheme, host and port.
bool IsSameOrigin(const QUrl &a, const QUrl &b);

// Whether document is the page at place: the same scheme, host and port, and the same
// path but for letter case (the site's server does not tell them apart).
bool IsSamePage(const QUrl &document, const QUrl &place);

// Empty when the sign-in may fill the page at document, the one loaded now; otherwise the
// German reason why the password was not entered there. Only the site's own sign-in page
// qualifies, only over the scheme of the site's address, so an "https" site never gets its
// password through a page loaded over plain "http", and only over "https" (or on this
// machine): a site address of plain "http" gets no password at all.
// Further pages that qualify may be given; the reason names the first.
QString SignInRefusal(const QUrl &document, const QList<QUrl> &signInPages);
inline QString SignInRefusal(const QUrl &document, const QUrl &signInPage)
{
    return SignInRefusal(document, QList<QUrl>{signInPage});
}
