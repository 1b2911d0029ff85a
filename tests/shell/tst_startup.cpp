// The window program's command line, and the queue that opens the files handed to it.

#include "shell/handedfiles.h"
#include "shell/startup.h"

#include <QDir>
#include <QProcess>
#include <QTest>

using Request = StartArguments::Request;

// Tests the command-line parser, the program's own replies to options, and HandedFiles, which
// opens handed files one at a time from the event loop.
class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void parsesTheCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The request is stored as an int, so the column needs no metatype registration for the
        // enum.
        QTest::addColumn<int>("request");
        QTest::addColumn<QString>("file");
        // Relative file names are resolved against the current directory, for example
        // "a/GCTemp.txt" becomes here + "/a/GCTemp.txt".
        const QString here = QDir::currentPath();
        QTest::newRow("nothing") << QStringList{} << int(Request::Run) << QString();
        QTest::newRow("relative file")
            << QStringList{"a/GCTemp.txt"} << int(Request::Run) << here + "/a/GCTemp.txt";
        QTest::newRow("absolute file") << QStringList{"/m/Garmin/geocache_visits.txt"} << int(Request::Run)
                                       << "/m/Garmin/geocache_visits.txt";
        QTest::newRow("file after --")
            << QStringList{"--", "-x.txt"} << int(Request::Run) << here + "/-x.txt";
        QTest::newRow("version") << QStringList{"--version"} << int(Request::Version) << QString();
        QTest::newRow("short version") << QStringList{"-v"} << int(Request::Version) << QString();
        QTest::newRow("help") << QStringList{"--help"} << int(Request::Help) << QString();
        QTest::newRow("help wins over the rest")
            << QStringList{"--bogus", "a", "b", "-h"} << int(Request::Help) << QString();
        // Only one file may be given; two make the call wrong use and leave the file empty.
        QTest::newRow("two files") << QStringList{"a", "b"} << int(Request::WrongUse) << QString();
        QTest::newRow("unknown option") << QStringList{"--bogus"} << int(Request::WrongUse) << QString();
    }
    void parsesTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, request);
        QFETCH(QString, file);
        // The program name goes in front, as the first command-line argument.
        const StartArguments parsed = ParseStartArguments(QStringList{"wendrix"} + arguments);
        QCOMPARE(int(parsed.request), request);
        QCOMPARE(parsed.file, file);
    }

    // Answered before any window system is asked for: no display is needed.
    void answersWithoutADisplay_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("output");
        QTest::newRow("version") << "--version"
                                 << "Wendrix " WENDRIX_VERSION "\n";
        QTest::newRow("help") << "--help" << StartUsage();
    }
    void answersWithoutADisplay()
    {
        QFETCH(QString, option);
        QFETCH(QString, output);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // With these removed, a GUI platform could find no display. Exit code 0 and the exact
        // output show that the answer came without one.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QLatin1String(name));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(WENDRIX_EXECUTABLE), {option});
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), output);
    }

    void wrongUseEndsWithTheUsage()
    {
        QProcess process;
        // The offscreen platform lets the program start without a display; two files are wrong
        // use.
        process.start(QStringLiteral(WENDRIX_EXECUTABLE), {"-platform", "offscreen", "a", "b"});
        QVERIFY(process.waitForFinished(10000));
        // Wrong use ends with exit code 2 and the usage text on standard error.
        QCOMPARE(process.exitCode(), 2);
        QVERIFY(QString::fromUtf8(process.readAllStandardError()).contains(StartUsage()));
    }

    void handedFilesOpenInTurnFromTheEventLoop()
    {
        QStringList opened;
        // The second callable says whether something is in the way; here, nothing ever is.
        HandedFiles files([&](const QString &path) { opened << path; }, [] { return false; });
        files.Add("/a");
        files.Add("/b");
        // Add only queues the file; it opens later from the event loop, in the order added.
        QVERIFY(opened.isEmpty()); // not inside the caller
        QTRY_COMPARE(opened, (QStringList{"/a", "/b"}));
        QVERIFY(files.Waiting().isEmpty());
    }

    void handedFilesWaitWhileSomethingIsInTheWay()
    {
        QStringList opened;
        bool blocked = true;
        HandedFiles files([&](const QString &path) { opened << path; }, [&] { return blocked; });
        files.Add("/a");
        // Waits three retry periods; while blocked, the file stays in Waiting and is not opened.
        QTest::qWait(3 * HandedFiles::RetryMilliseconds);
        QVERIFY(opened.isEmpty());
        QCOMPARE(files.Waiting(), QStringList{"/a"});
        blocked = false;
        // Once the block is gone, a later retry opens the file.
        QTRY_COMPARE(opened, QStringList{"/a"});
    }

    // The open's own questions run an event loop: a file handed over meanwhile waits for the
    // first to be done instead of opening in the middle of it.
    void handedFilesNeverOpenInsideAnOpen()
    {
        QStringList events;
        HandedFiles *queue = nullptr;
        HandedFiles files(
            [&](const QString &path) {
                events << "begin " + path;
                if (path == "/a") {
                    // /b is handed over during the open of /a, and qWait spins a nested event loop
                    // in which the queue must not start /b.
                    queue->Add("/b");
                    QTest::qWait(50); // as a modal question would
                }
                events << "end " + path;
            },
            [] { return false; });
        // Set after construction because the open callback needs the queue it belongs to.
        queue = &files;
        files.Add("/a");
        QTRY_COMPARE(events, (QStringList{"begin /a", "end /a", "begin /b", "end /b"}));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
