/*
 * Tests how marked field notes become upload lines, each made of cache code, the device's UTC
 * moment, log type and a quoted log text built from a template whose placeholders are filled. The
 * helpers build a list with a given running number, deriving each entry's local time first. init
 * fixes the user zone at UTC+2, so times shown in texts are two hours ahead of the device's: 10:15
 * appears as 12:15. The tests cover numbering of finds, placeholder filling and quote replacement,
 * the choice of text encoding, the split by upload site and writing the export file.
 */
#include "records/composition.h"
#include "records/fieldnoteslist.h"
#include "testfiles.h"
#include "timezones/localtime.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every entry is dated 2016-09-25 10:15 device time; only code, type, mark and notes vary, with
// notes empty unless given.
FieldNote entry(const QString &code, const QString &type, bool marked, const QString &notes = QString())
{
    FieldNote e = DeviceEntry(code, "2016-09-25", "10:15", type, marked);
    e.setNotes(notes);
    return e;
}

// The entries as given, in this order, marks untouched by any fill.
void fill(FieldNotesList &list, std::vector<FieldNote> entries, int runningNumber = 100)
{
    list.SetRunningNumber(runningNumber);
    for (FieldNote &e : entries) {
        // Local date and time are derived before the entry joins the list; the placeholder rows
        // rely on them reading 12:15 and 2016-09-25 under the zone set in init.
        e.deriveLocalTime();
        list.Append(std::move(e));
    }
}

// Takes everything after the first double quote and drops the last character, so a line ending in
// ,"#100" yields #100; it expects the line to end with the closing quote.
QString logText(const QString &uploadLine)
{
    return uploadLine.mid(uploadLine.indexOf(QLatin1Char('"')) + 1).chopped(1);
}

} // namespace

class TestComposition : public QObject
{
    Q_OBJECT

private slots:
    // init runs before each test function, so every test sees the fixed offset of 7200 seconds;
    // cleanupTestCase restores the user's zone once after all tests.
    void init() { LocalTime::setUserZone(QTimeZone(7200)); }
    void cleanupTestCase() { LocalTime::resetUserZone(); }

    void numbersTheMarkedFinds()
    {
        FieldNotesList list;
        fill(list, {entry("GC1", "Found it", true), entry("GC2", "Didn't find it", true),
                    entry("GC3", "Found it", false), entry("GC4", "Attended", true)});
        const TemplateTexts templates{"#{Zähler}", "DNF {Zähler}"};
        const QStringList all = ComposeUploadLines(list, templates, true);
        // Starting from 100, each marked find takes the next number: GC1 gets 100 and GC4 101. The
        // marked DNF between them shows 101, the number the next find will get, and the unmarked
        // find GC3 shows 0.
        QCOMPARE(all.size(), 4);
        QCOMPARE(logText(all[0]), QStringLiteral("#100"));
        QCOMPARE(logText(all[1]), QStringLiteral("DNF 101"));
        QCOMPARE(logText(all[2]), QStringLiteral("#0"));
        QCOMPARE(logText(all[3]), QStringLiteral("#101"));
        // Composing only marked entries gives the same lines as the full run minus the unmarked
        // one, so leaving it out shifts no number.
        const QStringList marked = ComposeUploadLines(list, templates, false);
        QCOMPARE(marked, (QStringList{all[0], all[1], all[3]}));
        // One entry alone, as the preview composes it, counts the finds before it.
        for (int i = 0; i < list.Count(); ++i)
            QCOMPARE(ComposeUploadLine(list, templates, i), all[i]);
    }

    // kopf, notes and fuss fill the entry's header, notes and footer; found is the template for
    // finds and text the expected log text.
    void fillsThePlaceholders_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kopf");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("fuss");
        QTest::addColumn<QString>("found");
        QTest::addColumn<QString>("text");
        const QString all = "{Kopf}|{Individuell}|{Zähler}|{Zeit}|{Datum}|{Fuss}";
        QTest::newRow("every placeholder") << "Found it"
                                           << "K"
                                           << "N"
                                           << "F" << all << "K|N|100|12:15|2016-09-25|F";
        QTest::newRow("each occurrence") << "Found it"
                                         << "K"
                                         << ""
                                         << ""
                                         << "{Kopf}{Kopf} {Zähler}{Zähler}"
                                         << "KK 100100";
        // When notes are empty, the {Individuell} line goes away together with the empty line
        // after it, so "A", placeholder, blank, "B" becomes A and B.
        QTest::newRow("empty notes drop the placeholder and its empty line") << "Found it"
                                                                             << ""
                                                                             << ""
                                                                             << ""
                                                                             << "A\r\n{Individuell}\r\n\r\nB"
                                                                             << "A\r\nB";
        QTest::newRow("empty notes without the empty line keep the placeholder") << "Found it"
                                                                                 << ""
                                                                                 << ""
                                                                                 << ""
                                                                                 << "A\r\n{Individuell}\r\nB"
                                                                                 << "A\r\n{Individuell}\r\nB";
        QTest::newRow("no placeholders") << "Found it"
                                         << "K"
                                         << "N"
                                         << "F"
                                         << "Danke!"
                                         << "Danke!";
        // Placeholders inside the header and the notes are filled, but the footer is inserted as
        // it is, so its {Datum} survives.
        QTest::newRow("placeholder in the header is filled") << "Found it"
                                                             << "am {Datum}"
                                                             << ""
                                                             << ""
                                                             << "{Kopf}"
                                                             << "am 2016-09-25";
        QTest::newRow("placeholder in the notes is filled") << "Found it"
                                                            << ""
                                                            << "um {Zeit}"
                                                            << ""
                                                            << "{Individuell}"
                                                            << "um 12:15";
        QTest::newRow("placeholder in the footer stays") << "Found it"
                                                         << ""
                                                         << ""
                                                         << "am {Datum}"
                                                         << "{Fuss}"
                                                         << "am {Datum}";
        // The site would end the log text at a double quote.
        QTest::newRow("quotes in the notes become apostrophes") << "Found it"
                                                                << ""
                                                                << "\"Dose\", sagt er"
                                                                << ""
                                                                << "{Individuell}"
                                                                << "'Dose', sagt er";
        // Every double quote becomes an apostrophe, wherever it came from: the template's quotes
        // around {Kopf} plus the header's own give ''Kopf''.
        QTest::newRow("quotes from header, footer and template too") << "Found it"
                                                                     << "\"Kopf\""
                                                                     << ""
                                                                     << "\"Fuß\""
                                                                     << "\"{Kopf}\" {Fuss}"
                                                                     << "''Kopf'' 'Fuß'";
        // The type match ignores case, so "found it" still takes the find template, yet the line
        // keeps the type as written.
        QTest::newRow("lower-case type is the same type") << "found it"
                                                          << ""
                                                          << ""
                                                          << ""
                                                          << "F"
                                                          << "F";
        // Bracketed markup and smilies pass through unescaped.
        QTest::newRow("markup passes") << "Found it"
                                       << ""
                                       << "[red]x[/red] [:)]"
                                       << ""
                                       << "[b]{Individuell}[/b]"
                                       << "[b][red]x[/red] [:)][/b]";
    }
    void fillsThePlaceholders()
    {
        QFETCH(QString, type);
        QFETCH(QString, kopf);
        QFETCH(QString, notes);
        QFETCH(QString, fuss);
        QFETCH(QString, found);
        QFETCH(QString, text);
        FieldNote e = entry("GC1A2B3", type, true, notes);
        e.setHeader(kopf);
        e.setFooter(fuss);
        FieldNotesList list;
        fill(list, {e});
        // All rows here are finds, so the second template is never used.
        const QStringList lines = ComposeUploadLines(list, {found, "NF {Zähler}"}, false);
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0], "GC1A2B3,2016-09-25T10:15Z," + type + ",\"" + text + "\"");
    }

    void pairsTheDeviceDateWithTheDeviceTime()
    {
        // 22:30 UTC is 00:30 the next day at UTC+2: the line keeps the device's moment,
        // the placeholders show the local one.
        FieldNote e = entry("GC1", "Found it", true);
        // 22:30 UTC on 2016-12-31 is 00:30 on 2017-01-01 at UTC+2.
        e.setUtcDate("2016-12-31");
        e.setUtcTime("22:30");
        FieldNotesList list;
        fill(list, {e});
        QCOMPARE(ComposeUploadLines(list, {"{Datum} {Zeit}", ""}, false),
                 QStringList{"GC1,2016-12-31T22:30Z,Found it,\"2017-01-01 00:30\""});
    }

    void encodesTheUploadFile_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("bytes");
        // With no lines the file is empty, with no line ending either.
        QTest::newRow("nothing marked") << QStringList{} << QByteArray();
        // Every character fits Windows-1252, so the bytes are single: ü is FC, ß DF and € 80, and
        // each line ends in CR LF.
        QTest::newRow("Windows-1252") << QStringList{"GC1,2016-09-25T10:15Z,Found it,\"Grüße\r\n€\""}
                                      << QByteArray("GC1,2016-09-25T10:15Z,Found it,\"Gr\xFC\xDF"
                                                    "e\r\n\x80\"\r\n");
        // ę has no Windows-1252 byte, so the whole file, the line with ä included, goes out as
        // UTF-16 little-endian with a byte order mark.
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QTest::newRow("UTF-16 when a letter does not fit")
            << QStringList{"GC1,2016-09-25T10:15Z,Found it,\"ä\"",
                           "GC2,2016-09-25T10:16Z,Found it,\"Dzięki\""}
            << QByteArray(utf16.encode(QStringLiteral("GC1,2016-09-25T10:15Z,Found it,\"ä\"\r\n"
                                                      "GC2,2016-09-25T10:16Z,Found it,\"Dzięki\"\r\n")));
    }
    void encodesTheUploadFile()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, bytes);
        QCOMPARE(EncodeUploadFile(lines), bytes);
    }

    // Each site gets only its own caches: the geocaching site refuses a whole file whose
    // newest line is no cache of its own. Whatever stays out is named, with why; a find keeps
    // its number in both files.
    void eachSiteGetsItsOwnCaches_data()
    {
        // The site travels as an int in the data column and is cast back in the test.
        QTest::addColumn<int>("site");
        QTest::addColumn<QStringList>("written"); // code and running number of each line
        QTest::addColumn<QStringList>("leftOut"); // "code: reason"
        // Running numbers count over the whole list before the split: OP1234 takes 102 even though
        // it is left out, so gc5 gets 103; the Write Note takes none. Lower-case gc5 still counts
        // as a geocaching code, and the unmarked OC999 is neither written nor named.
        QTest::newRow("geocaching")
            << int(UploadSite::Geocaching) << QStringList{"GC1 #100", "gc5 #103", "GC6 DNF"}
            << QStringList{"OC12345: kein GC-Code", "OP1234: kein GC-Code", "TB1X2Y3: kein GC-Code"};
        // The opencaching file also takes geocaching codes and leaves out only codes of neither
        // kind.
        QTest::newRow("opencaching") << int(UploadSite::Opencaching)
                                     << QStringList{"GC1 #100", "OC12345 #101", "gc5 #103", "GC6 DNF"}
                                     << QStringList{"OP1234: weder GC- noch OC-Code",
                                                    "TB1X2Y3: weder GC- noch OC-Code"};
    }
    void eachSiteGetsItsOwnCaches()
    {
        QFETCH(int, site);
        QFETCH(QStringList, written);
        QFETCH(QStringList, leftOut);
        FieldNotesList list;
        fill(list, {entry("GC1", "Found it", true), entry("OC12345", "Found it", true),
                    entry("OP1234", "Found it", true), entry("TB1X2Y3", "Write Note", true),
                    entry("gc5", "Found it", true), entry("GC6", "Didn't find it", true),
                    entry("OC999", "Found it", false)});
        const SiteUpload upload =
            ComposeSiteUpload(list, {"#{Zähler}", "DNF"}, UploadSite(site));
        QStringList lines;
        for (const QString &line : upload.lines)
            lines << line.section(u',', 0, 0) + u' ' + logText(line);
        QCOMPARE(lines, written);
        QStringList named;
        for (const LeftOutLog &log : upload.leftOut)
            named << log.code + QStringLiteral(": ") + log.reason;
        QCOMPARE(named, leftOut);
        // rows holds, for each written line, the list row it came from; each line must begin with
        // that entry's code and a comma.
        QCOMPARE(upload.rows.size(), upload.lines.size());
        for (int i = 0; i < upload.rows.size(); ++i)
            QVERIFY(upload.lines[i].startsWith(list.Entry(upload.rows[i]).cacheCode() + u','));
        // The left-out text is a heading naming the site, then one "code: reason" per entry, all
        // separated by a bare carriage return.
        QCOMPARE(LeftOutDetails(UploadSite(site), upload.leftOut),
                 QStringLiteral("Nicht in der Upload-Datei für %1:\r").arg(SiteLabel(UploadSite(site))) +
                     leftOut.join(u'\r'));
    }

    void exportsTheMarkedEntries()
    {
        QTemporaryDir dir;
        FieldNotesList list;
        fill(list, {entry("GC1", "Found it", true, "TFTC"), entry("GC2", "Found it", false)});
        const QString path = dir.filePath("GCUpload_2016_09_25.txt");
        // An empty return means the file was written; only the marked GC1 reaches it, with notes
        // and number filled in.
        QCOMPARE(ExportUploadFile(list, {"{Individuell} #{Zähler}", ""}, path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("GC1,2016-09-25T10:15Z,Found it,\"TFTC #100\"\r\n"));

        // A path whose folder does not exist is not created; the returned message names the full
        // path and the missing folder.
        const QString bad = dir.filePath("fehlt/x.txt");
        QCOMPARE(
            ExportUploadFile(list, {}, bad),
            QStringLiteral("Datei \"%1\" kann nicht erstellt werden. Der Ordner existiert nicht.").arg(bad));
    }
};

// The test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestComposition)
#include "tst_composition.moc"
