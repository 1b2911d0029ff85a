// The device's own log file: what it takes, what it skips and counts, and what it refuses.

#include "records/devicelogs.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Start of every test document: the XML declaration and the logs root element with its namespace
// declarations. Each test appends log elements and, unless the document is meant to be cut off,
// the closing root tag.
const QByteArray Head = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                        "<logs xmlns=\"http://www.garmin.com/xmlschemas/geocache_visits/v1\" "
                        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";

// Builds one log element with code, time, result and comment children, in that order. The values
// go in unescaped, so a row can put control bytes or an empty code straight into the XML. With the
// defaults, log("GC1", t) has the result "found it" and an empty comment.
QByteArray log(const QByteArray &code, const QByteArray &time, const QByteArray &result = "found it",
               const QByteArray &comment = "")
{
    return "<log><code>" + code + "</code><time>" + time + "</time><result>" + result + "</result><comment>" +
           comment + "</comment></log>";
}

// "code utc offset result" per log taken.
QStringList described(const DeviceLogsContent &content)
{
    QStringList lines;
    // The UTC moment is printed in ISO form with a trailing Z, and the offset is printed through
    // OffsetText, so 11:40:03+02:00 reads as 09:40:03Z UTC+02:00. The parser keeps the moment and
    // its offset as separate values.
    for (const DeviceLog &l : content.logs)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(l.code, l.utc.toString(Qt::ISODate), OffsetText(l.offsetSeconds), l.result);
    return lines;
}

} // namespace

class TestDeviceLogs : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a document the parser accepts, the lines it must take, and how many logs it must
    // skip.
    void takesWhatIsWholeAndCountsTheRest_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<int>("skipped");

        QTest::newRow("a device's own file")
            << log("GC1XRPM", "2016-09-03T11:40:03+02:00") + log("GC5G5F5", "2016-09-03T11:40:24+02:00", "did not find")
            << QStringList{"GC1XRPM 2016-09-03T09:40:03Z UTC+02:00 found it",
                           "GC5G5F5 2016-09-03T09:40:24Z UTC+02:00 did not find"}
            << 0;
        // 23:40:12 at -04:00 is 03:40:12 UTC on the next day, so the UTC date moves on while the
        // offset keeps the local day recoverable.
        QTest::newRow("a trip west, across midnight in UTC")
            << log("GC2TRIP", "2024-06-15T23:40:12-04:00")
            << QStringList{"GC2TRIP 2024-06-16T03:40:12Z UTC-04:00 found it"} << 0;
        // A half-hour offset: 10:00+05:30 is 04:30 UTC. A bare Z is read as offset zero and
        // printed as UTC+00:00.
        QTest::newRow("half hours and UTC itself")
            << log("GC3IND", "2024-01-05T10:00:00+05:30") + log("GC4UK", "2024-01-05T10:00:00Z")
            << QStringList{"GC3IND 2024-01-05T04:30:00Z UTC+05:30 found it",
                           "GC4UK 2024-01-05T10:00:00Z UTC+00:00 found it"}
            << 0;
        // A result word the parser does not know is kept as written rather than refused.
        QTest::newRow("an unknown word stays as it is")
            << log("GC5", "2016-09-03T11:40:03+02:00", "Ist umgezogen")
            << QStringList{"GC5 2016-09-03T09:40:03Z UTC+02:00 Ist umgezogen"} << 0;
        // The empty code makes only that log skipped; the log after it is still taken.
        QTest::newRow("an empty code")
            << log("", "2016-09-03T11:40:03+02:00") + log("GC6", "2016-09-03T12:00:00+02:00")
            << QStringList{"GC6 2016-09-03T10:00:00Z UTC+02:00 found it"} << 1;
        QTest::newRow("control bytes in a code")
            << log("GC\x01\x02X", "2016-09-03T11:40:03+02:00") + log("GC7", "2016-09-03T12:00:00+02:00")
            << QStringList{"GC7 2016-09-03T10:00:00Z UTC+02:00 found it"} << 1;
        // Five logs, none with a usable time: a word, a time with no offset, February 30, an
        // offset of +23:00, and a log with no time element at all. Each adds one to skipped, and
        // none sets the error.
        QTest::newRow("times that cannot be read")
            << log("GC8", "gestern") + log("GC9", "2016-09-03T11:40:03") + log("GCA", "2016-02-30T11:40:03+02:00") +
                   log("GCB", "2016-09-03T11:40:03+23:00") + "<log><code>GCC</code></log>"
            << QStringList() << 5;
        // A log nested inside another element is neither taken nor counted as skipped. An unknown
        // child of a top-level log is ignored. The missing result gives an empty result, hence the
        // trailing blank in the expected line; a missing comment is no reason to skip.
        QTest::newRow("other elements are passed over")
            << QByteArray("<extra><log><code>GCX</code></log></extra><log><note>n</note><code>GCD</code>"
                          "<time>2016-09-03T11:40:03+02:00</time></log>")
            << QStringList{"GCD 2016-09-03T09:40:03Z UTC+02:00 "} << 0;
        // The document ends inside the second log. The whole first log is kept, the broken one
        // counts as skipped, and no error is reported.
        QTest::newRow("cut off in a log") << log("GCE", "2016-09-03T11:40:03+02:00") + "<log><code>GCF</code><ti"
                                          << QStringList{"GCE 2016-09-03T09:40:03Z UTC+02:00 found it"} << 1;
    }
    void takesWhatIsWholeAndCountsTheRest()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, taken);
        QFETCH(int, skipped);
        // Only the cut-off row ends in "<ti"; every other row gets the closing tag so that its
        // document is whole.
        const bool cutOff = body.endsWith("<ti");
        const DeviceLogsContent content = ParseDeviceLogs(QByteArray(Head + body + (cutOff ? "" : "</logs>")), "x.xml");
        // Every row here is accepted, so the error must stay empty whatever was skipped.
        QCOMPARE(content.error, QString());
        QCOMPARE(described(content), taken);
        QCOMPARE(content.skipped, skipped);
    }

    // Files of the wrong kind: each must give an error, no logs and a skipped count of zero.
    void refusesWhatIsNoSuchFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        // A line in the comma-separated visits format fails as XML on its first line.
        QTest::newRow("a visits file") << QByteArray("GC1,2016-09-25T10:15Z,Found it,\"\"\r\n") << "Zeile 1 ist kein gültiges XML.";
        // Whitespace alone counts as an empty file, not as invalid XML.
        QTest::newRow("empty") << QByteArray(" \r\n") << "die Datei ist leer.";
        QTest::newRow("another XML file") << QByteArray("<?xml version=\"1.0\"?><gpx><wpt/></gpx>")
                                          << "kein Element \"logs\".";
        // One hundred thousand open elements with no end: the parser refuses by nesting depth.
        QTest::newRow("nested without end") << Head + QByteArray("<a>").repeated(100000) << "zu tief verschachtelt.";
        // A stray closing log tag after a complete log makes the whole file ill-formed. The good
        // log before it is not kept either, as the checks below require.
        QTest::newRow("ill-formed") << Head + log("GC1", "2016-09-03T11:40:03+02:00") + "</log></logs>"
                                    << "Zeile 1 ist kein gültiges XML.";
    }
    void refusesWhatIsNoSuchFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        const DeviceLogsContent content = ParseDeviceLogs(bytes, "/media/gps/Garmin/geocache_logs.xml");
        // The error starts with a fixed sentence naming the given path, followed by the reason.
        // startsWith allows more text after the reason, and QVERIFY2 prints the whole error if the
        // check fails.
        QVERIFY2(content.error.startsWith(QStringLiteral("Datei \"/media/gps/Garmin/geocache_logs.xml\" ist keine "
                                                         "Log-Datei eines GPS-Geräts (geocache_logs.xml): ") +
                                          why),
                 qPrintable(content.error));
        QVERIFY(content.logs.empty());
        QCOMPARE(content.skipped, 0);
    }

    // Matching ignores letter case (FOUND IT) and returns the log type's own spelling. An unknown
    // word comes back trimmed of blanks but otherwise unchanged.
    void resultWordsBecomeLogTypes_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("type");
        QTest::newRow("found it") << "found it" << "Found it";
        QTest::newRow("in capitals") << "FOUND IT" << "Found it";
        QTest::newRow("did not find") << "did not find" << "Didn't find it";
        QTest::newRow("needs repair") << "needs repair" << "Needs Maintenance";
        QTest::newRow("a visits file's name") << "webcam photo taken" << "WebCam Photo taken";
        QTest::newRow("unknown, kept") << " Ist umgezogen " << "Ist umgezogen";
    }
    void resultWordsBecomeLogTypes()
    {
        QFETCH(QString, word);
        QFETCH(QString, type);
        QCOMPARE(LogTypeOfResult(word), type);
    }

    // Seconds east of UTC become "UTC±HH:MM". 7200 is two hours, -(3·3600+1800) = -12600 is minus
    // three and a half hours, and zero is written with a plus sign.
    void offsetsAreWrittenAsTheListShowsThem()
    {
        QCOMPARE(OffsetText(7200), QStringLiteral("UTC+02:00"));
        QCOMPARE(OffsetText(-4 * 3600), QStringLiteral("UTC-04:00"));
        QCOMPARE(OffsetText(-(3 * 3600 + 1800)), QStringLiteral("UTC-03:30"));
        QCOMPARE(OffsetText(0), QStringLiteral("UTC+00:00"));
    }

    // The log file is looked for in the visits file's directory, with its name matched regardless
    // of letter case, so Geocache_Logs.XML is found. Before that file exists the result is an
    // empty string. An empty logs root then reads with no error and no logs.
    void isFoundBesideTheVisitsFile()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Garmin"));
        const QString visits = WriteTestFile(dir.filePath("Garmin/geocache_visits.txt"), "");
        QCOMPARE(DeviceLogsBeside(visits), QString());
        const QString logs = WriteTestFile(dir.filePath("Garmin/Geocache_Logs.XML"), Head + "</logs>");
        QCOMPARE(DeviceLogsBeside(visits), logs);
        const DeviceLogsContent content = ReadDeviceLogs(logs);
        QCOMPARE(content.error, QString());
        QVERIFY(content.logs.empty());
    }
};

// Runs the tests with a core application object and no GUI.
QTEST_GUILESS_MAIN(TestDeviceLogs)
#include "tst_devicelogs.moc"
