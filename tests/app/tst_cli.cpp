/*
 * Runs the command-line program as a child process on fixture files or files written into
 * temporary folders, and checks its exit code, standard output, standard error and the files it
 * leaves. Exit code 0 means success, 1 a failure with a German reason on standard error, 2 wrong
 * use. init points XDG_DATA_HOME at a fresh temporary folder before every test, so the record of
 * earlier uploads kept there starts empty. Each _data function fills rows that the test of the
 * same name reads with QFETCH.
 */
#include "plantedlinks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct Run
{
    // What one run left behind: its exit code and both output streams decoded as UTF-8.
    int exitCode = -1;
    QString out;
    QString err;
};

Run cli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(WENDRIX_CLI), arguments);
    // Waits at most 30 seconds; a run that hangs aborts the whole test program instead of blocking
    // it.
    if (!process.waitForFinished(30000))
        qFatal("wendrix-cli did not finish");
    // Both streams are read only after the process has ended, so the comparisons see all of its
    // output.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray ContentOfFile(const QString &path)
{
    QFile file(path);
    // A marker instead of an empty array, so a missing file never compares equal to expected
    // content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString fixture(const char *name)
{
    // WENDRIX_TEST_FIXTURES must expand to a string literal, since it is joined with "/" at
    // compile time.
    return QStringLiteral(WENDRIX_TEST_FIXTURES "/") + QLatin1String(name);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The upload record lies in the data folder: each test begins with none.
        m_dataHome = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dataHome->isValid());
        // Set in this process's environment, which QProcess hands on to every child it starts.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome->path()));
    }

    void listsADeviceFile()
    {
        // With --tz Europe/Berlin a visit at 10:15 UTC shows as 12:15 in late September (UTC+2);
        // each row gives the local day and time before the UTC ones.
        const Run run = cli({"list", fixture("geocache_visits.txt"), "--tz", "Europe/Berlin"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        // Ten tab-separated columns; a line break inside a log text appears as backslash and n,
        // and the last row's local day runs ahead of its UTC day (00:30 on the 26th for 22:30 on
        // the 25th).
        const QStringList expected = {
            "GC1A2B3\t2016-09-25\t12:15\t2016-09-25\t10:15\tFound it\t1\tDziękuję! Było miło – ł ę ś\t\t",
            "GC7QW9E\t2016-09-25\t13:40\t2016-09-25\t11:40\tDidn't find it\t0\tMuggels überall,\\nspäter "
            "nochmal\t\t",
            "GC3MM41\t2016-09-25\t14:30\t2016-09-25\t12:30\tNeeds Maintenance\t1\tLogbuch nass\t\t",
            "GC5XK2P\t2016-09-25\t16:02\t2016-09-25\t14:02\tFound it\t1\tSchöner Spaziergang, Dose gut "
            "versteckt. TFTC\t\t",
            "GC2WEBC\t2016-09-26\t00:30\t2016-09-25\t22:30\tWebCam Photo taken\t1\t\t\t",
        };
        // Every row, the last one included, ends in a single LF.
        QCOMPARE(run.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void usesTheSystemZoneWithoutChoice()
    {
        // The tests run with TZ=UTC.
        const Run run = cli({"list", fixture("geocache_visits.txt")});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.startsWith(QStringLiteral("GC1A2B3\t2016-09-25\t10:15\t2016-09-25\t10:15\t")));
    }

    void rejectsWithTheGermanMessage_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // The only message without %1; the others are filled with the file's path below.
        QTest::newRow("damaged working file") << QByteArray("\x02"
                                                            "7\x03\r\nGC1,2016-09-25,10:15,Found it,1\r\n")
                                              << "Falsches Format !\n";
        QTest::newRow("no field notes in it")
            << QByteArray("Einkaufsliste\r\nBrot\r\n") << "Datei \"%1\" enthält keine Feldnotizen.\n";
        // A null array: this row creates no file at all, while QByteArray("") would write an empty
        // one.
        QTest::newRow("missing file")
            << QByteArray() << "Datei \"%1\" kann nicht gelesen werden. Die Datei existiert nicht.\n";
    }
    void rejectsWithTheGermanMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("datei.txt");
        // isNull rather than isEmpty, so only the missing-file row skips writing.
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const Run run = cli({"list", path});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        // A message with %1 must name the exact path given on the command line.
        QCOMPARE(run.err, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    }

    // An empty or cut-off copy of the device's file is no evening: said so, nothing written.
    void anEmptyFileWritesNothing_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("content");
        // Each command is crossed with the three contents below, giving nine rows.
        const QList<std::pair<const char *, QStringList>> commands = {
            {"save", {"save"}},
            {"export", {"export"}},
            {"export for opencaching", {"export", "--for", "opencaching"}},
        };
        for (const auto &[name, command] : commands) {
            QTest::addRow("%s, no byte at all", name) << command << QByteArray("");
            // A mark with nothing after it decodes to empty text and so counts as no field notes.
            QTest::addRow("%s, a UTF-16 byte-order mark alone", name) << command << QByteArray("\xFF\xFE");
            // Lines with nothing on them hold no field notes either.
            QTest::addRow("%s, empty lines", name) << command << QByteArray("\r\n\r\n");
        }
    }
    void anEmptyFileWritesNothing()
    {
        QFETCH(QStringList, command);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString visits = dir.filePath("geocache_visits.txt");
        {
            QFile file(visits);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QString output = dir.filePath("GCUpload.txt");
        // The visits file comes right after the command word, then the command's other options,
        // then -o; "export --for opencaching" becomes export FILE --for opencaching -o OUT.
        const Run run =
            cli(QStringList{command.first(), visits} + command.mid(1) + QStringList{"-o", output});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QStringLiteral("Datei \"%1\" enthält keine Feldnotizen.\n").arg(visits));
        // Not even an empty output file may be left.
        QVERIFY(!QFile::exists(output));
    }

    // A site the export does not know is named, with the two it knows; the names are
    // taken in any letter case.
    void namesTheSiteItDoesNotKnow()
    {
        QTemporaryDir dir;
        const Run wrong = cli(
            {"export", fixture("geocache_visits.txt"), "-o", dir.filePath("x.txt"), "--for", "opencache"});
        QCOMPARE(wrong.exitCode, 2);
        QCOMPARE(wrong.err, QStringLiteral("Unbekannte Website für --for: \"opencache\". Möglich sind "
                                           "\"geocaching\" und \"opencaching\".\n"));
        QVERIFY(!QFile::exists(dir.filePath("x.txt")));
        const Run capitals = cli(
            {"export", fixture("geocache_visits.txt"), "-o", dir.filePath("oc.txt"), "--for", "OpenCaching"});
        QCOMPARE(capitals.exitCode, 0);
        QVERIFY(QFile::exists(dir.filePath("oc.txt")));
    }

    void reportsSkippedLinesButSucceeds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("v.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first line is a valid visit whose text holds a tab and a backslash; the second is no
        // field note.
        file.write("GC1,2016-09-25T10:15Z,Found it,\"a\tb\\c\"\r\nkaputt\r\n");
        file.close();
        const Run run = cli({"list", path, "--tz", "UTC"});
        QCOMPARE(run.exitCode, 0);
        // In the listing a tab shows as backslash t and a backslash is doubled, so the text stays
        // inside its column.
        QCOMPARE(run.out,
                 QStringLiteral("GC1\t2016-09-25\t10:15\t2016-09-25\t10:15\tFound it\t1\ta\\tb\\\\c\t\t\n"));
        // A skipped line is counted on standard error while the run still exits 0.
        QCOMPARE(run.err, QStringLiteral("1 Zeile der Datei ist keine Feldnotiz und wurde übersprungen.\n"));
    }

    void writesTheFilesOfTheWindow()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath("GCTemp.txt");
        const QString upload = dir.filePath("GCUpload.txt");
        const QString page = dir.filePath("tmp.html");
        const QString visits = fixture("geocache_visits.txt");
        // Writes the working file with running number 500, checked later in the exported text.
        QCOMPARE(cli({"save", visits, "-o", work, "--tz", "Europe/Berlin", "--number", "500"}).exitCode, 0);
        // The working file keeps the running number and loads like the device file.
        const Run listed = cli({"list", work, "--tz", "Europe/Berlin"});
        QCOMPARE(listed.exitCode, 0);
        // The working file and the fixture must list the same rows.
        QCOMPARE(listed.out, cli({"list", visits, "--tz", "Europe/Berlin"}).out);

        QCOMPARE(cli({"export", work, "-o", upload, "--tz", "Europe/Berlin"}).exitCode, 0);
        QFile uploaded(upload);
        QVERIFY(uploaded.open(QIODevice::ReadOnly));
        const QByteArray bytes = uploaded.readAll();
        // Polish letters: the whole file in UTF-16 with its mark, as the devices write it.
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        // Skips the two mark bytes and reads the rest as UTF-16 code units; (size - 2) / 2 is
        // their count.
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        // The exported line keeps UTC, not the Berlin time of the listing.
        QVERIFY2(text.startsWith("GC1A2B3,2016-09-25T10:15Z,Found it,\""), qPrintable(text));
        QVERIFY2(text.contains("Fund Nr. 500"), qPrintable(text));
        QVERIFY(!text.contains("GC7QW9E")); // not marked

        // Previews entry 1 of the working file as an HTML page.
        const Run previewed = cli({"preview", work, "--entry", "1", "-o", page, "--nickname", "Kirrow"});
        QCOMPARE(previewed.exitCode, 0);
        QFile html(page);
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(html.readAll());
        // The page uses CR LF line breaks from its first line on.
        QVERIFY(content.startsWith("<!DOCTYPE html>\r\n"));
        QVERIFY(content.contains("profile/?u=Kirrow\">Kirrow</a>"));
        QVERIFY(content.contains("Dziękuję"));
    }

    // Every file the command line writes, at a name where a link was planted: by another
    // user, in a folder everyone may write to, or leading to a device's visits file. The
    // command fails with the German reason, and what the link leads to stays as it was.
    void refusesPlantedLinks_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("planted");
        QTest::addColumn<QString>("message");
        // Each of the four commands is crossed with three plantings, giving twelve rows.
        const QList<std::pair<const char *, QStringList>> commands = {
            {"save", {"save"}},
            {"export", {"export"}},
            {"export for opencaching", {"export", "--for", "opencaching"}},
            {"preview", {"preview", "--entry", "1"}},
        };
        for (const auto &[name, command] : commands) {
            QTest::addRow("%s, another user's link", name) << command << "other"
                                                           << "die einem anderen Benutzer gehört";
            QTest::addRow("%s, own link in a shared folder", name)
                << command << "shared"
                << "die in einem Ordner liegt, in den auch andere schreiben dürfen";
            QTest::addRow("%s, link to a device file", name)
                << command << "device"
                << "ist eine Feldnotiz-Datei des GPS-Geräts und wird nicht überschrieben";
        }
    }
    void refusesPlantedLinks()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, planted);
        QFETCH(QString, message);
        // Handing a link to another user needs root; without it this row is skipped, not failed.
        if (planted == "other" && !Planted::CanActAsAnotherUser())
            QSKIP("a link of another user can only be made by root");
        QTemporaryDir dir;
        // A device folder with a copy of the fixture, the target of the device row's link.
        QDir().mkpath(dir.filePath("Garmin"));
        QVERIFY(QFile::copy(fixture("geocache_visits.txt"), dir.filePath("Garmin/geocache_visits.txt")));
        // Its bytes are kept to prove after the run that the link's target is unchanged.
        const QByteArray device = ContentOfFile(dir.filePath("Garmin/geocache_visits.txt"));
        const QString letter = dir.filePath("brief.txt");
        {
            QFile file(letter);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Lieber Brief");
        }
        // The shared row puts its link into the folder SharedFolder returns; the other rows into
        // the temporary folder itself.
        const QString folder = planted == "shared" ? Planted::SharedFolder(dir.filePath("tmp")) : dir.path();
        const QString output = folder + "/GCUpload_2016_09_25.txt";
        QVERIFY(
            QFile::link(planted == "device" ? dir.filePath("Garmin/geocache_visits.txt") : letter, output));
        if (planted == "other")
            QVERIFY(Planted::GiveToAnotherUser(output));

        // The evening from a copy: the device file is only where the link leads.
        QVERIFY(QFile::copy(fixture("geocache_visits.txt"), dir.filePath("abend.txt")));
        // The program reads the copy, so only the link at -o leads to the device file.
        const Run run = cli(QStringList{command.first(), dir.filePath("abend.txt")} + command.mid(1) +
                            QStringList{"-o", output});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // The reason must name the path that was given with -o.
        QVERIFY2(run.err.contains(output), qPrintable(run.err));
        // On a terminal every line of the message stays readable.
        QVERIFY2(!run.err.contains(u'\r') && run.err.contains("\nBitte einen anderen Dateinamen wählen."),
                 qPrintable(run.err));
        QCOMPARE(ContentOfFile(letter), QByteArray("Lieber Brief"));
        QCOMPARE(ContentOfFile(dir.filePath("Garmin/geocache_visits.txt")), device);
        // The link stays in place and is not replaced by a file.
        QVERIFY(Planted::IsLink(output));
    }

    void writesTheOpencachingFile()
    {
        QTemporaryDir dir;
        const QString oc = dir.filePath("OCUpload.txt");
        const QString gc = dir.filePath("GCUpload.txt");
        const QString visits = fixture("geocache_visits.txt");
        const Run run = cli({"export", visits, "-o", oc, "--tz", "Europe/Berlin", "--for", "opencaching"});
        QCOMPARE(run.exitCode, 0);
        // Both sites are exported from the same fixture; only the opencaching file is inspected
        // afterwards.
        QCOMPARE(cli({"export", visits, "-o", gc, "--tz", "Europe/Berlin", "--for", "geocaching"}).exitCode,
                 0);
        QFile file(oc);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        QVERIFY2(text.startsWith("GC1A2B3,2016-09-25T10:15Z,Found it,\""), qPrintable(text));
        // One log per line: as many lines as logs, each ending in CR LF.
        const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        for (const QString &line : lines)
            QVERIFY2(!line.contains(u'\n') && !line.contains(u'\r') && line.endsWith(u'"'), qPrintable(line));
    }

    // The device's file is never emptied: the second evening's holds the first one's visits.
    void theSecondEveningExportsOnlyItsNewLogs_data()
    {
        QTest::addColumn<QString>("firstSite");
        QTest::addColumn<QStringList>("secondOptions");
        // written: the codes expected in the second upload, in file order; toldAsExported: those
        // reported on standard error as already exported.
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("toldAsExported");
        // For geocaching OC codes are left out: OC3CCC is neither written nor reported.
        QTest::newRow("geocaching.com") << "geocaching" << QStringList{"--for", "geocaching"}
                                        << QStringList{"GC4DDD"} << QStringList{"GC1AAA", "GC2BBB"};
        // --all writes the earlier logs again, still without OC codes, and reports none as
        // exported.
        QTest::newRow("--all writes every marked log")
            << "geocaching" << QStringList{"--all"} << QStringList{"GC1AAA", "GC2BBB", "GC4DDD"} << QStringList();
        // For opencaching GC codes go out too, so all three logs of the first evening count as
        // exported.
        QTest::newRow("opencaching.de") << "opencaching" << QStringList{"--for", "opencaching"}
                                        << QStringList{"GC4DDD", "OC5EEE"}
                                        << QStringList{"GC1AAA", "GC2BBB", "OC3CCC"};
        // What went to one site is no reason to keep it from the other.
        QTest::newRow("opencaching.de after geocaching.com")
            << "geocaching" << QStringList{"--for", "opencaching"}
            << QStringList{"GC1AAA", "GC2BBB", "OC3CCC", "GC4DDD", "OC5EEE"} << QStringList();
    }
    void theSecondEveningExportsOnlyItsNewLogs()
    {
        QFETCH(QString, firstSite);
        QFETCH(QStringList, secondOptions);
        QFETCH(QStringList, written);
        QFETCH(QStringList, toldAsExported);
        QTemporaryDir dir;
        // Three logs on the first evening; the second evening's file repeats them and adds GC4DDD
        // and OC5EEE.
        const QByteArray firstEvening = "GC1AAA,2016-09-25T10:00Z,Found it,\"Schoene Dose\"\r\n"
                                        "GC2BBB,2016-09-25T11:00Z,Found it,\"\"\r\n"
                                        "OC3CCC,2016-09-25T12:00Z,Found it,\"\"\r\n";
        const QString first = dir.filePath("abend1/geocache_visits.txt");
        const QString second = dir.filePath("abend2/geocache_visits.txt");
        QDir().mkpath(dir.filePath("abend1"));
        QDir().mkpath(dir.filePath("abend2"));
        for (const auto &[path, bytes] :
             {std::pair{first, firstEvening},
              std::pair{second, QByteArray(firstEvening + "GC4DDD,2016-09-26T09:00Z,Found it,\"\"\r\n"
                                               "OC5EEE,2016-09-26T10:00Z,Found it,\"\"\r\n")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // The first export, for the row's site, fills the upload record that the second one
        // consults.
        QCOMPARE(cli({"export", first, "-o", dir.filePath("upload1.txt"), "--for", firstSite}).exitCode, 0);

        const Run run = cli(QStringList{"export", second, "-o", dir.filePath("upload2.txt")} + secondOptions);
        QCOMPARE(run.exitCode, 0);
        const QByteArray bytes = ContentOfFile(dir.filePath("upload2.txt"));
        // A file without the UTF-16 mark is read as Latin-1; these log texts are plain ASCII
        // either way.
        const QString text = bytes.startsWith("\xFF\xFE")
                                 ? QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                                      (bytes.size() - 2) / 2)
                                 : QString::fromLatin1(bytes);
        // A log text can span lines: a log begins with its code and the visit's moment.
        QStringList codes;
        // With MultilineOption ^ matches at every line start, so each log's code is captured once,
        // even where a text spans lines.
        const QRegularExpression logStart(QStringLiteral("^(\\w+),\\d{4}-\\d\\d-\\d\\dT"),
                                          QRegularExpression::MultilineOption);
        for (auto match = logStart.globalMatch(text); match.hasNext();)
            codes << match.next().captured(1);
        QCOMPARE(codes, written);
        // The report shows the day of the export as dd.MM.yyyy.
        const QString today = QDate::currentDate().toString(u"dd.MM.yyyy");
        for (const QString &code : toldAsExported)
            QVERIFY2(run.err.contains(QStringLiteral("\n%1: schon exportiert am %2").arg(code, today)),
                     qPrintable(run.err));
        // When earlier logs are reported, the first newly written code must not be.
        QVERIFY2(toldAsExported.isEmpty() || !run.err.contains(QStringLiteral("%1: schon").arg(written[0])),
                 qPrintable(run.err));

        // The second export is recorded too: a third writes nothing new.
        const Run listed = cli({"list", second});
        QCOMPARE(listed.exitCode, 0);
        const QStringList rows = listed.out.split(u'\n', Qt::SkipEmptyParts);
        // Five logs in the second file; rows[3] is GC4DDD.
        QCOMPARE(rows.size(), 5);
        const QString isoToday = QDate::currentDate().toString(u"yyyy-MM-dd");
        const QStringList gc4 = rows[3].split(u'\t');
        QCOMPARE(gc4.size(), 10);
        // The --all row counts as geocaching, having no opencaching option.
        const bool secondForGeocaching = !secondOptions.contains("opencaching");
        // Index 8 holds the day of the geocaching export and index 9 that of the opencaching one,
        // in ISO form; the other stays empty.
        QCOMPARE(gc4[8], secondForGeocaching ? isoToday : QString());
        QCOMPARE(gc4[9], secondForGeocaching ? QString() : isoToday);
    }

    // A device folder with both files: the device's own clock gives the day and time.
    void takesTheLocalTimeOfTheDevicesLogFile()
    {
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Garmin"));
        const QString visits = dir.filePath("Garmin/geocache_visits.txt");
        const QString logs = dir.filePath("Garmin/geocache_logs.xml");
        // The visits file gives the moment in UTC; the XML log gives the device's local time with
        // its offset, four hours behind UTC.
        for (const auto &[path, bytes] :
             {std::pair{visits, QByteArray("GC2NY,2024-06-16T03:40Z,Found it,\"\"\r\n")},
              std::pair{logs, QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?><logs><log><code>GC2NY</code>"
                                         "<time>2024-06-15T23:40:12-04:00</time><result>found it</result></log>"
                                         "</logs>")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        // Local columns follow the device's offset, 2024-06-15 23:40, not --tz, which would give
        // 05:40 on the 16th.
        const QString expected = "GC2NY\t2024-06-15\t23:40\t2024-06-16\t03:40\tFound it\t1\t\t\t\n";
        // Either file of the device folder, named alone, yields the same row.
        for (const QString &file : {visits, logs}) {
            const Run run = cli({"list", file, "--tz", "Europe/Berlin"});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.out, expected);
        }
        // The log text names the device's day and time; the line keeps UTC.
        {
            QFile tmpl(dir.filePath("zeit.tmpl"));
            QVERIFY(tmpl.open(QIODevice::WriteOnly));
            // A template with the placeholders {Datum} and {Zeit}, passed with --found.
            tmpl.write("am {Datum} um {Zeit}");
        }
        QCOMPARE(cli({"export", visits, "-o", dir.filePath("up.txt"), "--tz", "Europe/Berlin", "--found",
                      dir.filePath("zeit.tmpl")})
                     .exitCode,
                 0);
        // The placeholders take the device's local day and time while the line's moment stays UTC;
        // this file carries no UTF-16 mark.
        QCOMPARE(ContentOfFile(dir.filePath("up.txt")),
                 QByteArray("GC2NY,2024-06-16T03:40Z,Found it,\"am 2024-06-15 um 23:40\"\r\n"));
    }

    void answersHelpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("help") << QStringList{"--help"} << QString();
        QTest::newRow("short help") << QStringList{"-h"} << QString();
        // WENDRIX_VERSION must be a string literal, joined at compile time.
        QTest::newRow("version") << QStringList{"--version"} << "wendrix-cli " WENDRIX_VERSION "\n";
        QTest::newRow("short version") << QStringList{"-v"} << "wendrix-cli " WENDRIX_VERSION "\n";
    }
    void answersHelpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        const Run run = cli(arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        // The help is the usage that wrong use shows, on standard output.
        QCOMPARE(run.out, output.isEmpty() ? cli({}).err : output);
        // Guards against help and usage both being empty.
        QVERIFY(run.out.contains(output.isEmpty() ? "wendrix-cli export DATEI" : "wendrix-cli"));
    }

    void refusesWrongUse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"zeige", "x"};
        QTest::newRow("zone missing") << QStringList{"list", "x", "--tz"};
        QTest::newRow("unknown zone") << QStringList{"list", "x", "--tz", "Mars/Olympus"};
        QTest::newRow("export without output") << QStringList{"export", "x"};
        QTest::newRow("number that is no number") << QStringList{"save", "x", "-o", "y", "--number", "zehn"};
        QTest::newRow("preview without entry") << QStringList{"preview", "x", "-o", "y"};
        QTest::newRow("unknown option") << QStringList{"list", "x", "--schnell", "ja"};
        // --help after a command is wrong use, not a request for help.
        QTest::newRow("help with a command") << QStringList{"list", "x", "--help"};
        QTest::newRow("another site") << QStringList{"export", "x", "-o", "y", "--for", "opencache"};
        // --for is wrong use with list.
        QTest::newRow("a site for a list") << QStringList{"list", "x", "--for", "opencaching"};
    }
    void refusesWrongUse()
    {
        QFETCH(QStringList, arguments);
        const Run run = cli(arguments);
        // Only exit code 2 and some text on standard error are checked, not the wording.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!run.err.isEmpty());
    }

private:
    // Held across the test so its folder lives until the next init replaces it or the object is
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_dataHome;
};

// No GUI application is created; the tests only start processes and read files.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
