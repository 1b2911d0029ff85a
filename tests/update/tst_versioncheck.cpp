#include "httpstub.h"
#include "update/versioncheck.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

const QByteArray VersionPath = "/download/Wendrix/ver_Wendrix.txt";

} // namespace

class TestVersionCheck : public QObject
{
    Q_OBJECT

private slots:
    void comparesPartByPartAsNumbers_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("result");
        QTest::newRow("same") << "0.1.7.15"
                              << "gleich";
        QTest::newRow("numbers, not text") << "0.1.10.0"
                                           << "größer";
        QTest::newRow("older build") << "0.1.7.9"
                                     << "kleiner";
        QTest::newRow("new major") << "1.0.0.0"
                                   << "größer";
        QTest::newRow("too few pieces: no result") << "0.2"
                                                   << "";
        QTest::newRow("too many pieces: no result") << "0.1.7.15.1"
                                                    << "";
        QTest::newRow("a piece that is no number: no result") << "0.1.x.15"
                                                              << "";
        QTest::newRow("no dot: an error page") << "<html>"
                                               << "NIL";
        QTest::newRow("empty") << ""
                               << "NIL";
    }
    void comparesPartByPartAsNumbers()
    {
        QFETCH(QString, server);
        QFETCH(QString, result);
        QCOMPARE(CheckResultText(CompareVersions(QStringLiteral("0.1.7.15"), server)), result);
    }

    void readsTheVersionFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("sha256");
        const QByteArray digest(32, '\xAB');
        QTest::newRow("one line") << QByteArray("0.1.8.0\r\n") << "0.1.8.0" << QByteArray();
        QTest::newRow("without line end") << QByteArray("0.1.8.0") << "0.1.8.0" << QByteArray();
        QTest::newRow("with its digest")
            << QByteArray("0.1.8.0\nsha256=" + digest.toHex() + "\n") << "0.1.8.0" << digest;
        QTest::newRow("a digest of the wrong length is none")
            << QByteArray("0.1.8.0\nsha256=abcd\n") << "0.1.8.0" << QByteArray();
    }
    void readsTheVersionFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, version);
        QFETCH(QByteArray, sha256);
        const VersionFile file = ParseVersionFile(bytes);
        QCOMPARE(file.serverVersion, version);
        QCOMPARE(file.sha256, sha256);
    }

    void showsTheResult_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<quint32>("colour");
        QTest::newRow("gleich") << int(CheckResult::Same) << "Version 0.1.7.15 ist aktuell !"
                                << "Ihre Version 0.1.8.0 ist aktuell !" << quint32(0x008000);
        QTest::newRow("größer") << int(CheckResult::Greater) << "Neue Version 0.1.8.0 ist verfügbar !"
                                << "Version 0.1.8.0 ist verfügbar !!!" << quint32(0xFF0000);
        QTest::newRow("kleiner") << int(CheckResult::Smaller) << "Diese Version 0.1.7.15 ist neuer !"
                                 << "Ihre Version ist neuer als die auf dem Server !" << quint32(0xFF8040);
        QTest::newRow("NIL") << int(CheckResult::NoServer) << "Keine Verbindung zum Server !"
                             << "Keine Verbindung zum Server !" << quint32(0xFF0000);
        QTest::newRow("none") << int(CheckResult::None) << ""
                              << "" << quint32(0);
    }
    void showsTheResult()
    {
        QFETCH(int, result);
        QFETCH(QString, panel);
        QFETCH(QString, dialog);
        QFETCH(quint32, colour);
        const ResultDisplay shown = StatusPanelDisplay(CheckResult(result), "0.1.7.15", "0.1.8.0");
        QCOMPARE(shown.text, panel);
        QCOMPARE(shown.rgb, colour);
        QCOMPARE(UpdaterDialogDisplay(CheckResult(result), "0.1.8.0").text, dialog);
    }

    void namesTheUpdater()
    {
        QCOMPARE(UpdaterAddress("https://example.invalid/", "0.1.8.0"),
                 QStringLiteral("https://example.invalid/download/Wendrix/WDXupd.0.1.8.0.exe"));
        // Before any check the server version is empty.
        QCOMPARE(UpdaterFileName(QString()), QStringLiteral("WDXupd..exe"));
    }

    // Against a scripted server; the temporary file never stays behind.
    void asksTheServer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<bool>("redirected");
        QTest::addColumn<QString>("result");
        QTest::newRow("newer") << 200 << QByteArray("0.1.10.0\r\n") << false << false << "größer";
        QTest::newRow("same") << 200 << QByteArray("0.1.7.15\r\n") << false << false << "gleich";
        QTest::newRow("older") << 200 << QByteArray("0.1.7.9\r\n") << false << false << "kleiner";
        QTest::newRow("too few pieces") << 200 << QByteArray("0.2\r\n") << false << false << "";
        QTest::newRow("no dot") << 200 << QByteArray("Wartung\r\n") << false << false << "NIL";
        QTest::newRow("not found") << 404 << QByteArray("0.1.10.0") << false << false << "NIL";
        QTest::newRow("a server that never answers") << 200 << QByteArray() << true << false << "NIL";
        QTest::newRow("moved") << 200 << QByteArray("0.1.10.0\r\n") << false << true << "größer";
    }
    void asksTheServer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, silent);
        QFETCH(bool, redirected);
        QFETCH(QString, result);
        HttpStub server;
        const QByteArray path = redirected ? "/neu/ver_Wendrix.txt" : VersionPath;
        server.Set(path, {status, body, {}, silent});
        if (redirected)
            server.Set(VersionPath, {301, {}, "Location: " + path + "\r\n", false});
        QTemporaryDir dir;
        const QString temp = dir.filePath("ver_Wendrix.tmp");
        ServerVersion version;
        // The check blocks; it runs where the program runs it, on a thread of its own.
        TUpdateThread thread(server.Address(), "0.1.7.15", temp, 2000);
        QSignalSpy checked(&thread, &TUpdateThread::checked);
        thread.start();
        QVERIFY(checked.wait(10000));
        thread.wait();
        version = checked.value(0).value(0).value<ServerVersion>();
        QCOMPARE(CheckResultText(version.result), result);
        QVERIFY(!QFile::exists(temp));
        QVERIFY(server.Requests().value(0).contains("Cache-Control: no-cache"));
    }

    // Closing the program does not wait for a server that does not answer.
    void stopsWhenAskedTo()
    {
        HttpStub server;
        server.Set(VersionPath, {200, {}, {}, true});
        QTemporaryDir dir;
        TUpdateThread thread(server.Address(), "0.1.7.15", dir.filePath("ver_Wendrix.tmp"), 60000);
        QSignalSpy checked(&thread, &TUpdateThread::checked);
        thread.start();
        QTRY_COMPARE(server.Requests().size(), 1);
        thread.requestInterruption();
        // Far less than the transfer's own minute.
        QVERIFY(thread.wait(10000));
        QCOMPARE(CheckResultText(checked.value(0).value(0).value<ServerVersion>().result),
                 QStringLiteral("NIL"));
        QVERIFY(!QFile::exists(dir.filePath("ver_Wendrix.tmp")));
    }
};

QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
