// The Opencaching upload file, read back the way Opencaching's field-notes import reads it.

#include "records/composition.h"
#include "records/fieldnoteslist.h"
#include "testfiles.h"
#include "timezones/localtime.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// One line of the upload file as the import check reads it back: cache code, log time, log type
// and log text, in the order of the four CSV fields.
struct OcLog
{
    QString code;
    QString time;
    QString type;
    QString text;
};

// One CSV line: comma separated, fields in double quotes, a doubled quote inside one quote.
std::optional<QStringList> csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // Walks the line once, turning quoted on and off at each lone quote; a comma splits fields
    // only outside quotes, so a,"b, c",d gives a, then b, c as one field, then d.
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character and both are consumed,
            // so "x ""y""" gives x "y".
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field.trimmed();
            field.clear();
        } else {
            field += c;
        }
    }
    // A quote left open at the end makes the line unreadable, which readAsOpencaching turns into
    // refusing the whole file.
    if (quoted)
        return std::nullopt;
    // The last field has no comma after it, so it is added here; every field is trimmed at both
    // ends only, so " nass " gives nass, while inner blanks stay.
    fields << field.trimmed();
    return fields;
}

// The importer's rules; nothing when it would refuse the whole file.
std::optional<QList<OcLog>> readAsOpencaching(const QByteArray &bytes)
{
    // The bytes must begin with the two marker bytes and the rest must be whole 16-bit units; a
    // 7-byte file is refused.
    if (!bytes.startsWith("\xFF\xFE") || bytes.size() % 2 != 0)
        return std::nullopt;
    // The marker is skipped and (size − 2) / 2 units are decoded, so 10 bytes give 4 characters.
    QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    // Line ends become single newlines, so CRLF and LF files split alike.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Date, T, hours and minutes, optional seconds and a closing Z: 2016-09-25T10:15Z passes,
    // 2016-09-25 10:15 fails.
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d(:\\d\\d)?Z$"));
    // Exact spellings, case included, which is why the Write Note row expects Write note.
    const QStringList types = {"Found it", "Didn't find it", "Write note", "Needs Maintenance"};
    QList<OcLog> logs;
    // SkipEmptyParts drops blank lines, the one after the final line end among them.
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const std::optional<QStringList> fields = csvFields(line);
        // One bad line refuses the whole file: a wrong field count, time or type, or a backslash
        // right before a quote anywhere on the line.
        if (!fields || fields->size() != 4 || !time.match((*fields)[1]).hasMatch() ||
            !types.contains((*fields)[2]) || line.contains(QLatin1String("\\\"")))
            return std::nullopt;
        logs << OcLog{(*fields)[0], (*fields)[1], (*fields)[2], (*fields)[3]};
    }
    return logs;
}

// Every entry is dated 2016-09-25 at 10:15, so the tests differ only in code, type and notes.
FieldNote entry(const QString &code, const QString &type, const QString &notes = QString())
{
    FieldNote e = DeviceEntry(code, "2016-09-25", "10:15", type, true);
    e.setNotes(notes);
    e.deriveLocalTime();
    return e;
}

} // namespace

// Each data row composes one entry, encodes it and reads it back; the other tests check which
// types are left out and that nothing is written when all are.
class TestOpencaching : public QObject
{
    Q_OBJECT

private slots:
    // Each test starts with the user zone two hours ahead of UTC, yet the expected log time below
    // is still the 10:15 the entry was given, followed by Z.
    void init() { LocalTime::setUserZone(QTimeZone(7200)); }
    void cleanupTestCase() { LocalTime::resetUserZone(); }

    void everyLineReadsBackAsOneLog_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("ocType");
        QTest::addColumn<QString>("ocText");
        // The CRLF inside the notes ends up as one blank, so the log stays on a single CSV line.
        QTest::newRow("multi-line notes") << "Found it"
                                          << "Erste Zeile\r\nzweite Zeile"
                                          << "Found it"
                                          << "Kopf Erste Zeile zweite Zeile Fuß";
        QTest::newRow("commas") << "Found it"
                                << "Dose, Stift, Logbuch"
                                << "Found it"
                                << "Kopf Dose, Stift, Logbuch Fuß";
        // Double quotes in notes are written as apostrophes, so the text field never needs doubled
        // quotes.
        QTest::newRow("quotes") << "Didn't find it"
                                << "der \"Baum\""
                                << "Didn't find it"
                                << "Kopf der 'Baum' Fuß";
        QTest::newRow("umlauts and Polish letters") << "Found it"
                                                    << "Grüße, Dziękuję, łódź"
                                                    << "Found it"
                                                    << "Kopf Grüße, Dziękuję, łódź Fuß";
        // The device's Write Note is written in the spelling the importer takes.
        QTest::newRow("Write Note") << "Write Note"
                                    << "Notiz"
                                    << "Write note"
                                    << "Kopf Notiz Fuß";
        QTest::newRow("Needs Maintenance") << "Needs Maintenance"
                                           << "nass"
                                           << "Needs Maintenance"
                                           << "Kopf nass Fuß";
        // With no notes the empty lines of the template leave only one blank between header and
        // footer.
        QTest::newRow("empty text") << "Found it" << QString() << "Found it"
                                    << "Kopf Fuß";
        // The quote after the backslash becomes an apostrophe, so the backslash-quote pair the
        // importer refuses never appears.
        QTest::newRow("a backslash before a quote") << "Found it"
                                                    << "C:\\\"x\""
                                                    << "Found it"
                                                    << "Kopf C:\\'x' Fuß";
        // The importer trims only the ends of a field: nothing may be left for it to trim.
        QTest::newRow("no header and no footer") << "Found it"
                                                 << "nass"
                                                 << "Found it"
                                                 << "nass";
        // A trailing blank, an empty line and a double blank each shrink to a single blank.
        QTest::newRow("paragraphs and double blanks") << "Found it"
                                                      << "Erste Zeile \r\n\r\nzweite  Zeile"
                                                      << "Found it"
                                                      << "Kopf Erste Zeile zweite Zeile Fuß";
    }
    void everyLineReadsBackAsOneLog()
    {
        QFETCH(QString, type);
        QFETCH(QString, notes);
        QFETCH(QString, ocType);
        QFETCH(QString, ocText);
        FieldNotesList list;
        list.Append(entry("GC1A2B3", type, notes));
        // Header, notes and footer as the standard templates put them, with empty lines between.
        const TemplateTexts templates{"{Kopf}\r\n\r\n{Individuell}\r\n\r\n{Fuss}",
                                      "{Kopf}\r\n\r\n{Individuell}\r\n\r\n{Fuss}"};
        // The expected text decides whether header and footer are set: only rows whose text begins
        // with Kopf get them.
        const bool withBlocks = ocText.startsWith("Kopf");
        list.Entry(0).setHeader(withBlocks ? QStringLiteral("Kopf") : QString());
        list.Entry(0).setFooter(withBlocks ? QStringLiteral("Fuß") : QString());
        const SiteUpload upload = ComposeSiteUpload(list, templates, UploadSite::Opencaching);
        // Opencaching takes every type used in these rows, so nothing may be left out.
        QCOMPARE(upload.leftOut.size(), 0);
        const std::optional<QList<OcLog>> logs = readAsOpencaching(EncodeSiteUpload(UploadSite::Opencaching, upload.lines));
        // On failure the composed lines are printed, so the refused line can be seen.
        QVERIFY2(logs, qPrintable(upload.lines.join(u'\n')));
        QCOMPARE(logs->size(), 1);
        QCOMPARE((*logs)[0].code, QStringLiteral("GC1A2B3"));
        QCOMPARE((*logs)[0].time, QStringLiteral("2016-09-25T10:15Z"));
        QCOMPARE((*logs)[0].type, ocType);
        // As written, not only as read: one blank between paragraphs, none at the ends.
        const QString line = upload.lines.value(0);
        // Cuts the line after its first comma-quote pair and drops the final closing quote, giving
        // the text as written; the next check shows reading it back changed nothing.
        QCOMPARE(line.mid(line.indexOf(QLatin1String(",\"")) + 2).chopped(1), ocText);
        QCOMPARE((*logs)[0].text, ocText);
    }

    // The types Opencaching does not take are left out and counted; the running numbers
    // stay those of the geocaching file.
    void otherTypesAreLeftOut()
    {
        FieldNotesList list;
        // The first find takes number 100.
        list.SetRunningNumber(100);
        for (const char *type :
             {"Found it", "Attended", "Needs Archived", "Will Attend", "WebCam Photo taken", "Found it"})
            list.Append(entry("GC" + QString::number(list.Count() + 1), QLatin1String(type)));
        const TemplateTexts templates{"#{Zähler}", "{Individuell}"};
        const SiteUpload upload = ComposeSiteUpload(list, templates, UploadSite::Opencaching);
        // Attended, Needs Archived, Will Attend and WebCam Photo taken are left out: four of the
        // six.
        QCOMPARE(upload.leftOut.size(), 4);
        const std::optional<QList<OcLog>> logs = readAsOpencaching(EncodeSiteUpload(UploadSite::Opencaching, upload.lines));
        QVERIFY(logs);
        QCOMPARE(logs->size(), 2);
        // Both written logs are Found it and their text is the counter alone.
        QCOMPARE((*logs)[0].text, QStringLiteral("#100"));
        // Attended and the webcam photo are finds: they take 101 and 102 as on geocaching.com.
        QCOMPARE((*logs)[1].text, QStringLiteral("#103"));
        // leftOut keeps list order: index 0 is GC2 (Attended), index 1 is GC3.
        QCOMPARE(upload.leftOut.value(1).code, QStringLiteral("GC3"));
        QCOMPARE(upload.leftOut.value(1).reason, QStringLiteral("Typ \"Needs Archived\", den Opencaching nicht nimmt"));
        QCOMPARE(LeftOutSummary(upload.leftOut), QStringLiteral("4 Einträge ausgelassen."));
        // An empty list gives an empty summary, not a count of zero.
        QCOMPARE(LeftOutSummary({}), QString());
    }

    void anExportWithNothingLeftWritesNothing()
    {
        QTemporaryDir dir;
        FieldNotesList list;
        list.Append(entry("GC1", "Attended"));
        const QString path = dir.filePath("OCUpload.txt");
        // The only entry is left out, so the export reports an error, still lists the entry as
        // left out, and creates no file.
        const SiteExport done = ExportForSite(list, {"x", "y"}, UploadSite::Opencaching, path);
        QVERIFY(!done.error.isEmpty());
        QCOMPARE(done.upload.leftOut.size(), 1);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestOpencaching)
#include "tst_opencaching.moc"
