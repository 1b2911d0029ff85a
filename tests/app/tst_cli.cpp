#include "plantedlinks.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

Run cli(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(WENDRIX_CLI), arguments);
    if (!process.waitForFinished(30000))
        qFatal("wendrix-cli did not finish");
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

QByteArray ContentOfFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString fixture(const char *name)
{
    return QStringLiteral(WENDRIX_TEST_FIXTURES "/") + QLatin1String(name);
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void listsADeviceFile()
    {
        const Run run = cli({"list", fixture("geocache_visits.txt"), "--tz", "Europe/Berlin"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const QStringList expected = {
            "GC1A2B3\t2016-09-25\t12:15\t2016-09-25\t10:15\tFound it\t1\tDziękuję! Było miło – ł ę ś",
            "GC7QW9E\t2016-09-25\t13:40\t2016-09-25\t11:40\tDidn't find it\t0\tMuggels überall,\\nspäter "
            "nochmal",
            "GC3MM41\t2016-09-25\t14:30\t2016-09-25\t12:30\tNeeds Maintenance\t1\tLogbuch nass",
            "GC5XK2P\t2016-09-25\t16:02\t2016-09-25\t14:02\tFound it\t1\tSchöner Spaziergang, Dose gut "
            "versteckt. TFTC",
            "GC2WEBC\t2016-09-26\t00:30\t2016-09-25\t22:30\tWebCam Photo taken\t1\t",
        };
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
        QTest::newRow("damaged working file") << QByteArray("\x02"
                                                            "7\x03\r\nGC1,2016-09-25,10:15,Found it,1\r\n")
                                              << "Falsches Format !\n";
        QTest::newRow("no field notes in it")
            << QByteArray("Einkaufsliste\r\nBrot\r\n") << "Datei \"%1\" enthält keine Feldnotizen.\n";
        QTest::newRow("missing file")
            << QByteArray() << "Datei \"%1\" kann nicht gelesen werden. Die Datei existiert nicht.\n";
    }
    void rejectsWithTheGermanMessage()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath("datei.txt");
        if (!content.isNull()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const Run run = cli({"list", path});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        QCOMPARE(run.err, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
    }

    // An empty or cut-off copy of the device's file is no evening: said so, nothing written.
    void anEmptyFileWritesNothing_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QByteArray>("content");
        const QList<std::pair<const char *, QStringList>> commands = {
            {"save", {"save"}},
            {"export", {"export"}},
            {"export for opencaching", {"export", "--for", "opencaching"}},
        };
        for (const auto &[name, command] : commands) {
            QTest::addRow("%s, no byte at all", name) << command << QByteArray("");
            QTest::addRow("%s, a UTF-16 byte-order mark alone", name) << command << QByteArray("\xFF\xFE");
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
        const Run run =
            cli(QStringList{command.first(), visits} + command.mid(1) + QStringList{"-o", output});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, QStringLiteral("Datei \"%1\" enthält keine Feldnotizen.\n").arg(visits));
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
        file.write("GC1,2016-09-25T10:15Z,Found it,\"a\tb\\c\"\r\nkaputt\r\n");
        file.close();
        const Run run = cli({"list", path, "--tz", "UTC"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out,
                 QStringLiteral("GC1\t2016-09-25\t10:15\t2016-09-25\t10:15\tFound it\t1\ta\\tb\\\\c\n"));
        QCOMPARE(run.err, QStringLiteral("1 Zeile der Datei ist keine Feldnotiz und wurde übersprungen.\n"));
    }

    void writesTheFilesOfTheWindow()
    {
        QTemporaryDir dir;
        const QString work = dir.filePath("GCTemp.txt");
        const QString upload = dir.filePath("GCUpload.txt");
        const QString page = dir.filePath("tmp.html");
        const QString visits = fixture("geocache_visits.txt");
        QCOMPARE(cli({"save", visits, "-o", work, "--tz", "Europe/Berlin", "--number", "500"}).exitCode, 0);
        // The working file keeps the running number and loads like the device file.
        const Run listed = cli({"list", work, "--tz", "Europe/Berlin"});
        QCOMPARE(listed.exitCode, 0);
        QCOMPARE(listed.out, cli({"list", visits, "--tz", "Europe/Berlin"}).out);

        QCOMPARE(cli({"export", work, "-o", upload, "--tz", "Europe/Berlin"}).exitCode, 0);
        QFile uploaded(upload);
        QVERIFY(uploaded.open(QIODevice::ReadOnly));
        const QByteArray bytes = uploaded.readAll();
        // Polish letters: the whole file in UTF-16 with its mark, as the devices write it.
        QVERIFY(bytes.startsWith("\xFF\xFE"));
        const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                                (bytes.size() - 2) / 2);
        QVERIFY2(text.startsWith("GC1A2B3,2016-09-25T10:15Z,Found it,\""), qPrintable(text));
        QVERIFY2(text.contains("Fund Nr. 500"), qPrintable(text));
        QVERIFY(!text.contains("GC7QW9E")); // not marked

        const Run previewed = cli({"preview", work, "--entry", "1", "-o", page, "--nickname", "Kirrow"});
        QCOMPARE(previewed.exitCode, 0);
        QFile html(page);
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString content = QString::fromUtf8(html.readAll());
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
        if (planted == "other" && !Planted::CanActAsAnotherUser())
            QSKIP("a link of another user can only be made by root");
        QTemporaryDir dir;
        QDir().mkpath(dir.filePath("Garmin"));
        QVERIFY(QFile::copy(fixture("geocache_visits.txt"), dir.filePath("Garmin/geocache_visits.txt")));
        const QByteArray device = ContentOfFile(dir.filePath("Garmin/geocache_visits.txt"));
        const QString letter = dir.filePath("brief.txt");
        {
            QFile file(letter);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Lieber Brief");
        }
        const QString folder = planted == "shared" ? Planted::SharedFolder(dir.filePath("tmp")) : dir.path();
        const QString output = folder + "/GCUpload_2016_09_25.txt";
        QVERIFY(
            QFile::link(planted == "device" ? dir.filePath("Garmin/geocache_visits.txt") : letter, output));
        if (planted == "other")
            QVERIFY(Planted::GiveToAnotherUser(output));

        // The evening from a copy: the device file is only where the link leads.
        QVERIFY(QFile::copy(fixture("geocache_visits.txt"), dir.filePath("abend.txt")));
        const Run run = cli(QStringList{command.first(), dir.filePath("abend.txt")} + command.mid(1) +
                            QStringList{"-o", output});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.err.contains(output), qPrintable(run.err));
        // On a terminal every line of the message stays readable.
        QVERIFY2(!run.err.contains(u'\r') && run.err.contains("\nBitte einen anderen Dateinamen wählen."),
                 qPrintable(run.err));
        QCOMPARE(ContentOfFile(letter), QByteArray("Lieber Brief"));
        QCOMPARE(ContentOfFile(dir.filePath("Garmin/geocache_visits.txt")), device);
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

    void answersHelpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("help") << QStringList{"--help"} << QString();
        QTest::newRow("short help") << QStringList{"-h"} << QString();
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
        QTest::newRow("help with a command") << QStringList{"list", "x", "--help"};
        QTest::newRow("another site") << QStringList{"export", "x", "-o", "y", "--for", "opencache"};
        QTest::newRow("a site for a list") << QStringList{"list", "x", "--for", "opencaching"};
    }
    void refusesWrongUse()
    {
        QFETCH(QStringList, arguments);
        const Run run = cli(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(!run.err.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
