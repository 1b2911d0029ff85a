/*
 * Checks how working files are saved and loaded. BuildWorkingFile turns a FieldNotesList into text
 * lines, EncodeWorkingFile turns those lines into bytes, and ParseWorkingFile reads bytes back
 * into a WorkingFileContent. SaveWorkingFile and LoadWorkingFile wrap these steps around a file
 * path and the list's current-file state. The tests fix the exact byte layout, the choice between
 * a code page and UTF-8, the reading of byte order marks and line breaks, the rejection of damaged
 * input without touching the open list, and the refusal to write over device files. Every test
 * runs with the user zone fixed at two hours east of UTC.
 */
#include "records/composition.h"
#include "records/fieldnoteslist.h"
#include "records/filemessages.h"
#include "records/visitsfile.h"
#include "records/workingfile.h"
#include "testfiles.h"
#include "timezones/localtime.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Flattens one entry into a single string, its fields joined by '|' and the mark written as "1" or
// "0". An entry with no header, notes or footer therefore ends in "||||1" or "||||0".
QString fieldsOf(const FieldNote &e)
{
    return QStringList{e.cacheCode(), e.utcDate(), e.utcTime(), e.logType(),
                       e.header(),     e.notes(),    e.footer(), e.isMarked() ? "1" : "0"}
        .join(QLatin1Char('|'));
}

// Gives one flattened string per entry, in list order, so a whole list compares in one QCOMPARE
// and a failure shows which entry differs.
QStringList fieldsOf(const FieldNotesList &list)
{
    QStringList result;
    for (int i = 0; i < list.Count(); ++i)
        result << fieldsOf(list.Entry(i));
    return result;
}

} // namespace

// Each private slot is a Qt Test case, and a slot with a _data twin runs once per row that the
// twin adds.
class TestWorkingFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before every test function. An offset of 7200 seconds makes local time
    // UTC plus two hours, so 22:30 UTC on 2016-12-31 becomes 00:30 on 2017-01-01.
    void init() { LocalTime::setUserZone(QTimeZone(7200)); }
    // Runs once after the last test, so the fixed zone does not outlive this suite.
    void cleanupTestCase() { LocalTime::resetUserZone(); }

    // Fixes the byte layout. The first line holds the running number between 0x02 and 0x03. Each
    // record line holds code, date, time and log type separated by commas, then header, notes and
    // footer each in their own 0x02/0x03 pair, then the mark digit. Every line ends in CR LF.
    void writesTheFileFormat()
    {
        FieldNotesList list;
        // A negative running number is written with its sign, as the first expected line shows.
        list.SetRunningNumber(-3);
        FieldNote a = DeviceEntry("GC1A2B3", "2016-09-25", "10:15", "Found it", true);
        a.setHeader("Hallo");
        // Line breaks inside a text, including an empty line, are written raw between the text's
        // brackets rather than escaped.
        a.setNotes("Zeile 1\r\n\r\nZeile 3");
        FieldNote b = DeviceEntry("GC4D5E6", "2016-09-25", "11:00", "Didn't find it", false);
        // The ü and ß appear in the expected bytes as one code-page byte each, so texts that fit
        // the code page are written without a byte order mark and not as UTF-8.
        b.setFooter("Grüße");
        list.Append(a);
        list.Append(b);
        const QByteArray expected =
            "\x02-3\x03\r\n"
            "\x02GC1A2B3,2016-09-25,10:15,Found it,\x02Hallo\x03\x02Zeile 1\r\n\r\nZeile 3\x03\x02\x03"
            "1\r\n"
            "\x02GC4D5E6,2016-09-25,11:00,Didn't find it,\x02\x03\x02\x03\x02Gr\xFC\xDF"
            "e\x03"
            "0\r\n";
        QCOMPARE(EncodeWorkingFile(BuildWorkingFile(list)), expected);
    }

    // A visit whose local time came from the device's log file keeps it through saving and
    // loading; a reader that knows no offset reads the record as before.
    void keepsTheDevicesOffset()
    {
        FieldNotesList list;
        // The device time is UTC. With the entry's own offset of minus four hours, 03:40 on
        // 2024-06-16 is 23:40 on 2024-06-15 locally, not the 05:40 the user zone would give.
        FieldNote trip = DeviceEntry("GC2NY", "2024-06-16", "03:40", "Found it", true);
        trip.setDeviceOffset(-4 * 3600);
        // Without a device offset, this entry follows the user zone and gets no suffix on its
        // saved date.
        FieldNote home = DeviceEntry("GC3HOME", "2024-06-16", "12:00", "Found it", false);
        list.ReplaceEntries({trip, home});
        QCOMPARE(list.Entry(0).localDate(), QStringLiteral("2024-06-15"));
        QCOMPARE(list.Entry(0).localTime(), QStringLiteral("23:40"));
        const QStringList lines = BuildWorkingFile(list);
        // The offset is appended to the date field as "-04:00", while the time field keeps the
        // plain UTC time.
        QCOMPARE(lines[1], QStringLiteral("\x02GC2NY,2024-06-16-04:00,03:40,Found it,\x02\x03\x02\x03\x02\x03"
                                          "1"));
        QCOMPARE(lines[2], QStringLiteral("\x02GC3HOME,2024-06-16,12:00,Found it,\x02\x03\x02\x03\x02\x03"
                                          "0"));

        // Round trip through bytes: the loaded entry must recover the offset, give the same local
        // date and time, and build exactly the same lines again.
        const WorkingFileContent read = ParseWorkingFile(EncodeWorkingFile(lines));
        QCOMPARE(read.error, QString());
        FieldNotesList loaded;
        for (const FieldNote &entry : read.entries)
            loaded.Append(entry);
        // The appended entries are checked for local date and time only after SortCorrectAndFill
        // has run.
        loaded.SortCorrectAndFill();
        QCOMPARE(loaded.Entry(0).deviceOffset(), std::optional<int>(-4 * 3600));
        QCOMPARE(loaded.Entry(0).localDate(), QStringLiteral("2024-06-15"));
        QCOMPARE(loaded.Entry(0).localTime(), QStringLiteral("23:40"));
        QCOMPARE(loaded.Entry(1).deviceOffset(), std::nullopt);
        QCOMPARE(BuildWorkingFile(loaded), lines);

        // Today's reader, as it stood before: four comma fields, each cut to its width, then
        // the three texts and the mark. The date is the date, the mark the mark.
        const QString record = lines[1].mid(1);
        const QStringList fields = record.split(u',');
        // The suffix sits after the date width, so cutting the field there leaves the bare UTC
        // date.
        QCOMPARE(fields[1].left(FieldNote::DateWidth), QStringLiteral("2024-06-16"));
        QCOMPARE(fields[2], QStringLiteral("03:40"));
        QVERIFY(record.endsWith(QStringLiteral("\x03" "1")));
        // And the offset stays out of the upload line.
        QCOMPARE(ComposeUploadLine(loaded, {"{Datum} {Zeit}", ""}, 0),
                 QStringLiteral("GC2NY,2024-06-16T03:40Z,Found it,\"2024-06-15 23:40\""));
    }

    // The Polish letters and the dash do not fit the code page, so the whole file is written as
    // UTF-8. It starts with the UTF-8 byte order mark, followed by the header line with the fresh
    // list's running number 0.
    void writesUtf8WhenTheCodePageCannotHoldIt()
    {
        FieldNotesList list;
        FieldNote a = DeviceEntry("GC1", "2016-09-25", "10:15", "Found it", true);
        a.setNotes("Dziękuję – ł");
        list.Append(a);
        const QByteArray bytes = EncodeWorkingFile(BuildWorkingFile(list));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF\x02"
                                 "0\x03\r\n"));
        QVERIFY(bytes.contains(QStringLiteral("Dziękuję – ł").toUtf8()));
    }

    // Each row is a notes text that must come back unchanged: empty text, line breaks at the edges
    // or alone, commas and quotes inside comma-separated records, letters inside and beyond the
    // code page, and markup.
    void savedListLoadsBackEqual_data()
    {
        QTest::addColumn<QString>("notes");
        QTest::newRow("plain") << "TFTC";
        QTest::newRow("empty") << "";
        QTest::newRow("empty line inside") << "oben\r\n\r\nunten";
        QTest::newRow("ends with a line break") << "Zeile\r\n";
        QTest::newRow("only line breaks") << "\r\n\r\n";
        QTest::newRow("commas and quotes") << "a, \"b\", c";
        QTest::newRow("Latin-1 letters") << "Grüße aus Köln";
        QTest::newRow("beyond the code page") << "Dziękuję 😀";
        // Saved in the code page, this text gives bytes that are also valid UTF-8, so loading it
        // back equal shows the file is not read as UTF-8 just because its bytes would allow it.
        QTest::newRow("code page bytes that read as UTF-8") << "Ã¼ber";
        QTest::newRow("markup") << "[red]rot[/red] [:)] [url=https://x.de/]Link[/url]";
    }
    void savedListLoadsBackEqual()
    {
        QFETCH(QString, notes);
        QTemporaryDir dir;
        FieldNotesList list;
        list.SetRunningNumber(1234);
        FieldNote a = DeviceEntry("GC1A2B3", "2016-12-31", "22:30", "Found it", true);
        // The header's comma and line break must stay inside its brackets, neither splitting a
        // field nor ending the record.
        a.setHeader("Kopf,\r\nzweite Zeile");
        a.setNotes(notes);
        // The footer repeats the row's notes, so each edge case is checked in a second text as
        // well.
        a.setFooter("Fuß " + notes);
        list.Append(a);
        list.Append(DeviceEntry("GCZZZZ", "2016-12-31", "23:59", "Owner Maintenance", true));
        list.Append(DeviceEntry("GC4D5E6", "2017-01-01", "08:00", "Write Note", false));
        // Sorting and filling first gives the state that a load produces, so the snapshot taken
        // before saving can be compared with the loaded list.
        list.SortCorrectAndFill();
        const QStringList before = fieldsOf(list);

        const QString path = dir.filePath("GCTemp_2017_01_01.txt");
        QCOMPARE(SaveWorkingFile(list, path), QString());
        FieldNotesList loaded;
        QCOMPARE(LoadWorkingFile(loaded, path), QString());
        QCOMPARE(fieldsOf(loaded), before);
        QCOMPARE(loaded.RunningNumber(), 1234);
        // The first visit is already the next local day: reopening never moves it again.
        QCOMPARE(loaded.Entry(0).localDate(), QStringLiteral("2017-01-01"));
        QCOMPARE(loaded.Entry(0).localTime(), QStringLiteral("00:30"));

        // Saving the loaded list again must give identical bytes, so a load-and-save cycle does
        // not change the file.
        QCOMPARE(SaveWorkingFile(loaded, dir.filePath("again.txt")), QString());
        QCOMPARE(ContentOf(dir.filePath("again.txt")), ContentOf(path));
    }

    void lineBreaksComeBackAsCrLf()
    {
        // Mixes a bare LF after the header, a bare LF and a bare CR inside the notes, and a bare
        // CR at the end. All of them must be read as line ends.
        const QByteArray bytes = "\x02"
                                 "5\x03\n\x02GC1,2016-09-25,10:15,Found it,\x02\x03\x02"
                                 "a\nb\rc\x03\x02\x03"
                                 "1\r";
        const WorkingFileContent content = ParseWorkingFile(bytes);
        QCOMPARE(content.error, QString());
        QCOMPARE(content.entries.size(), size_t(1));
        // Each kind of line break inside a text is read back as CR LF.
        QCOMPARE(content.entries[0].notes(), QStringLiteral("a\r\nb\r\nc"));
    }

    void readsByByteOrderMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // One text with a Polish letter, encoded three ways below, each with a byte order mark.
        // The reader must choose the encoding from the mark.
        const QString text = QStringLiteral(
            "\u0002"
            "7\u0003\r\n\u0002GC1,2016-09-25,10:15,Found it,\u0002\u0003\u0002Dzięki\u0003\u0002\u0003"
            "1\r\n");
        QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        // With WriteBom the encoder puts the UTF-16 mark in front, and the big-endian encoder
        // below does the same.
        QStringEncoder le(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QTest::newRow("UTF-16LE") << QByteArray(le.encode(text));
        QStringEncoder be(QStringConverter::Utf16BE, QStringConverter::Flag::WriteBom);
        QTest::newRow("UTF-16BE") << QByteArray(be.encode(text));
    }
    void readsByByteOrderMark()
    {
        QFETCH(QByteArray, bytes);
        const WorkingFileContent content = ParseWorkingFile(bytes);
        QCOMPARE(content.error, QString());
        QCOMPARE(content.runningNumber, std::optional<int>(7));
        QCOMPARE(content.entries.at(0).notes(), QStringLiteral("Dzięki"));
    }

    void readsHeaderAndRecords_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("runningNumber"); // -1: none in the file
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("header only") << QByteArray("\x02"
                                                   "42\x03\r\n")
                                     << 42 << QStringList{};
        // The header line accepts a minus sign.
        QTest::newRow("negative number") << QByteArray("\x02-42\x03\r\n") << -42 << QStringList{};
        // Empty lines between and after records are skipped rather than read as damaged records.
        QTest::newRow("blank lines skipped")
            << QByteArray("\x02"
                          "1\x03\r\n\r\n\x02GC1,2016-09-25,10:15,Found it,\x02\x03\x02\x03\x02\x03"
                          "0\r\n\r\n")
            << 1 << QStringList{"GC1"};
        // A record may end with its mark right after the log type, with no bracketed texts at all.
        QTest::newRow("record without texts")
            << QByteArray("\x02"
                          "1\x03\r\n\x02GC1,2016-09-25,10:15,Found it,1\r\n")
            << 1 << QStringList{"GC1"};
        // The digits overflow an int, so the line is not taken as a running number. Read as a
        // record, it has no time and the file is rejected.
        QTest::newRow("number too large for a running number") << QByteArray("\x02"
                                                                             "99999999999\x03\r\n")
                                                               << -1 << QStringList{};
    }
    void readsHeaderAndRecords()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, runningNumber);
        QFETCH(QStringList, codes);
        const WorkingFileContent content = ParseWorkingFile(bytes);
        // A running number of -1 marks the rows whose file must fail.
        if (runningNumber == -1) {
            // Read as a record instead, which has no time: the file is damaged.
            QCOMPARE(content.error, WrongFormatMessage());
            return;
        }
        QCOMPARE(content.error, QString());
        QCOMPARE(content.runningNumber, std::optional<int>(runningNumber));
        QStringList actual;
        for (const FieldNote &e : content.entries)
            actual << e.cacheCode();
        QCOMPARE(actual, codes);
    }

    // Each row is a file that must be rejected: no bytes, a leading empty line, a device file
    // instead of a working file, a record without its opening 0x02, a text left open to the end,
    // an impossible time, and a header that is not a number.
    void rejectsDamagedFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("empty first line") << QByteArray("\r\n\x02"
                                                        "1\x03\r\n");
        QTest::newRow("device file") << QByteArray("GC1,2016-09-25T10:15Z,Found it,\"\"\r\n");
        QTest::newRow("record line without marker")
            << QByteArray("\x02"
                          "1\x03\r\nGC1,2016-09-25,10:15,Found it,\x02\x03\x02\x03\x02\x03"
                          "0\r\n");
        QTest::newRow("text never closed")
            << QByteArray("\x02"
                          "1\x03\r\n\x02GC1,2016-09-25,10:15,Found it,\x02\x03\x02offen\r\nweiter\r\n");
        QTest::newRow("time that is no time")
            << QByteArray("\x02"
                          "1\x03\r\n\x02GC1,2016-09-25,25:70,Found it,\x02\x03\x02\x03\x02\x03"
                          "0\r\n");
        QTest::newRow("header that is no number") << QByteArray("\x02"
                                                                "abc\x03\r\n");
    }
    void rejectsDamagedFiles()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(ParseWorkingFile(bytes).error, QStringLiteral("Falsches Format !"));

        QTemporaryDir dir;
        const QString path = WriteTestFile(dir.filePath("kaputt.txt"), bytes);
        // The list already holds an entry, a running number, a current file and unsaved changes,
        // so the test can show that a failed load changes none of them.
        FieldNotesList list;
        list.SetRunningNumber(100);
        list.ReplaceEntries({DeviceEntry("GCHELD", "2016-09-25", "10:15", "Found it", true)});
        list.SetCurrentFile("/home/user/GCTemp_alt.txt", CurrentFileKind::WorkingFile);
        list.SetModified(true);
        QCOMPARE(LoadWorkingFile(list, path), QStringLiteral("Falsches Format !"));
        // The held entry is still the only one, so nothing from the damaged file was appended.
        QCOMPARE(fieldsOf(list), QStringList{"GCHELD|2016-09-25|10:15|Found it||||1"});
        QCOMPARE(list.RunningNumber(), 100);
        QCOMPARE(list.CurrentFile(), QStringLiteral("/home/user/GCTemp_alt.txt"));
        QVERIFY(list.IsModified());
    }

    void loadingAppendsToTheOpenList_data()
    {
        QTest::addColumn<bool>("unsavedChanges");
        // The open entries are not in the opened file: the merged list is unsaved either way.
        QTest::newRow("saved list") << false;
        QTest::newRow("unsaved changes stay unsaved") << true;
    }
    // Loads one file, then a second into the same list, which merges the entries instead of
    // replacing them.
    void loadingAppendsToTheOpenList()
    {
        QFETCH(bool, unsavedChanges);
        QTemporaryDir dir;
        const QString first = WriteTestFile(
            dir.filePath("a.txt"), "\x02"
                                   "10\x03\r\n\x02GCB,2016-09-26,10:00,Found it,\x02\x03\x02\x03\x02\x03"
                                   "1\r\n");
        const QString second = WriteTestFile(
            dir.filePath("b.txt"), "\x02"
                                   "20\x03\r\n\x02GCA,2016-09-25,10:00,Attended,\x02\x03\x02\x03\x02\x03"
                                   "0\r\n");
        FieldNotesList list;
        QCOMPARE(LoadWorkingFile(list, first), QString());
        // Marks the list as saved or unsaved between the two loads. In both rows the merged result
        // ends up unsaved.
        list.SetModified(unsavedChanges);
        QCOMPARE(LoadWorkingFile(list, second), QString());
        // Each entry keeps the mark its file stored.
        QCOMPARE(fieldsOf(list),
                 (QStringList{"GCA|2016-09-25|10:00|Attended||||0", "GCB|2016-09-26|10:00|Found it||||1"}));
        // Running number and end number come from the file loaded last (20), not from the first
        // file's 10.
        QCOMPARE(list.RunningNumber(), 20);
        QCOMPARE(list.EndNumber(), 20);
        // The list now stands for the second file, opened as a working file.
        QCOMPARE(list.CurrentFile(), second);
        QCOMPARE(list.CurrentKind(), CurrentFileKind::WorkingFile);
        QVERIFY(list.IsOpen());
        QVERIFY(list.IsModified());
    }

    // Saving into a folder that does not exist returns the error text and leaves the current file
    // and the unsaved state as they were.
    void failedSaveKeepsTheList()
    {
        QTemporaryDir dir;
        FieldNotesList list;
        list.ReplaceEntries({DeviceEntry("GC1", "2016-09-25", "10:15", "Found it", true)});
        list.SetCurrentFile(dir.filePath("geocache_visits.txt"), CurrentFileKind::DeviceFile);
        list.SetModified(true);
        const QString target = dir.filePath("fehlt/GCTemp.txt");
        QCOMPARE(SaveWorkingFile(list, target),
                 QStringLiteral("Datei \"%1\" kann nicht erstellt werden. Der Ordner existiert nicht.")
                     .arg(target));
        QCOMPARE(list.CurrentFile(), dir.filePath("geocache_visits.txt"));
        QVERIFY(list.IsModified());
    }

    // A name is needed first unless the current file is a working file. Nothing open needs a name,
    // and so does a device file under any name or letter case.
    void saveAsksForANameFirst_data()
    {
        QTest::addColumn<QString>("currentFile");
        QTest::addColumn<CurrentFileKind>("kind");
        QTest::addColumn<bool>("needsName");
        QTest::newRow("nothing open") << "" << CurrentFileKind::WorkingFile << true;
        QTest::newRow("imported device file")
            << "/media/GARMIN/geocache_visits.txt" << CurrentFileKind::DeviceFile << true;
        QTest::newRow("dated copy of a device file")
            << "/home/user/visits_2016.txt" << CurrentFileKind::DeviceFile << true;
        QTest::newRow("device file on FAT in capitals")
            << "/media/GARMIN/GEOCACHE_VISITS.TXT" << CurrentFileKind::DeviceFile << true;
        QTest::newRow("working file")
            << "/home/user/GCTemp_2016_09_25.txt" << CurrentFileKind::WorkingFile << false;
    }
    void saveAsksForANameFirst()
    {
        QFETCH(QString, currentFile);
        QFETCH(CurrentFileKind, kind);
        QFETCH(bool, needsName);
        FieldNotesList list;
        list.SetCurrentFile(currentFile, kind);
        QCOMPARE(SaveNeedsName(list), needsName);
    }

    // The rows cover the imported file by its own name, the same file reached through a symbolic
    // link, a device file name in capitals that was never imported, and the device's log file.
    void neverWritesOverADeviceFile_data()
    {
        QTest::addColumn<QString>("imported");
        QTest::addColumn<QString>("target");
        QTest::newRow("the imported file itself") << "visits_2016.txt"
                                                  << "visits_2016.txt";
        QTest::newRow("the imported file through a link") << "visits_2016.txt"
                                                          << "link.txt";
        QTest::newRow("any device file name") << ""
                                              << "GEOCACHE_VISITS.TXT";
        QTest::newRow("the device's log file") << ""
                                               << "Geocache_Logs.xml";
    }
    void neverWritesOverADeviceFile()
    {
        QFETCH(QString, imported);
        QFETCH(QString, target);
        QTemporaryDir dir;
        const QByteArray device = "GC1,2016-09-25T10:15Z,Found it,\"\"\r\n";
        FieldNotesList list;
        if (!imported.isEmpty()) {
            WriteTestFile(dir.filePath(imported), device);
            QCOMPARE(ImportVisitsFile(list, dir.filePath(imported)).error, QString());
        }
        // The link is made in every row, but it only resolves where visits_2016.txt exists, which
        // is in the first two rows.
        QFile::link(dir.filePath("visits_2016.txt"), dir.filePath("link.txt"));
        // QFileInfo::exists follows the link, so a link to the imported file counts as existing
        // and its target is not written again.
        if (!QFileInfo::exists(dir.filePath(target)))
            WriteTestFile(dir.filePath(target), device);
        const QString path = dir.filePath(target);
        const QString refusal =
            QStringLiteral("Datei \"%1\" ist eine Feldnotiz-Datei des GPS-Geräts und wird nicht "
                           "überschrieben.\rBitte einen anderen Dateinamen wählen.")
                .arg(path);
        // The working-file save and the upload export both refuse this path with the same text, in
        // which a CR separates the two sentences.
        QCOMPARE(SaveWorkingFile(list, path), refusal);
        QCOMPARE(ExportUploadFile(list, {}, path), refusal);
        // The refused file keeps its bytes exactly.
        QCOMPARE(ContentOf(path), device);
        // A refused save does not change the current kind: it stays DeviceFile after an import, or
        // None when nothing was imported.
        QCOMPARE(list.CurrentKind(),
                 imported.isEmpty() ? CurrentFileKind::None : CurrentFileKind::DeviceFile);
    }

    // The proposed name is the prefix followed by the entry's date with dashes turned into
    // underscores. An empty list gives the prefix plus two underscores.
    void proposesANameFromTheFirstDate()
    {
        FieldNotesList list;
        QCOMPARE(ProposedFileName("GCTemp_", list), QStringLiteral("GCTemp___"));
        list.ReplaceEntries({DeviceEntry("GC1", "2016-09-25", "10:15", "Found it", true)});
        QCOMPARE(ProposedFileName("GCTemp_", list), QStringLiteral("GCTemp_2016_09_25"));
        QCOMPARE(ProposedFileName("GCUpload_", list), QStringLiteral("GCUpload_2016_09_25"));
    }

    // Close empties the list and clears the file, the kind and the open and modified flags.
    // EndNumber still reports the running number 100 set before.
    void closingKeepsOnlyTheRunningNumber()
    {
        FieldNotesList list;
        list.SetRunningNumber(100);
        list.ReplaceEntries({DeviceEntry("GC1", "2016-09-25", "10:15", "Found it", true),
                             DeviceEntry("GC2", "2016-09-25", "10:16", "Found it", true)});
        list.SetCurrentFile("/x/GCTemp.txt", CurrentFileKind::WorkingFile);
        list.SetOpen(true);
        list.SetModified(true);
        list.Close();
        QCOMPARE(list.Count(), 0);
        QCOMPARE(list.LoggableCount(), 0);
        QCOMPARE(list.EndNumber(), 100);
        QCOMPARE(list.CurrentFile(), QString());
        QCOMPARE(list.CurrentKind(), CurrentFileKind::None);
        QVERIFY(!list.IsOpen());
        QVERIFY(!list.IsModified());
    }
};

// Generates a main function that runs the suite without a GUI application.
QTEST_GUILESS_MAIN(TestWorkingFile)
#include "tst_workingfile.moc"
