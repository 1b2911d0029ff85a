// The site's drafts list: what is read of it, what is refused, and which logs are drafts
// already.

#include "site/logdrafts.h"
#include "testfiles.h"

#include <QTest>

// Checks the parser for a page of the site's drafts list, the test for whether a device log is
// already a draft, and the builder for the paged list URL. ParseDraftsPage turns a JSON answer
// into a total, drafts and an error string. Unusable entries are dropped without failing the page,
// while an answer that is not the expected object gives only a German error and no drafts.
// IsAlreadyDraft compares one device entry against drafts already read.
class TestLogDrafts : public QObject
{
    Q_OBJECT

private slots:
    void readsAPage()
    {
        // Of the six entries only three survive: LD4's date cannot be read, LD5 has no geocache,
        // and the last item is a string, not an object. total is taken as given, not counted.
        const DraftsPage page = ParseDraftsPage(
            R"({"total": 51, "data": [
                {"referenceCode": "LD1", "logTypeId": 2, "notePreview": "TFTC",
                 "dateLoggedUtc": "2024-06-16T03:40:00", "geocache": {"referenceCode": "GC2NY"}},
                {"referenceCode": "LD2", "logTypeId": 45, "dateLoggedUtc": "2024-06-16T14:05:59.123",
                 "geocache": {"referenceCode": "GC3NY"}},
                {"referenceCode": "LD3", "logTypeId": 77, "dateLoggedUtc": "2024-06-17T08:00:00Z",
                 "geocache": {"referenceCode": "GC4"}},
                {"referenceCode": "LD4", "logTypeId": 2, "dateLoggedUtc": "gestern", "geocache": {"referenceCode": "GC5"}},
                {"referenceCode": "LD5", "logTypeId": 2, "dateLoggedUtc": "2024-06-16T03:40:00"},
                "kein Entwurf"
            ]})");
        QCOMPARE(page.error, QString());
        QCOMPARE(page.total, 51);
        QStringList read;
        for (const SiteDraft &d : page.drafts)
            read << QStringList{d.reference, d.cacheCode, d.logType, d.loggedUtc.toString(Qt::ISODate)}.join(u' ');
        // Type id 2 reads as Found it and 45 as Needs Maintenance, while an unknown id such as 77
        // becomes "Typ 77". Fractional seconds are dropped (14:05:59.123 becomes 14:05:59), and
        // times with or without Z are both read as UTC.
        QCOMPARE(read, (QStringList{"LD1 GC2NY Found it 2024-06-16T03:40:00Z",
                                    "LD2 GC3NY Needs Maintenance 2024-06-16T14:05:59Z",
                                    "LD3 GC4 Typ 77 2024-06-17T08:00:00Z"}));
    }

    void refusesWhatIsNoList_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("why");
        QTest::newRow("the sign-in page") << QByteArray("<!DOCTYPE html><html><body>Sign in</body></html>")
                                          << "die Antwort ist kein JSON-Objekt";
        // A truncated answer fails JSON parsing and gets the same reason as the sign-in page.
        QTest::newRow("cut off") << QByteArray(R"({"total": 2, "data": [{"referenceCode": "LD1")")
                                 << "die Antwort ist kein JSON-Objekt";
        QTest::newRow("an array") << QByteArray("[]") << "die Antwort ist kein JSON-Objekt";
        QTest::newRow("no data") << QByteArray(R"({"total": 0})") << "\"total\" oder \"data\" fehlt";
        // A total given as text counts as missing.
        QTest::newRow("a total that is text") << QByteArray(R"({"total": "2", "data": []})")
                                              << "\"total\" oder \"data\" fehlt";
        // 17 MiB of spaces is refused for its size rather than as invalid JSON, so the size check
        // comes first and its limit is below that.
        QTest::newRow("huge") << QByteArray(17 * 1024 * 1024, ' ') << "die Antwort ist zu groß";
    }
    void refusesWhatIsNoList()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, why);
        const DraftsPage page = ParseDraftsPage(answer);
        // Every refusal uses the same sentence, with the reason in brackets.
        QCOMPARE(page.error, QStringLiteral("Die Website hat keine Liste der Entwürfe geschickt (%1).").arg(why));
        QVERIFY(page.drafts.empty());
    }

    void aLogIsADraftByCodeMinuteAndType_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("already");
        QTest::newRow("the same") << "GC2NY" << "03:40" << "Found it" << true;
        // Code and type compare without regard to case.
        QTest::newRow("code in small letters, type as the device writes it")
            << "gc2ny" << "03:40" << "found it" << true;
        QTest::newRow("another minute") << "GC2NY" << "03:41" << "Found it" << false;
        QTest::newRow("another type") << "GC2NY" << "03:40" << "Write Note" << false;
        QTest::newRow("another cache") << "GC2NZ" << "03:40" << "Found it" << false;
    }
    void aLogIsADraftByCodeMinuteAndType()
    {
        QFETCH(QString, code);
        QFETCH(QString, time);
        QFETCH(QString, type);
        QFETCH(bool, already);
        // The draft's time is 03:40:59, so matching goes by minute: 03:40 matches even though the
        // seconds differ.
        const std::vector<SiteDraft> drafts = {
            {"LD1", "GC2NY", "Found it", QDateTime(QDate(2024, 6, 16), QTime(3, 40, 59), Qt::UTC)}};
        QCOMPARE(IsAlreadyDraft(DeviceEntry(code, "2024-06-16", time, type, true), drafts), already);
    }

    void asksForPagesOfFifty()
    {
        // skip is the offset passed in and take is always 50; base URLs with and without a
        // trailing slash give the same path.
        QCOMPARE(DraftsListUrl("https://www.geocaching.com/", 50).toString(),
                 QStringLiteral("https://www.geocaching.com/api/proxy/web/v1/LogDrafts?skip=50&take=50"));
        QCOMPARE(DraftsListUrl("http://127.0.0.1:8080", 0).toString(),
                 QStringLiteral("http://127.0.0.1:8080/api/proxy/web/v1/LogDrafts?skip=0&take=50"));
    }
};

QTEST_GUILESS_MAIN(TestLogDrafts)
#include "tst_logdrafts.moc"
