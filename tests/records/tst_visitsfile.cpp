/*
 * Tests how device visit files and device XML log files are read and imported into a field-notes
 * list. Helpers in the anonymous namespace turn a text into the bytes of a chosen encoding and
 * flatten each parsed entry into five strings, so data-driven rows can compare whole files at
 * once. Parser tests call ParseVisitsFile on raw bytes. Import tests write real files into a
 * QTemporaryDir, call ImportVisitsFile, and then check the list's entries, flags and numbering and
 * the outcome's error and information texts. Before each test, init sets the user zone to
 * UTC+02:00.
 */
#include "records/composition.h"
#include "records/fieldnoteslist.h"
#include "records/filemessages.h"
#include "records/userfile.h"
#include "records/visitsfile.h"
#include "testfiles.h"
#include "timezones/localtime.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the byte form of a test text. A trailing "+BOM" is cut off the encoding name and asks the
// encoder to write a byte-order mark. For example, "UTF-16LE+BOM" encodes as UTF-16LE with a
// leading mark, and plain "UTF-16LE" encodes without one.
QByteArray encoded(const QString &text, const QString &encoding)
{
    // The code-page name is handled on its own path, with the encoder's default flags and no
    // suffix handling.
    if (encoding == QLatin1String("windows-1252")) {
        QStringEncoder encoder("windows-1252");
        return encoder.encode(text);
    }
    // The suffix is four characters long, which is why chopped(4) recovers the bare encoder name.
    const bool bom = encoding.endsWith(QLatin1String("+BOM"));
    const QString name = bom ? encoding.chopped(4) : encoding;
    QStringEncoder encoder(name.toLatin1().constData(),
                           bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Orders one entry's UTC date and time between the code and the log type, so a parsed file can be
// compared against plain string lists.
QStringList fields(const FieldNote &e)
{
    return {e.cacheCode(), e.utcDate(), e.utcTime(), e.logType(), e.notes()};
}

// Parses with a default TypeFilter and keeps only the five compared fields of each entry, dropping
// counts and errors.
QList<QStringList> parsed(const QByteArray &bytes)
{
    const VisitsFileContent content = ParseVisitsFile(bytes, TypeFilter{});
    QList<QStringList> result;
    for (const FieldNote &e : content.entries)
        result << fields(e);
    return result;
}

const QString TwoVisits = QStringLiteral("GC1A2B3,2016-09-25T10:15Z,Found it,\"Grüße, schöner Cache\"\r\n"
                                         "GC4D5E6,2016-09-25T11:20Z,Didn't find it,\"\"\r\n");

} // namespace

class TestVisitsFile : public QObject
{
    Q_OBJECT

private slots:
    // Setting the zone in init, rather than only once, also restores UTC+02:00 after a test that
    // switched to Berlin and then failed a QCOMPARE before reaching its own reset.
    void init() { LocalTime::setUserZone(QTimeZone(7200)); }
    void cleanupTestCase() { LocalTime::resetUserZone(); }

    // Every row must yield the same two entries, whatever the byte encoding and with or without a
    // mark. This includes UTF-16LE with no mark.
    void readsEveryEncodingAlike_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::addColumn<QString>("notes");
        const QString latin = QStringLiteral("Grüße, schöner Cache");
        const QString polish = QStringLiteral("Dziękuję, było miło – ł ę ś");
        QTest::newRow("Windows-1252") << "windows-1252" << latin;
        QTest::newRow("UTF-16LE with mark") << "UTF-16LE+BOM" << polish;
        QTest::newRow("UTF-16LE without mark, as devices write it") << "UTF-16LE" << polish;
        QTest::newRow("UTF-16BE with mark") << "UTF-16BE+BOM" << polish;
        QTest::newRow("UTF-16BE without mark") << "UTF-16BE" << polish;
        QTest::newRow("UTF-8 with mark") << "UTF-8+BOM" << polish;
        QTest::newRow("UTF-8 without mark") << "UTF-8" << polish;
        QTest::newRow("UTF-16LE, Latin-1 letters") << "UTF-16LE+BOM" << latin;
    }
    // The notes text is placed inside quotes on the first line, so commas in it must not split
    // fields.
    void readsEveryEncodingAlike()
    {
        QFETCH(QString, encoding);
        QFETCH(QString, notes);
        const QString text = QStringLiteral("GC1A2B3,2016-09-25T10:15Z,Found it,\"%1\"\r\n"
                                            "GC4D5E6,2016-09-25T11:20Z,Didn't find it,\"\"\r\n")
                                 .arg(notes);
        const QList<QStringList> expected = {{"GC1A2B3", "2016-09-25", "10:15", "Found it", notes},
                                             {"GC4D5E6", "2016-09-25", "11:20", "Didn't find it", ""}};
        QCOMPARE(parsed(encoded(text, encoding)), expected);
    }

    // Bytes above 0x7F in an unmarked file are read as Windows-1252, so the three high bytes must
    // come back as the euro sign and the German quotation marks shown in the expected string.
    void eightBitBytesAreTheCodePage()
    {
        QCOMPARE(parsed("GC1,2016-09-25T10:15Z,Found it,\"5 \x80 \x84gut\x93\"\n").value(0).value(4),
                 QStringLiteral("5 € „gut“"));
    }

    // Each row lists the cache codes expected in order. The test also requires that no error is
    // reported and no line is counted as skipped.
    void followsTheLineRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("line feeds only")
            << QByteArray("GC1,2016-09-25T10:15Z,Found it,\"\"\nGC2,2016-09-25T10:16Z,Found it,\"\"")
            << QStringList{"GC1", "GC2"};
        QTest::newRow("blank lines between")
            << QByteArray("\r\nGC1,2016-09-25T10:15Z,Found it,\"\"\r\n\r\n\r\n"
                          "GC2,2016-09-25T10:16Z,Found it,\"\"\r\n\r\n")
            << QStringList{"GC1", "GC2"};
        // The carriage return inside "G\rC1" is removed rather than splitting the line, so the
        // code reads as GC1.
        QTest::newRow("carriage returns never count")
            << QByteArray("G\rC1,2016-09-25T10:15Z,Found it,\"\"\r\r\n") << QStringList{"GC1"};
        // Nothing after the 0x1A byte is read, so GC2 never appears even though its line is well
        // formed.
        QTest::newRow("end-of-file character ends the file")
            << QByteArray(
                   "GC1,2016-09-25T10:15Z,Found it,\"\"\r\n\x1AGC2,2016-09-25T10:16Z,Found it,\"\"\r\n")
            << QStringList{"GC1"};
        // Two UTF-8 marks before GC1 and the "xy" before GC2 are dropped, because everything ahead
        // of the first G on a line is discarded.
        QTest::newRow("characters before the first G go")
            << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFGC1,2016-09-25T10:15Z,Found "
                          "it,\"\"\r\nxyGC2,2016-09-25T10:16Z,Found it,\"\"")
            << QStringList{"GC1", "GC2"};
        // The explicit length keeps the embedded zero byte, which the C-string constructor would
        // stop at. The count of 34 ends right after the closing quotes, so this line also has no
        // line end.
        QTest::newRow("zero characters are dropped")
            << QByteArray("G\0C1,2016-09-25T10:15Z,Found it,\"\"\r\n", 34) << QStringList{"GC1"};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("only blank lines") << QByteArray("\r\n\r\n\n") << QStringList{};
    }
    void followsTheLineRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, codes);
        const VisitsFileContent content = ParseVisitsFile(bytes, TypeFilter{});
        QVERIFY(content.error.isEmpty());
        QStringList actual;
        for (const FieldNote &e : content.entries)
            actual << e.cacheCode();
        QCOMPARE(actual, codes);
        QCOMPARE(content.skippedLines, 0);
    }

    // Every row contains a line that starts with the 0x02 control byte. This holds at the file
    // start, after a UTF-8 mark, in UTF-16, or after a valid visit, and each such file must be
    // refused as a whole.
    void rejectsAWorkingFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("header line") << QByteArray(
            "\x02"
            "100\x03\r\n\x02GC1,2016-09-25,10:15,Found it,\x02\x03\x02\x03\x02\x03"
            "1\r\n");
        QTest::newRow("working file in UTF-16")
            << encoded(QStringLiteral("\u0002100\u0003\r\n"), "UTF-16LE+BOM");
        QTest::newRow("working file with UTF-8 mark") << QByteArray("\xEF\xBB\xBF\x02"
                                                                    "100\x03\r\n");
        QTest::newRow("later line") << QByteArray("GC1,2016-09-25T10:15Z,Found it,\"\"\r\n\x02GC2\r\n");
    }
    void rejectsAWorkingFile()
    {
        QFETCH(QByteArray, bytes);
        const VisitsFileContent content = ParseVisitsFile(bytes, TypeFilter{});
        // The whole file is rejected with this exact text, and the valid GC1 visit in the "later
        // line" row is not kept either.
        QCOMPARE(content.error, QStringLiteral("Falsches Format !"));
        QVERIFY(content.entries.empty());
    }

    // A quoted note continues over line ends until its closing quote. Line ends inside it are
    // stored as CRLF, so the bare LF in "a\nb\nc" comes back as "a\r\nb\r\nc".
    void joinsNotesThatSpanLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("notes");
        QTest::newRow("two lines") << "GC1,2016-09-25T10:15Z,Found it,\"Erste Zeile\r\nzweite Zeile\"\r\n"
                                      "GC2,2016-09-25T10:16Z,Found it,\"kurz\"\r\n"
                                   << QStringList{"Erste Zeile\r\nzweite Zeile", "kurz"};
        QTest::newRow("blank line inside") << "GC1,2016-09-25T10:15Z,Found it,\"oben\r\n\r\nunten\"\r\n"
                                           << QStringList{"oben\r\n\r\nunten"};
        QTest::newRow("line feeds only") << "GC1,2016-09-25T10:15Z,Found it,\"a\nb\nc\"\n"
                                         << QStringList{"a\r\nb\r\nc"};
        // The continuation holds a time and commas like a visit line, yet it stays note text
        // because it does not start a new visit.
        QTest::newRow("continuation with commas and a time")
            << "GC1,2016-09-25T10:15Z,Found it,\"Start\r\nTreffen 10:15Z, danach,\"\r\n"
            << QStringList{"Start\r\nTreffen 10:15Z, danach,"};
        QTest::newRow("never closed, at the end")
            << "GC1,2016-09-25T10:15Z,Found it,\"offen\r\nweiter" << QStringList{"offen\r\nweiter"};
        // An unclosed note ends where a line that begins a new visit appears, so GC2 is still read
        // with its own note.
        QTest::newRow("never closed, next visit begins")
            << "GC1,2016-09-25T10:15Z,Found it,\"offen\r\nweiter\r\nGC2,2016-09-25T10:16Z,Found it,\"zu\"\r\n"
            << QStringList{"offen\r\nweiter", "zu"};
        // A single quote at the end of the line opens a note instead of being read as an empty
        // one, so the note starts with the line break.
        QTest::newRow("lone quote opens") << "GC1,2016-09-25T10:15Z,Found it,\"\r\nText\"\r\n"
                                          << QStringList{"\r\nText"};
    }
    void joinsNotesThatSpanLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, notes);
        // Each row runs once as code-page bytes and once as unmarked UTF-16LE, so joining must not
        // depend on the encoding.
        for (const char *encoding : {"windows-1252", "UTF-16LE"}) {
            const VisitsFileContent content =
                ParseVisitsFile(encoded(text, QLatin1String(encoding)), TypeFilter{});
            QStringList actual;
            for (const FieldNote &e : content.entries)
                actual << e.notes();
            QCOMPARE(actual, notes);
            QCOMPARE(content.skippedLines, 0);
        }
    }

    // Three lines are skipped: the device header, the free sentence, and GC2, whose time 25:70 is
    // not valid. GC1 and GC3 remain, and the message switches between singular and plural wording.
    void skipsAndCountsLinesThatAreNoVisits()
    {
        const QByteArray bytes = "Exported by device\r\n"
                                 "GC1,2016-09-25T10:15Z,Found it,\"zu\"\r\n"
                                 "noch ein Satz ohne Eintrag\r\n"
                                 "GC2,2016-09-25T25:70Z,Found it,\"\"\r\n"
                                 "GC3,2016-09-25T10:16Z,Found it,\"\"\r\n";
        const VisitsFileContent content = ParseVisitsFile(bytes, TypeFilter{});
        QCOMPARE(content.entries.size(), size_t(2));
        QCOMPARE(content.skippedLines, 3);
        QCOMPARE(SkippedLinesMessage(3),
                 QStringLiteral("3 Zeilen der Datei sind keine Feldnotizen und wurden übersprungen."));
        QCOMPARE(SkippedLinesMessage(1),
                 QStringLiteral("1 Zeile der Datei ist keine Feldnotiz und wurde übersprungen."));
    }

    // With the user zone at UTC+02:00, the entries are sorted by time as GC3 (21:00Z), GC1
    // (22:30Z), GC2 (23:30Z). Their local times become 23:00 on the same day, 00:30 on the next
    // day, and 01:30.
    void importReplacesTheListSortedAndCorrected()
    {
        QTemporaryDir dir;
        const QString path = WriteTestFile(
            dir.filePath("geocache_visits.txt"),
            encoded(QStringLiteral("GC2,2016-12-31T23:30Z,Found it,\"\"\r\n"
                                   "GC1,2016-12-31T22:30Z,Attended,\"\"\r\n"
                                   "GC3,2016-12-31T21:00Z,Needs Maintenance,\"Logbuch voll\"\r\n"),
                    "UTF-16LE"));
        // The list starts with one blank entry and the modified flag set, to show that the import
        // replaces the entries and clears the flag.
        FieldNotesList list;
        list.SetRunningNumber(100);
        list.ReplaceEntries({FieldNote()});
        list.SetModified(true);
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        QVERIFY(outcome.error.isEmpty());
        QVERIFY(outcome.information.isEmpty());
        QCOMPARE(list.Count(), 3);
        QCOMPARE(list.Entry(0).cacheCode(), QStringLiteral("GC3"));
        QCOMPARE(list.Entry(0).localDate(), QStringLiteral("2016-12-31"));
        QCOMPARE(list.Entry(0).localTime(), QStringLiteral("23:00"));
        QCOMPARE(list.Entry(1).localDate(), QStringLiteral("2017-01-01"));
        QCOMPARE(list.Entry(1).localTime(), QStringLiteral("00:30"));
        // Two of the three entries count as loggable, so the end number is the running number plus
        // that count minus one: 100 + 2 - 1 = 101.
        QCOMPARE(list.LoggableCount(), 2);
        QCOMPARE(list.EndNumber(), 101);
        QCOMPARE(list.CurrentFile(), path);
        QCOMPARE(list.CurrentKind(), CurrentFileKind::DeviceFile);
        QVERIFY(list.IsOpen());
        QVERIFY(!list.IsModified());
    }

    // The record's geocaching exports come unmarked, found by code (any case) and UTC
    // minute; an Opencaching export, an unrecorded minute or a filtered type change nothing.
    void importLeavesExportedVisitsUnmarked_data()
    {
        // In "marks", each character is one list entry in time order, with 1 for ticked. The end
        // number follows the same rule as above; for example, three ticked entries give 100 + 3 -
        // 1 = 102.
        QTest::addColumn<QStringList>("recorded"); // "site code moment"
        QTest::addColumn<QString>("marks");
        QTest::addColumn<int>("leftUnmarked");
        QTest::addColumn<int>("endNumber");
        QTest::newRow("nothing recorded") << QStringList() << "1101" << 0 << 102;
        QTest::newRow("two sent to geocaching.com")
            << QStringList{"g GC1 2016-09-25T10:15Z", "g GC4 2016-09-25T13:00Z"} << "0100" << 2 << 100;
        QTest::newRow("unmarked by the type filter anyway")
            << QStringList{"g GC3 2016-09-25T12:30Z"} << "1101" << 0 << 102;
        QTest::newRow("recorded in capitals, device wrote small")
            << QStringList{"g GC2 2016-09-25T11:40Z"} << "1001" << 1 << 101;
        QTest::newRow("only to opencaching.de") << QStringList{"o GC1 2016-09-25T10:15Z"} << "1101" << 0 << 102;
        QTest::newRow("another minute of the same cache")
            << QStringList{"g GC1 2016-09-25T10:16Z"} << "1101" << 0 << 102;
    }
    void importLeavesExportedVisitsUnmarked()
    {
        QFETCH(QStringList, recorded);
        QFETCH(QString, marks);
        QFETCH(int, leftUnmarked);
        QFETCH(int, endNumber);
        QTemporaryDir dir;
        const QString path = WriteTestFile(dir.filePath("geocache_visits.txt"),
                                           "GC1,2016-09-25T10:15Z,Found it,\"\"\r\n"
                                           "gc2,2016-09-25T11:40Z,Found it,\"\"\r\n"
                                           "GC3,2016-09-25T12:30Z,Didn't find it,\"\"\r\n"
                                           "GC4,2016-09-25T13:00Z,Found it,\"\"\r\n");
        ExportedVisits exported;
        const QDateTime when(QDate(2016, 9, 25), QTime(21, 0), Qt::UTC);
        // Each recorded line is split into site, code and UTC moment. Its key is looked up or
        // created in the map, and the time is stored under the geocaching or opencaching slot.
        for (const QString &line : recorded) {
            const QStringList parts = line.split(u' ');
            ExportedVisit &visit = exported[VisitKeyOf(parts[1], parts[2])];
            (parts[0] == QLatin1String("g") ? visit.geocaching : visit.opencaching) = when;
        }
        FieldNotesList list;
        list.SetRunningNumber(100);
        // The type filter leaves "Didn't find it" unmarked: that is no visit left out for the record.
        TypeFilter filter;
        filter.setOn(int(LogType::DidntFindIt), false);
        list.SetTypeFilter(filter);
        // The lambda hands the import a pointer to the map of exported visits built above.
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path, [&exported] { return &exported; });
        QCOMPARE(outcome.error, QString());
        QString got;
        for (int i = 0; i < list.Count(); ++i)
            got += list.IsTicked(i) ? u'1' : u'0';
        QCOMPARE(got, marks);
        QCOMPARE(outcome.leftUnmarked, leftUnmarked);
        QCOMPARE(list.EndNumber(), endNumber);
        QVERIFY(!list.IsModified());
    }

    // The device's log file beside the visits gives their local time; the upload line keeps
    // UTC. The user lives in Berlin.
    void deviceLogsBesideGiveTheLocalTime_data()
    {
        QTest::addColumn<QByteArray>("visit");
        QTest::addColumn<QByteArray>("logTime");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("summer at home, +02:00")
            << QByteArray("GC1SUM,2016-09-03T09:40Z") << QByteArray("2016-09-03T11:40:03+02:00") << "2016-09-03"
            << "11:40" << "Ortszeit des Geräts, UTC+02:00";
        QTest::newRow("a trip to New York, its own day")
            << QByteArray("GC2NY,2024-06-16T03:40Z") << QByteArray("2024-06-15T23:40:12-04:00") << "2024-06-15"
            << "23:40" << "Ortszeit des Geräts, UTC-04:00";
        QTest::newRow("small letters in the visits file")
            << QByteArray("gc3low,2024-06-16T03:40Z") << QByteArray("2024-06-15T22:40:59-05:00") << "2024-06-15"
            << "22:40" << "Ortszeit des Geräts, UTC-05:00";
        QTest::newRow("another minute: the zone decides")
            << QByteArray("GC4NO,2024-06-16T03:41Z") << QByteArray("2024-06-15T23:40:12-04:00") << "2024-06-16"
            << "05:41" << "";
    }
    // In each row, the log's time must fall in the same UTC minute as the visit for its offset to
    // apply. For example, 23:40:12-04:00 is 03:40Z, which matches GC2NY's 03:40Z but not GC4NO's
    // 03:41Z. In that case, GC4NO gets Berlin summer time instead: 05:41 on 2024-06-16.
    void deviceLogsBesideGiveTheLocalTime()
    {
        QFETCH(QByteArray, visit);
        QFETCH(QByteArray, logTime);
        QFETCH(QString, day);
        QFETCH(QString, time);
        QFETCH(QString, tooltip);
        // Set here rather than left at init's fixed offset, so that dates without a device time
        // follow Berlin's summer offset.
        LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Garmin"));
        const QString path = WriteTestFile(dir.filePath("Garmin/geocache_visits.txt"),
                                           "GC9OLD,2010-06-14T10:00Z,Found it,\"\"\r\n" + visit + ",Found it,\"\"\r\n");
        // The log file carries the code in capitals, so the "gc3low" row checks that matching
        // ignores case.
        const QByteArray code = visit.left(visit.indexOf(',')).toUpper();
        // The first log has an empty code and must be skipped and counted. GC9OLD therefore keeps
        // the zone's time, 10:00Z + 2h = 12:00.
        WriteTestFile(dir.filePath("Garmin/geocache_logs.xml"),
                      "<?xml version=\"1.0\" encoding=\"utf-8\"?><logs xmlns=\"http://www.garmin.com/xmlschemas/"
                      "geocache_visits/v1\"><log><code></code><time>2010-06-14T12:00:00+02:00</time></log><log><code>" +
                          code + "</code><time>" + logTime + "</time><result>found it</result></log></logs>");
        FieldNotesList list;
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        QCOMPARE(outcome.error, QString());
        // A device time is expected exactly when the row gives a tooltip, and the tooltip names
        // the offset that was used.
        QCOMPARE(outcome.deviceTimes, tooltip.isEmpty() ? 0 : 1);
        // The empty code is skipped and told; the other visit keeps the zone's time.
        QCOMPARE(outcome.information, SkippedDeviceLogsMessage(1));
        QCOMPARE(list.Entry(0).localTime(), QStringLiteral("12:00"));
        const FieldNote &entry = list.Entry(1);
        QCOMPARE(entry.localDate(), day);
        QCOMPARE(entry.localTime(), time);
        QCOMPARE(list.index(1, FieldNotesList::ColTime).data(Qt::ToolTipRole).toString(), tooltip);
        QCOMPARE(list.index(1, FieldNotesList::ColDate).data(Qt::ToolTipRole).toString(), tooltip);
        // The log text names the local day and time; the line itself stays in UTC.
        const QString line = ComposeUploadLine(list, {"am {Datum} um {Zeit}", ""}, 1);
        // The visit's own code and UTC moment are repeated unchanged, while the placeholders in
        // the notes get the local day and time.
        QCOMPARE(line, QString::fromLatin1(visit) + QStringLiteral(",Found it,\"am %1 um %2\"").arg(day, time));
        LocalTime::resetUserZone();
    }

    // The device's log file imported on its own: each log an entry with its own local time.
    void importsTheDeviceLogFileItself()
    {
        // Four logs are written, and the last one has an empty code. The result is three entries
        // in time order, with the skipped log reported once.
        LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
        QTemporaryDir dir;
        const QString path = WriteTestFile(
            dir.filePath("geocache_logs.xml"),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<logs xmlns=\"http://www.garmin.com/"
            "xmlschemas/geocache_visits/v1\"><log><code>GC2NY</code><time>2024-06-15T23:40:12-04:00</time>"
            "<result>found it</result><comment>Sch\xC3\xB6ne Dose</comment></log><log><code>GC1A</code>"
            "<time>2024-06-14T10:00:00+02:00</time><result>needs repair</result><comment/></log><log><code>GC3"
            "</code><time>2024-06-16T09:00:00+02:00</time><result>Ist umgezogen</result></log><log><code>"
            "</code><time>2024-06-16T09:00:00+02:00</time></log></logs>");
        FieldNotesList list;
        TypeFilter filter;
        filter.setOn(int(LogType::NeedsMaintenance), false);
        list.SetTypeFilter(filter);
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.information, SkippedDeviceLogsMessage(1));
        QCOMPARE(outcome.deviceTimes, 3);
        QStringList rows;
        for (int i = 0; i < list.Count(); ++i) {
            const FieldNote &e = list.Entry(i);
            rows << QStringList{e.cacheCode(),  e.localDate(), e.localTime(), e.utcDate(), e.utcTime(),
                                e.logType(),       e.notes(), e.isMarked() ? "1" : "0"}
                        .join(u' ');
        }
        // "needs repair" becomes Needs Maintenance and is unticked by the filter. "found it"
        // becomes Found it, ticked, with its UTF-8 comment decoded. The unknown result "Ist
        // umgezogen" is kept as written and left unticked. Empty notes leave two spaces in the
        // joined row.
        QCOMPARE(rows, (QStringList{"GC1A 2024-06-14 10:00 2024-06-14 08:00 Needs Maintenance  0",
                                    "GC2NY 2024-06-15 23:40 2024-06-16 03:40 Found it Schöne Dose 1",
                                    "GC3 2024-06-16 09:00 2024-06-16 07:00 Ist umgezogen  0"}));
        QCOMPARE(list.CurrentKind(), CurrentFileKind::DeviceFile);
        LocalTime::resetUserZone();
    }

    // A log file with no usable logs, or an XML file whose root is not "logs", ends in an error.
    // The error message contains the path with native separators.
    void refusesADeviceLogFileWithoutLogs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("only damaged logs") << QByteArray("<logs><log><code></code></log></logs>")
                                           << "Datei \"%1\" enthält keine Feldnotizen.";
        QTest::newRow("another XML file") << QByteArray("<?xml version=\"1.0\"?><gpx/>")
                                          << "Datei \"%1\" ist keine Log-Datei eines GPS-Geräts (geocache_logs.xml): "
                                             "kein Element \"logs\".";
    }
    void refusesADeviceLogFileWithoutLogs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = WriteTestFile(dir.filePath("geocache_logs.xml"), bytes);
        FieldNotesList list;
        list.ReplaceEntries({DeviceEntry("GC9", "2016-09-25", "10:15", "Found it", true)});
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        QCOMPARE(outcome.error, message.arg(QDir::toNativeSeparators(path)));
        // A refused file leaves the existing entry in place.
        QCOMPARE(list.Count(), 1);
    }

    // A broken log file beside the visits does not stop the import. The problem is reported in the
    // information text, and the local time comes from the zone: 03:40Z in Berlin summer is 05:40.
    void aDamagedDeviceLogFileIsToldAndPassedOver()
    {
        LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
        QTemporaryDir dir;
        const QString path =
            WriteTestFile(dir.filePath("geocache_visits.txt"), "GC2NY,2024-06-16T03:40Z,Found it,\"\"\r\n");
        WriteTestFile(dir.filePath("geocache_logs.xml"), "GC2NY,2024-06-16T03:40Z,Found it");
        FieldNotesList list;
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        QCOMPARE(outcome.error, QString());
        QVERIFY2(outcome.information.startsWith(QStringLiteral("Datei \"%1\" ist keine Log-Datei")
                                                    .arg(QDir::toNativeSeparators(dir.filePath("geocache_logs.xml")))),
                 qPrintable(outcome.information));
        // The second sentence follows a carriage return inside the same information text.
        QVERIFY(outcome.information.endsWith(QStringLiteral("\rDie Ortszeiten kommen aus der eingestellten Zeitzone.")));
        QCOMPARE(list.Entry(0).localTime(), QStringLiteral("05:40"));
        LocalTime::resetUserZone();
    }

    // A device with no visits yet writes an empty file: that is an empty batch, no error.
    void importsAFileWithoutLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        // A lone UTF-16LE byte-order mark must also count as an empty batch.
        QTest::newRow("only a byte-order mark") << QByteArray("\xFF\xFE");
        QTest::newRow("only blank lines") << QByteArray("\r\n\r\n");
    }
    void importsAFileWithoutLines()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = WriteTestFile(dir.filePath("geocache_visits.txt"), bytes);
        FieldNotesList list;
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        QCOMPARE(outcome.error, QString());
        QCOMPARE(outcome.information, QString());
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.CurrentFile(), path);
        // Even with no entries, the file becomes the list's current file and the list counts as
        // open.
        QVERIFY(list.IsOpen());
    }

    void importTellsAboutSkippedLines()
    {
        QTemporaryDir dir;
        const QString path =
            WriteTestFile(dir.filePath("v.txt"), "GC1,2016-09-25T10:15Z,Found it,\"\"\r\nMüll\r\n");
        FieldNotesList list;
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        QVERIFY(outcome.error.isEmpty());
        // The import turns the parser's count of skipped lines into the information text, while
        // the valid visit is still imported.
        QCOMPARE(outcome.information, SkippedLinesMessage(1));
        QCOMPARE(list.Count(), 1);
    }

    // A null byte array means no file is written, so the path does not exist. Only messages with a
    // %1 placeholder get the path filled in.
    void badFilesLeaveTheListAsItWas_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: no such file
        QTest::addColumn<QString>("message");
        QTest::newRow("working file") << "GCTemp_2016_09_25.txt"
                                      << QByteArray("\x02"
                                                    "100\x03\r\n")
                                      << "Falsches Format !";
        QTest::newRow("no visits in it") << "bild.txt" << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                                         << "Datei \"%1\" enthält keine Feldnotizen.";
        QTest::newRow("text without visits") << "notizen.txt" << QByteArray("Einkaufsliste\r\nBrot\r\n")
                                             << "Datei \"%1\" enthält keine Feldnotizen.";
        QTest::newRow("missing") << "fehlt.txt" << QByteArray()
                                 << "Datei \"%1\" kann nicht gelesen werden. Die Datei existiert nicht.";
    }
    void badFilesLeaveTheListAsItWas()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = bytes.isNull() ? dir.filePath(name) : WriteTestFile(dir.filePath(name), bytes);
        FieldNotesList list;
        // The list is given a kept entry, a working-file path and the modified flag. Each failure
        // must leave all three untouched.
        list.ReplaceEntries({FieldNote()});
        list.Entry(0).setCacheCode("GCHELD");
        list.SetCurrentFile("/home/user/GCTemp_alt.txt", CurrentFileKind::WorkingFile);
        list.SetModified(true);
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        QCOMPARE(outcome.error, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
        QCOMPARE(list.Count(), 1);
        QCOMPARE(list.Entry(0).cacheCode(), QStringLiteral("GCHELD"));
        QCOMPARE(list.CurrentFile(), QStringLiteral("/home/user/GCTemp_alt.txt"));
        QCOMPARE(list.CurrentKind(), CurrentFileKind::WorkingFile);
        QVERIFY(list.IsModified());
    }

    // Only the start of the message is fixed, since the reason given after it is not compared.
    void refusesAFolder()
    {
        QTemporaryDir dir;
        FieldNotesList list;
        const VisitsImportOutcome outcome = ImportVisitsFile(list, dir.path());
        QVERIFY2(outcome.error.startsWith(
                     QStringLiteral("Datei \"%1\" kann nicht gelesen werden.").arg(dir.path())),
                 qPrintable(outcome.error));
    }

    void refusesAHugeFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("riesig.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The size is one byte past the import limit, and the file is refused before it is read.
        QVERIFY(file.resize(MaxUserFileBytes + 1)); // sparse: costs no disk space
        file.close();
        FieldNotesList list;
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        QCOMPARE(outcome.error,
                 QStringLiteral("Datei \"%1\" ist zu groß für eine Feldnotiz-Datei (64 MB).").arg(path));
    }

    // The codes are k in base 36, five digits with zero padding, so k = 0 gives GC00000. Each step
    // adds 5 h 17 min, so the entries already arrive in time order and the last one stays last.
    void importsADeviceThatWasNeverEmptied()
    {
        // 14,000 visits, about 1.1 MB in UTF-16 as a device writes them, newest last.
        QString text;
        QDateTime moment(QDate(2010, 1, 1), QTime(8, 0), Qt::UTC);
        for (int k = 0; k < 14000; ++k) {
            text += QStringLiteral("GC%1,%2Z,%3,\"Notiz %4\"\r\n")
                        .arg(k, 5, 36, QLatin1Char('0'))
                        .arg(moment.toString(u"yyyy-MM-ddThh:mm"),
                             k % 7 == 0 ? QStringLiteral("Didn't find it") : QStringLiteral("Found it"))
                        .arg(k);
            moment = moment.addSecs(3600 * 5 + 17 * 60);
        }
        QTemporaryDir dir;
        const QString path = WriteTestFile(dir.filePath("geocache_visits.txt"), encoded(text, "UTF-16LE"));
        FieldNotesList list;
        list.SetRunningNumber(1);
        const VisitsImportOutcome outcome = ImportVisitsFile(list, path);
        QVERIFY(outcome.error.isEmpty());
        QCOMPARE(list.Count(), 14000);
        QCOMPARE(list.Entry(0).cacheCode(), QStringLiteral("GC00000"));
        QCOMPARE(list.Entry(13999).notes(), QStringLiteral("Notiz 13999"));
        QCOMPARE(list.LoggableCount(), 12000);
        QCOMPARE(list.EndNumber(), 1 + 12000 - 1);
    }
};

// The tests run without an application object, and the .moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_APPLESS_MAIN(TestVisitsFile)
#include "tst_visitsfile.moc"
