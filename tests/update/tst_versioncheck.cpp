/*
 * Tests version checking without a window: dotted versions compared piece by piece as numbers, the
 * version file's line and optional sha256 line, the panel and dialog texts and colours, the
 * package address, which addresses count as an update server, and the rule on plain http. Results
 * are compared through CheckResultText, whose words stand for greater, same, smaller and no
 * server, an empty word meaning no result. The fetching tests run the check against HttpStub on
 * VersionCheckThread or directly. They also check that the temporary file is gone, the folder is
 * private to its owner, and planted links are never written through.
 */
#include "httpstub.h"
#include "testfiles.h"
#include "update/versioncheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        // As text "10" sorts before "7"; as numbers 10 is above 7, so the server is greater than
        // 0.1.7.15.
        QTest::newRow("numbers, not text") << "0.1.10.0"
                                           << "größer";
        // Nine is below 15 as numbers, though "9" sorts after "15" as text.
        QTest::newRow("older build") << "0.1.7.9"
                                     << "kleiner";
        QTest::newRow("new major") << "1.0.0.0"
                                   << "größer";
        // Exactly four pieces give a result; other counts give none, not a missing server.
        QTest::newRow("too few pieces: no result") << "0.2"
                                                   << "";
        QTest::newRow("too many pieces: no result") << "0.1.7.15.1"
                                                    << "";
        QTest::newRow("a piece that is no number: no result") << "0.1.x.15"
                                                              << "";
        // The explicit length carries the embedded NUL into the string.
        QTest::newRow("a piece with a NUL in it: no result") << QString::fromUtf8("0.1.6\0.0", 9) << "";
        QTest::newRow("a piece with a sign: no result") << "0.1.+7.15"
                                                        << "";
        // Text without any dot counts as no server reached, as an error page would.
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
        // Thirty-two bytes, the SHA-256 size, written in the file as 64 hex digits.
        const QByteArray digest(32, '\xAB');
        QTest::newRow("one line") << QByteArray("0.1.8.0\r\n") << "0.1.8.0" << QByteArray();
        QTest::newRow("without line end") << QByteArray("0.1.8.0") << "0.1.8.0" << QByteArray();
        QTest::newRow("with its digest")
            << QByteArray("0.1.8.0\nsha256=" + digest.toHex() + "\n") << "0.1.8.0" << digest;
        // "abcd" is two bytes, not 32, so the line names no digest.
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
        // The panel names the local version, the dialog the server's; colours are 0xRRGGBB.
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

    void namesTheUpdate()
    {
        // The package name joins the version with the build's architecture macro.
        QCOMPARE(
            UpdaterAddress("https://example.invalid/", "1.2.0.0"),
            QStringLiteral("https://example.invalid/download/Wendrix/wendrix_1.2.0.0_" WENDRIX_PACKAGE_ARCH
                           ".deb"));
    }

    // Only an absolute web address is asked: the default, empty "UpdateURL" and a typed
    // host without its scheme are no server.
    void knowsAnUpdateServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("usable");
        QTest::newRow("none set") << "" << false;
        QTest::newRow("without scheme") << "updates.example.org/" << false;
        QTest::newRow("another scheme") << "ftp://updates.example.org/" << false;
        QTest::newRow("a local file") << "file:///tmp/" << false;
        QTest::newRow("https") << "https://updates.example.org/" << true;
        // Plain http still counts as a server; whether its update may start is decided by the
        // start rule.
        QTest::newRow("http") << "http://127.0.0.1:8080/" << true;
    }
    void knowsAnUpdateServer()
    {
        QFETCH(QString, server);
        QFETCH(bool, usable);
        QCOMPARE(IsUpdateServer(server), usable);
    }

    // An update is started only when neither the version file, which names its digest, nor
    // the update itself came over plain http from another machine.
    void startRule_data()
    {
        QTest::addColumn<QString>("versionFrom");
        QTest::addColumn<QString>("updaterFrom");
        QTest::addColumn<bool>("startable");
        const QString secure = "https://updates.example.org/download/Wendrix/";
        const QString plain = "http://updates.example.org/download/Wendrix/";
        QTest::newRow("both over https") << secure + "ver_Wendrix.txt" << secure + "w.deb" << true;
        QTest::newRow("version file over http") << plain + "ver_Wendrix.txt" << secure + "w.deb" << false;
        QTest::newRow("update over http") << secure + "ver_Wendrix.txt" << plain + "w.deb" << false;
        QTest::newRow("both over http") << plain + "ver_Wendrix.txt" << plain + "w.deb" << false;
        QTest::newRow("loopback over http") << "http://127.0.0.1:8080/v"
                                            << "http://127.0.0.1:8080/w" << true;
        // Any 127.x.x.x address and the name localhost count as loopback.
        QTest::newRow("loopback, other address and name") << "http://127.1.2.3/v"
                                                          << "http://localhost/w" << true;
        QTest::newRow("IPv6 loopback") << "http://[::1]:8080/v"
                                       << "http://[::1]:8080/w" << true;
        // Judged by the whole host, not by how its text begins.
        QTest::newRow("a host that only begins like loopback")
            << "http://127.0.0.1.evil.example/v" << secure + "w.deb" << false;
        QTest::newRow("nothing fetched") << ""
                                         << "" << false;
    }
    void startRule()
    {
        QFETCH(QString, versionFrom);
        QFETCH(QString, updaterFrom);
        QFETCH(bool, startable);
        // An empty string means startable; otherwise the refusal text the dialog shows.
        const QString refusal = UpdaterStartRefusal(QUrl(versionFrom), QUrl(updaterFrom));
        QCOMPARE(refusal.isEmpty(), startable);
        if (!startable)
            QCOMPARE(refusal,
                     QStringLiteral("Die Versionsdatei oder das Update kam unverschlüsselt (http) vom "
                                    "Server; dann kann unterwegs jeder beide verändert haben."));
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
        // A 404 counts as no server even with a valid version in the body.
        QTest::newRow("not found") << 404 << QByteArray("0.1.10.0") << false << false << "NIL";
        // The stub never answers; the 2000 ms passed to the thread ends the wait.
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
        const QString folder = dir.filePath("updates");
        ServerVersion version;
        // The check blocks; it runs where the program runs it, on a thread of its own.
        VersionCheckThread thread(server.Address(), "0.1.7.15", folder, 2000);
        // Records the result emitted on the worker thread; value(0).value(0) is the first
        // emission's first argument.
        QSignalSpy checked(&thread, &VersionCheckThread::checked);
        thread.start();
        QVERIFY(checked.wait(10000));
        // Joined before the folder is read, so nothing is still being written.
        thread.wait();
        version = checked.value(0).value(0).value<ServerVersion>();
        QCOMPARE(CheckResultText(version.result), result);
        QCOMPARE(
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList());
        // Every permission bit outside the owner's must be clear.
        QCOMPARE(QFileInfo(folder).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::Permissions());
        // Asks caches on the way not to serve an old version file.
        QVERIFY(server.Requests().value(0).contains("Cache-Control: no-cache"));
        if (status == 200 && !silent)
            QCOMPARE(version.source.path(), QString::fromLatin1(path));
    }

    // A version file is a line or two; a server that sends more is not listened to for long.
    void aLongAnswerIsNoVersionFile_data()
    {
        QTest::addColumn<bool>("endless");
        QTest::newRow("an answer without end") << true;
        QTest::newRow("an answer longer than a version file") << false;
    }
    void aLongAnswerIsNoVersionFile()
    {
        QFETCH(bool, endless);
        HttpStub server;
        // The version line plus this padding exceeds VersionFileSizeLimit.
        const QByteArray padding(VersionFileSizeLimit, ' ');
        server.Set(VersionPath, {200, "0.1.10.0\r\n" + padding, {}, false, 0, endless});
        QTemporaryDir dir;
        // A one-minute timeout, so only the size limit can end the check within the 20 seconds
        // waited.
        VersionCheckThread thread(server.Address(), "0.1.7.15", dir.filePath("updates"), 60000);
        QSignalSpy checked(&thread, &VersionCheckThread::checked);
        thread.start();
        QVERIFY(checked.wait(20000));
        thread.wait();
        QCOMPARE(checked.value(0).value(0).value<ServerVersion>().result, CheckResult::NoServer);
    }

    // A link planted where the version file is written is replaced, never written through,
    // and a folder that is a link or belongs to someone else is not used at all.
    void writesThroughNoLink_data()
    {
        QTest::addColumn<bool>("folderIsLink");
        QTest::addColumn<QString>("result");
        // Through a planted file link the check still works and finds the newer version.
        QTest::newRow("link at the file") << false << "größer";
        // A linked folder is refused: no result and no request.
        QTest::newRow("the folder a link") << true << "";
    }
    void writesThroughNoLink()
    {
        QFETCH(bool, folderIsLink);
        QFETCH(QString, result);
        HttpStub server;
        server.Set(VersionPath, {200, "0.1.10.0\r\n", {}, false});
        QTemporaryDir dir;
        QTemporaryDir victimFolder;
        const QString victim = WriteTestFile(victimFolder.filePath("wichtig.txt"), "unberührt");
        const QString folder = dir.filePath("updates");
        if (folderIsLink) {
            QVERIFY(QFile::link(victimFolder.path(), folder));
        } else {
            QVERIFY(QDir().mkdir(folder));
            QVERIFY(QFile::link(victim, folder + "/ver_Wendrix.tmp"));
        }
        // Called directly, on the test's own thread.
        const ServerVersion version = CheckServerVersion(server.Address(), "0.1.7.15", folder, 2000);
        QCOMPARE(CheckResultText(version.result), result);
        QCOMPARE(ContentOf(victim), QByteArray("unberührt"));
        QCOMPARE(QDir(victimFolder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"wichtig.txt"});
        QCOMPARE(server.Requests().size(), folderIsLink ? 0 : 1);
    }

    void noServerIsNeverAsked()
    {
        QTemporaryDir dir;
        // Without a scheme the address is no server: no request, and the folder is never made.
        const ServerVersion version =
            CheckServerVersion("download.example/", "0.1.7.15", dir.filePath("u"), 2000);
        QCOMPARE(version.result, CheckResult::None);
        QVERIFY(!QFile::exists(dir.filePath("u")));
    }

    // Closing the program does not wait for a server that does not answer.
    void stopsWhenAskedTo()
    {
        HttpStub server;
        server.Set(VersionPath, {200, {}, {}, true});
        QTemporaryDir dir;
        // The folder itself is dir, so the temporary file's name can be checked in it directly.
        VersionCheckThread thread(server.Address(), "0.1.7.15", dir.path(), 60000);
        QSignalSpy checked(&thread, &VersionCheckThread::checked);
        thread.start();
        // Waits until the request reached the stub, so the interruption hits a pending transfer.
        QTRY_COMPARE(server.Requests().size(), 1);
        // Only sets the thread's interruption flag; the check has to notice it.
        thread.requestInterruption();
        // Far less than the transfer's own minute.
        QVERIFY(thread.wait(10000));
        QCOMPARE(CheckResultText(checked.value(0).value(0).value<ServerVersion>().result),
                 QStringLiteral("NIL"));
        QVERIFY(!QFile::exists(dir.filePath("ver_Wendrix.tmp")));
    }
};

// No widgets are needed, so a QCoreApplication suffices.
QTEST_GUILESS_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
