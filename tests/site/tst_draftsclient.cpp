// Reading and sending drafts the way today's site's web client does, against a stand-in of
// the site on 127.0.0.1, and the session's cookies that go with it.

#include "site/draftsclient.h"
#include "site/sessioncookies.h"
#include "standinsite.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Exercises DraftsClient and SessionCookies against a StandInSite running on the local machine.
// Each test opens a session there and gives DraftsClient a cookie callback that returns it for any
// URL, then drives Upload, ReadDrafts and TestSession through awaited, which turns their callbacks
// into return values. The site records uploads, requests and sent cookies, so the tests compare
// what reached it as well as what came back. Evening holds two device lines with CRLF endings, and
// the first test expects the second line's code, type and time back as drafts[1].
const QByteArray Evening = "GC1FOUND,2016-09-25T10:00Z,Found it,\"Schoene Dose\"\r\n"
                           "GC2MAINT,2016-09-25T11:00Z,Needs Maintenance,\"Logbuch nass\"\r\n";

// Waits for an answer that must come.
template <typename T> T awaited(const std::function<void(std::function<void(const T &)>)> &ask)
{
    // Stays empty until the callback fires, and has_value is all the wait loop polls, so a
    // callback that fires at once inside ask is caught too.
    std::optional<T> answer;
    // The callback writes into the local by reference, so awaited must not return before the
    // answer arrives; the wait below makes sure of that or aborts.
    ask([&answer](const T &a) { answer = a; });
    // qWaitFor keeps the event loop running, which the client's network replies need, for up to
    // 20000 ms. Missing that deadline ends the whole run through qFatal, because returning would
    // dereference an empty optional.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 20000))
        qFatal("no answer");
    return *answer;
}

} // namespace

// Each slot builds its own site and client, so no state carries from one test to the next.
class TestDraftsClient : public QObject
{
    Q_OBJECT

private slots:
    void anEveningGoesUpAndIsReadBack()
    {
        StandInSite site;
        site.todaysSite = true;
        const QByteArray session = site.OpenSession();
        // The callback ignores the URL it is given and always returns the one session cookie.
        DraftsClient client(site.Url(), [&](const QUrl &) { return session; });
        // An empty error string means the upload succeeded.
        const QString error = awaited<QString>([&](auto done) { client.Upload(Evening, "GCUpload_2016_09_25.txt", done); });
        QCOMPARE(error, QString());
        // The site must have received the bytes unchanged, and in a single upload.
        QCOMPARE(site.uploads, QList<QByteArray>{Evening});
        const auto list = awaited<DraftsClient::DraftsList>([&](auto done) { client.ReadDrafts(done); });
        QCOMPARE(list.error, QString());
        // Both total and the count of drafts are 2, matching the two lines of Evening.
        QCOMPARE(list.total, 2);
        QCOMPARE(int(list.drafts.size()), 2);
        QCOMPARE(list.drafts[1].cacheCode, QStringLiteral("GC2MAINT"));
        QCOMPARE(list.drafts[1].logType, QStringLiteral("Needs Maintenance"));
        // 2016-09-25T11:00Z from the second line must come back as 11:00 UTC, not shifted to local
        // time.
        QCOMPARE(list.drafts[1].loggedUtc, QDateTime(QDate(2016, 9, 25), QTime(11, 0), Qt::UTC));
        // Only the session went along, with the header the site's own client sends.
        for (const QByteArray &sent : site.apiCookies)
            QCOMPARE(sent, session);
    }

    // All pages, however many there are.
    void everyPageIsRead()
    {
        StandInSite site;
        site.todaysSite = true;
        const QByteArray session = site.OpenSession();
        // 2 * DraftsPerPage + 3 drafts fill two pages and leave three for a third, so a client
        // that stopped after one page, or after any full page, would come up short.
        for (int i = 0; i < 2 * DraftsPerPage + 3; ++i)
            site.AddDraft(QStringLiteral("GC%1").arg(i), 2, QStringLiteral("2016-09-25T10:00:00"));
        DraftsClient client(site.Url(), [&](const QUrl &) { return session; });
        const auto list = awaited<DraftsClient::DraftsList>([&](auto done) { client.ReadDrafts(done); });
        QCOMPARE(list.error, QString());
        QCOMPARE(int(list.drafts.size()), 2 * DraftsPerPage + 3);
        // Exactly three list requests: one per page, with no page asked for twice.
        QCOMPARE(site.requests.filter(QStringLiteral("/LogDrafts?")).size(), 3);
    }

    // Whatever goes wrong, the answer says so in German, and nothing counts as sent.
    void failures_data()
    {
        QTest::addColumn<QByteArray>("path"); // where the site fails, "" for nowhere
        // How the site misbehaves at that path: a status line to answer with, "redirect", or
        // "never".
        QTest::addColumn<QByteArray>("failure");
        // Without a session, the cookie callback returns an empty QByteArray.
        QTest::addColumn<bool>("session");
        QTest::addColumn<QString>("site"); // "" for the stand-in
        // Expected errors; an empty string means that call must succeed.
        QTest::addColumn<QString>("listError");
        QTest::addColumn<QString>("uploadError");
        const QByteArray list = "/api/proxy/web/v1/LogDrafts";
        const QByteArray upload = "/api/proxy/web/v1/LogDrafts/upload";
        const QString notSignedIn = QStringLiteral("Du bist auf der Website nicht eingeloggt.");
        QTest::newRow("no session") << QByteArray() << QByteArray() << false << "" << notSignedIn << notSignedIn;
        // A redirect on the list reads as signed out, while the upload goes to another path and
        // still succeeds.
        QTest::newRow("sent to the sign-in page") << list << QByteArray("redirect") << true << "" << notSignedIn << "";
        QTest::newRow("the list fails")
            << list << QByteArray("500 Internal Server Error") << true << ""
            << "Die Website hat mit dem Fehler 500 geantwortet." << "";
        // A 500 on the upload reports its status, but the 403 in the next row counts as signed out
        // instead.
        QTest::newRow("the upload fails")
            << upload << QByteArray("500 Internal Server Error") << true << "" << ""
            << "Die Website hat mit dem Fehler 500 geantwortet.";
        QTest::newRow("the upload is refused") << upload << QByteArray("403 Forbidden") << true << "" << ""
                                               << notSignedIn;
        // failures sets a 1000 ms timeout, which the message gives in whole seconds as 1.
        QTest::newRow("the list never answers")
            << list << QByteArray("never") << true << "" << "Die Website hat nicht innerhalb von 1 Sekunden geantwortet."
            << "";
        // A site over plain http is refused for both calls, and the message names the host.
        QTest::newRow("a site over plain http")
            << QByteArray() << QByteArray() << true << "http://geocaching.example/"
            << "Die Website \"geocaching.example\" ist nicht über https eingestellt; die Anmeldung wird nur "
               "verschlüsselt gesendet."
            << "Die Website \"geocaching.example\" ist nicht über https eingestellt; die Anmeldung wird nur "
               "verschlüsselt gesendet.";
    }
    void failures()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, failure);
        QFETCH(bool, session);
        QFETCH(QString, site);
        QFETCH(QString, listError);
        QFETCH(QString, uploadError);
        StandInSite standIn;
        standIn.todaysSite = true;
        // Only rows with a path make the site fail; in the others it answers normally.
        if (!path.isEmpty())
            standIn.failures.insert(path, failure);
        const QByteArray cookie = session ? standIn.OpenSession() : QByteArray();
        // An empty site column means the StandInSite's own URL.
        DraftsClient client(site.isEmpty() ? standIn.Url() : site, [&](const QUrl &) { return cookie; });
        // One second keeps the "never" row short, and this is what produces "1 Sekunden" in its
        // message.
        client.SetTimeout(1000);
        const auto list = awaited<DraftsClient::DraftsList>([&](auto done) { client.ReadDrafts(done); });
        QCOMPARE(list.error, listError);
        // An error must never come with drafts alongside it.
        QVERIFY(list.error.isEmpty() || list.drafts.empty());
        // signedOut is set exactly for the not-signed-in message, so callers can react to it
        // without comparing text.
        QCOMPARE(list.signedOut, listError == QStringLiteral("Du bist auf der Website nicht eingeloggt."));
        const QString error = awaited<QString>([&](auto done) { client.Upload(Evening, "GCUpload.txt", done); });
        QCOMPARE(error, uploadError);
        // TestSession must agree with the list: it reports signed in exactly when ReadDrafts had
        // no error, the plain-http row included.
        const bool testsAsSignedIn = awaited<bool>([&](auto done) { client.TestSession(done); });
        QCOMPARE(testsAsSignedIn, listError.isEmpty());
    }

    void aClientGoneAnswersNoOne()
    {
        StandInSite site;
        site.todaysSite = true;
        // The list never answers, so the request is still open when the client goes away.
        site.failures.insert("/api/proxy/web/v1/LogDrafts", "never");
        const QByteArray session = site.OpenSession();
        // answered lives outside the block so it can still be checked after the client is
        // destroyed.
        bool answered = false;
        {
            DraftsClient client(site.Url(), [&](const QUrl &) { return session; });
            client.ReadDrafts([&](const DraftsClient::DraftsList &) { answered = true; });
            // Waits until the request has reached the site, so the client is destroyed in the
            // middle of a request rather than before it is sent.
            QTRY_VERIFY(!site.requests.isEmpty());
        }
        // Gives a late callback 100 ms of event loop; a callback for a destroyed client must never
        // run.
        QTest::qWait(100);
        QVERIFY(!answered);
    }

    void cookiesStayWithTheirHost_data()
    {
        QTest::addColumn<QString>("domain");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QByteArray>("header");
        // All rows except two ask for this API URL on the jar's own host.
        const QString site = QStringLiteral("https://www.geocaching.com/api/proxy/web/v1/LogDrafts");
        // A secure cookie for the exact host is sent over https.
        QTest::newRow("the host's own") << "www.geocaching.com" << "/" << true << site << QByteArray("a=1");
        // A leading dot makes the cookie valid across the domain, so it reaches the www host.
        QTest::newRow("the site's domain") << ".geocaching.com" << "/" << false << site << QByteArray("a=1");
        QTest::newRow("another host's") << "tracker.example" << "/" << false << site << QByteArray();
        // Domain matching must fall on label boundaries: this host and the next row's domain only
        // share trailing characters with the jar's host.
        QTest::newRow("a host that only ends like it")
            << "evilgeocaching.com" << "/" << false << site << QByteArray();
        QTest::newRow("a domain that only ends like it") << ".ocaching.com" << "/" << false << site << QByteArray();
        // Without a leading dot, the domain is read as host-only for that exact name, so it does
        // not reach the www host.
        QTest::newRow("the domain's own, host-only")
            << "geocaching.com" << "/" << false << site << QByteArray();
        // A cookie for the jar's host is never sent to a different host.
        QTest::newRow("asked for by another host") << "www.geocaching.com" << "/" << false
                                                   << "https://tracker.example/" << QByteArray();
        // Paths match by whole segments: /play does not cover the API path, and /ap, though a
        // character prefix of /api, must not match either.
        QTest::newRow("another path") << "www.geocaching.com" << "/play" << false << site << QByteArray();
        QTest::newRow("a path like the asked one") << "www.geocaching.com" << "/ap" << false << site << QByteArray();
        // A secure cookie is withheld from http URLs, even on its own host.
        QTest::newRow("for https, asked over http")
            << "www.geocaching.com" << "/" << true << "http://www.geocaching.com/" << QByteArray();
    }
    void cookiesStayWithTheirHost()
    {
        QFETCH(QString, domain);
        QFETCH(QString, path);
        QFETCH(bool, secure);
        QFETCH(QString, to);
        QFETCH(QByteArray, header);
        // The jar is bound to one site URL, and the cookie takes exactly the row's domain, path
        // and secure flag.
        SessionCookies cookies(QUrl(QStringLiteral("https://www.geocaching.com/")));
        QNetworkCookie cookie("a", "1");
        cookie.setDomain(domain);
        cookie.setPath(path);
        cookie.setSecure(secure);
        cookies.Take(cookie);
        // The header holds name=value pairs and is empty when no cookie applies.
        QCOMPARE(cookies.HeaderFor(QUrl(to)), header);
    }

    void aRemovedCookieIsGone()
    {
        SessionCookies cookies(QUrl(QStringLiteral("https://www.geocaching.com/")));
        QNetworkCookie session("gspkauth", "x");
        session.setDomain(QStringLiteral("www.geocaching.com"));
        session.setPath(QStringLiteral("/"));
        // Take returns true when it keeps the cookie.
        QVERIFY(cookies.Take(session));
        session.setValue("y");
        QVERIFY(cookies.Take(session)); // replaced, not added
        const QUrl site(QStringLiteral("https://www.geocaching.com/"));
        // Only one gspkauth remains, carrying the newer value y.
        QCOMPARE(cookies.HeaderFor(site), QByteArray("gspkauth=y"));
        // After Drop, the jar sends nothing for the site.
        cookies.Drop(session);
        QCOMPARE(cookies.HeaderFor(site), QByteArray());
    }
};

// QTEST_GUILESS_MAIN runs the tests on a QCoreApplication, which is enough for networking without
// a display.
QTEST_GUILESS_MAIN(TestDraftsClient)
#include "tst_draftsclient.moc"
