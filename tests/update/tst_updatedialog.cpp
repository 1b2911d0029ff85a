/*
 * Tests the update dialog against HttpStub: its result text and placement, fetching the package
 * with a progress bar, and keeping or starting it only when the digest named by the version file
 * matches and no file came over plain http from another machine. Further tests cover oversized or
 * endless answers, links planted where files are written, and cancelling a running transfer. Each
 * test builds a Fixture, gives the dialog a check result with SetCheck, queues answers for message
 * boxes and folder choices in a UserDialogs::Script, then presses a button through press, which
 * runs the modal dialog. The last test drives the whole window at start-up, with settings and
 * TMPDIR pointed at temporary folders.
 */
#include "httpstub.h"
#include "shell/statuspanels.h"
#include "shell/windowfixture.h"
#include "testfiles.h"
#include "ui/userdialogs.h"
#include "update/updatedialog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

const QString UpdateName = QStringLiteral("wendrix_0.1.8.0_" WENDRIX_PACKAGE_ARCH ".deb");
// Latin-1 bytes, since HttpStub matches request paths as byte arrays.
const QByteArray UpdaterPath = "/download/Wendrix/" + UpdateName.toLatin1();

// A check that found 0.1.8.0, its version file fetched from versionFrom.
ServerVersion newer(const QByteArray &sha256 = {}, const QUrl &versionFrom = QUrl("http://127.0.0.1/"))
{
    // Result, then version and digest, then the address the version file came from; the loopback
    // default lets plain http pass the start rule.
    return {CheckResult::Greater, {QStringLiteral("0.1.8.0"), sha256}, versionFrom};
}

// Everything in folder, hidden files too.
QStringList filesIn(const QString &folder)
{
    // Hidden and system entries count, so a leftover temporary file fails the comparisons.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// An updater big enough to arrive in several pieces.
QByteArray updater()
{
    // 600 KiB is 614400 bytes, more than HttpStub's 64 KiB pieces, so the body arrives in ten
    // writes and progress moves several times.
    QByteArray bytes(600 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    return bytes;
}

// Holds a stub server, a shown main window, temporary cache and desktop folders, and a dialog
// whose starter records paths instead of launching anything. The dialog is a child of main and is
// deleted with it.
struct Fixture
{
    Fixture()
    {
        // The dialog places itself relative to this window, as showsTheCheck checks.
        main.setGeometry(100, 100, 800, 600);
        main.show();
        dialog = new UpdateDialog(server.Address(), QStringLiteral("0.1.7.15"), &main);
        // Updates go to a subfolder of the cache that is not created here; the desktop is where
        // the folder question starts.
        dialog->SetFolders(updates(), desktop.path());
        // Each path the dialog would start is recorded; installer decides whether the start is
        // reported as found.
        dialog->SetStarter([this](const QString &path) {
            started << path;
            return installer;
        });
    }

    // Shows the dialog as the program does and presses button in it.
    void press(const char *button)
    {
        // Queued on the dialog, so it fires inside exec's loop and is dropped if the dialog goes
        // away.
        QTimer::singleShot(0, dialog, [this, button] {
            QTRY_VERIFY(dialog->isVisible());
            QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
            // A button that closes the dialog itself leaves nothing to reject; otherwise rejecting
            // ends exec.
            if (dialog->isVisible())
                dialog->reject();
        });
        // Blocks until the queued press closes the dialog.
        dialog->exec();
    }

    QString updates() const { return cache.filePath("updates"); }
    HttpStub server;
    QWidget main;
    QTemporaryDir cache;
    QTemporaryDir desktop;
    UpdateDialog *dialog;
    QStringList started;
    bool installer = true; // whether the desktop has a program for the package
};

} // namespace

class TestUpdateDialog : public QObject
{
    Q_OBJECT

private slots:
    void showsTheCheck_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("update");
        QTest::newRow("newer") << int(CheckResult::Greater) << "Version 0.1.8.0 ist verfügbar !!!" << true;
        QTest::newRow("same") << int(CheckResult::Same) << "Ihre Version 0.1.8.0 ist aktuell !" << false;
        QTest::newRow("older") << int(CheckResult::Smaller)
                               << "Ihre Version ist neuer als die auf dem Server !" << false;
        QTest::newRow("no server") << int(CheckResult::NoServer) << "Keine Verbindung zum Server !" << false;
        QTest::newRow("no check") << int(CheckResult::None) << "" << false;
    }
    void showsTheCheck()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QFETCH(bool, update);
        Fixture f;
        f.dialog->SetCheck({CheckResult(result), {QStringLiteral("0.1.8.0"), {}}, {}});
        f.dialog->show();
        QCOMPARE(f.dialog->findChild<QLabel *>("lbllocalVersion")->text(),
                 QStringLiteral("Programmversion: 0.1.7.15"));
        QCOMPARE(f.dialog->findChild<QLabel *>("versionLabel")->text(), text);
        QCOMPARE(f.dialog->findChild<QPushButton *>("updateCloseButton")->isEnabled(), update);
        // Without a version from the server there is nothing to download.
        QCOMPARE(f.dialog->findChild<QPushButton *>("downloadButton")->isEnabled(),
                 result != int(CheckResult::NoServer) && result != int(CheckResult::None));
        // At the main window's bottom-right corner, 10 pixels in.
        const QRect main = f.main.frameGeometry();
        // The dialog's right and bottom edges sit 10 pixels inside the main window's frame: a
        // frame from x 100, 800 wide, puts the dialog's right edge at 890.
        QCOMPARE(f.dialog->x() + f.dialog->width(), main.x() + main.width() - 10);
        QCOMPARE(f.dialog->y() + f.dialog->height(), main.y() + main.height() - 10);
    }

    // "Update" starts the fetched update, and "Download" puts it where the user chooses, only
    // when it is the one the server names, and only when no one on the way can have changed
    // both; a start that finds no installer is told.
    void keepsOrStartsOnlyAVerifiedUpdate_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QByteArray>("sha256");
        QTest::addColumn<QUrl>("versionFrom");
        QTest::addColumn<bool>("installer");
        QTest::addColumn<bool>("tried");
        QTest::addColumn<QString>("reason"); // empty: started or saved, no message
        // The digest a correct version file would name for these exact bytes.
        const QByteArray right = QCryptographicHash::hash(updater(), QCryptographicHash::Sha256);
        const QUrl loopback("http://127.0.0.1/");
        // Plain http from a host that is not loopback; the start rule refuses it even with a right
        // digest.
        const QUrl plainElsewhere("http://updates.example.org/download/Wendrix/ver_Wendrix.txt");
        const QString differs = "Die Prüfsumme der Datei stimmt nicht mit der des Servers überein.";
        const QString noDigest = "Der Server nennt keine Prüfsumme für das Update.";
        const QString plain = "Die Versionsdatei oder das Update kam unverschlüsselt (http) vom Server; dann "
                              "kann unterwegs jeder beide verändert haben.";
        // Each case runs for both buttons; tried holds only for Update with everything verified,
        // since Download never starts anything.
        for (const QString button : {"updateCloseButton", "downloadButton"}) {
            const bool update = button == "updateCloseButton";
            const char *name = update ? "Update" : "Download";
            QTest::addRow("%s, digest matches", name) << button << right << loopback << true << update << "";
            // Thirty-two bytes, the right length for SHA-256, but not the updater's hash.
            QTest::addRow("%s, digest differs", name)
                << button << QByteArray(32, '\x01') << loopback << true << false << differs;
            QTest::addRow("%s, no digest named", name)
                << button << QByteArray() << loopback << true << false << noDigest;
            QTest::addRow("%s, version file over plain http from elsewhere", name)
                << button << right << plainElsewhere << true << false << plain;
        }
        // The starter is reached, so tried is true, but it reports no installer and the dialog
        // says so.
        QTest::newRow("Update, no installer on the desktop")
            << "updateCloseButton" << right << loopback << false << true
            << "Für die Datei ist kein Programm zum Installieren eingerichtet.";
    }
    void keepsOrStartsOnlyAVerifiedUpdate()
    {
        QFETCH(QString, button);
        QFETCH(QByteArray, sha256);
        QFETCH(QUrl, versionFrom);
        QFETCH(bool, installer);
        QFETCH(bool, tried);
        QFETCH(QString, reason);
        const bool update = button == "updateCloseButton";
        Fixture f;
        f.installer = installer;
        // Later fields keep their defaults: no pause between pieces and not endless.
        f.server.Set(UpdaterPath, {200, updater(), {}, false});
        f.dialog->SetCheck(newer(sha256, versionFrom));
        QTemporaryDir chosen;
        UserDialogs::Script script;
        // Download asks for a folder; the script answers with a temporary one.
        if (!update)
            script.ChooseFolder(chosen.path());
        // A refusal shows one message box, answered here.
        if (!reason.isEmpty())
            script.Answer(QMessageBox::Ok);
        // The temporary behind qPrintable lives until press returns, which covers the queued click
        // that runs inside exec.
        f.press(qPrintable(button));
        const QString fetched = QDir(f.updates()).filePath(UpdateName);
        // The starter gets the fetched path exactly once, or is never called.
        QCOMPARE(f.started, tried ? QStringList{fetched} : QStringList());
        if (!update) {
            // Only a verified update reaches the chosen folder.
            QCOMPARE(filesIn(chosen.path()), reason.isEmpty() ? QStringList{UpdateName} : QStringList());
            if (reason.isEmpty())
                QCOMPARE(ContentOf(QDir(chosen.path()).filePath(UpdateName)), updater());
        }
        // Kept where it was fetched when it was started (the installer reads it) or refused
        // (there to look at); a saved one is only where the user wanted it.
        QCOMPARE(filesIn(f.updates()), !update && reason.isEmpty() ? QStringList() : QStringList{UpdateName});
        // Parts joined by carriage returns: what was not done, the reason, and where the fetched
        // file lies.
        if (!reason.isEmpty()) {
            QCOMPARE(
                script.questions.value(0).text,
                QStringLiteral("Das Update wurde nicht %1.\r").arg(update ? "gestartet" : "gespeichert") +
                    reason + "\rDie Datei liegt unter \"" + fetched + "\".");
            // The refused file stays whole, so the user can look at it.
            QCOMPARE(ContentOf(fetched), updater());
            QVERIFY(f.dialog->isHidden() || f.dialog->result() == QDialog::Rejected);
        }
    }

    // Held in memory until it is whole: a server that sends without end, or more than any
    // update can be, is cut off, and the user is told.
    void anEndlessAnswerIsCutOff()
    {
        Fixture f;
        // The last field makes the answer endless: 256 KiB sent again and again until the client
        // hangs up.
        f.server.Set(UpdaterPath, {200, QByteArray(256 * 1024, 'x'), {}, false, 0, true});
        // The digest is wrong, yet the expected message is about size, so the cut-off comes before
        // any digest check.
        f.dialog->SetCheck(newer(QByteArray(32, '\x01')));
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        f.press("updateCloseButton");
        QCOMPARE(script.questions.value(0).text, "Die Datei unter " + f.server.Address() +
                                                     "download/Wendrix/" + UpdateName +
                                                     " ist größer als 64 MB; sie wurde nicht geladen.");
        QVERIFY(f.started.isEmpty());
        // Nothing of the partial transfer is left in the updates folder.
        QCOMPARE(filesIn(f.updates()), QStringList());
    }

    void downloadSavesWhereTheUserChooses()
    {
        Fixture f;
        // A 20 ms pause between 64 KiB pieces gives the bar time to take several values.
        f.server.Set(UpdaterPath, {200, updater(), {}, false, 20});
        f.dialog->SetCheck(newer(QCryptographicHash::hash(updater(), QCryptographicHash::Sha256)));
        QTemporaryDir chosen;
        UserDialogs::Script script;
        script.ChooseFolder(chosen.path());
        QList<int> progress;
        auto *bar = f.dialog->findChild<QProgressBar *>("ProgressBar1");
        // Each value the bar takes is recorded, to see it rise in steps to the full size.
        connect(bar, &QProgressBar::valueChanged, this, [&progress](int value) { progress << value; });
        f.press("downloadButton");
        QCOMPARE(ContentOf(QDir(chosen.path()).filePath(UpdateName)), updater());
        QVERIFY(f.started.isEmpty());
        QCOMPARE(script.folderDialogs.value(0).title,
                 QStringLiteral("Bitte wählen Sie einen Zielordner aus: "));
        // The folder question opens at the desktop folder given in SetFolders.
        QCOMPARE(script.folderDialogs.value(0).folder, f.desktop.path());
        QVERIFY2(progress.size() >= 2, "the bar moved as the bytes came in");
        // The bar counts bytes: its maximum and last value are both 614400.
        QCOMPARE(bar->maximum(), updater().size());
        QCOMPARE(progress.last(), updater().size());
    }

    void downloadCancelledGoesToTheDesktop()
    {
        Fixture f;
        // A tiny body whose digest is the test's own hash of the same bytes, so it verifies.
        f.server.Set(UpdaterPath, {200, "klein", {}, false});
        f.dialog->SetCheck(newer(QCryptographicHash::hash("klein", QCryptographicHash::Sha256)));
        UserDialogs::Script script;
        // An empty answer stands for a cancelled folder choice, after which the update lands on
        // the desktop.
        script.ChooseFolder(QString());
        f.press("downloadButton");
        QCOMPARE(ContentOf(QDir(f.desktop.path()).filePath(UpdateName)), QByteArray("klein"));
    }

    // A failed transfer keeps nothing, starts nothing and leaves the dialog open.
    void failedDownloadIsTold()
    {
        Fixture f;
        // No path set on the stub, so it answers 404 and the transfer fails.
        f.dialog->SetCheck(newer());
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        bool stillOpen = false;
        // Written out instead of using press, so visibility right after the click can be recorded.
        QTimer::singleShot(0, f.dialog, [&] {
            QTRY_VERIFY(f.dialog->isVisible());
            QTest::mouseClick(f.dialog->findChild<QPushButton *>("updateCloseButton"), Qt::LeftButton);
            stillOpen = f.dialog->isVisible();
            f.dialog->reject();
        });
        f.dialog->exec();
        QVERIFY(stillOpen);
        // The message names the full address that failed.
        QCOMPARE(script.questions.value(0).text,
                 "Fehler beim Download von URL: " + f.server.Address() + "download/Wendrix/" + UpdateName);
        QVERIFY(f.started.isEmpty());
        QCOMPARE(filesIn(f.updates()), QStringList());
    }

    // A link planted at a name the download is written to is replaced, never written
    // through; a folder for updates that is a link is not used at all.
    void writesThroughNoLink_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("folderIsLink");
        QTest::newRow("Update, link at the file") << "updateCloseButton" << false;
        QTest::newRow("Update, the folder a link") << "updateCloseButton" << true;
        QTest::newRow("Download, link at the file") << "downloadButton" << false;
    }
    void writesThroughNoLink()
    {
        QFETCH(QString, button);
        QFETCH(bool, folderIsLink);
        Fixture f;
        f.server.Set(UpdaterPath, {200, updater(), {}, false});
        f.dialog->SetCheck(newer(QCryptographicHash::hash(updater(), QCryptographicHash::Sha256)));
        // A file outside every folder the dialog uses; a write through a link would change it.
        QTemporaryDir victimFolder;
        const QString victim = WriteTestFile(victimFolder.filePath("wichtig.txt"), "unberührt");
        const bool update = button == "updateCloseButton";
        // Update writes into the updates folder, Download into the chosen one, here the desktop.
        const QString folder = update ? f.updates() : f.desktop.path();
        if (folderIsLink) {
            // The whole updates folder replaced by a link to the victim's folder.
            QVERIFY(QFile::link(victimFolder.path(), folder));
        } else {
            // The updates folder does not exist in a fresh Fixture, so it is made before the link
            // is planted in it.
            QDir().mkpath(folder);
            QVERIFY(QFile::link(victim, QDir(folder).filePath(UpdateName)));
        }
        UserDialogs::Script script;
        // Only a linked folder leads to a message box; a linked file is replaced without one.
        if (update && folderIsLink)
            script.Answer(QMessageBox::Ok);
        if (!update)
            script.ChooseFolder(f.desktop.path());
        f.press(qPrintable(button));
        QCOMPARE(ContentOf(victim), QByteArray("unberührt"));
        // No entry appears beside the victim either, so nothing was written into the linked
        // folder.
        QCOMPARE(filesIn(victimFolder.path()), QStringList{"wichtig.txt"});
        if (folderIsLink) {
            // Either wording passes.
            QVERIFY(script.questions.value(0).text.contains("Der Ordner gehört") ||
                    script.questions.value(0).text.contains("kein Ordner"));
            QVERIFY(f.started.isEmpty());
        } else {
            const QFileInfo written(QDir(folder).filePath(UpdateName));
            // The link itself was replaced by a regular file holding the update.
            QVERIFY(!written.isSymLink());
            QCOMPARE(ContentOf(written.filePath()), updater());
            // Only the update remains; no temporary file lingers.
            QCOMPARE(filesIn(folder), QStringList{UpdateName});
        }
    }

    // While a transfer runs nothing starts another one; "X" or Escape cancels it, and a
    // cancelled transfer leaves nothing behind and starts nothing.
    void transferCanBeCancelled_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("X") << false;
        QTest::newRow("Escape") << true;
    }
    void transferCanBeCancelled()
    {
        QFETCH(bool, escape);
        Fixture f;
        // 614400 bytes in ten 64 KiB pieces with nine 300 ms pauses take about 2.7 seconds.
        f.server.Set(UpdaterPath, {200, updater(), {}, false, 300}); // some three seconds
        f.dialog->SetCheck(newer(QCryptographicHash::hash(updater(), QCryptographicHash::Sha256)));
        bool offMeanwhile = false;
        QTimer::singleShot(0, f.dialog, [&] {
            QTRY_VERIFY(f.dialog->isVisible());
            auto *update = f.dialog->findChild<QPushButton *>("updateCloseButton");
            QTest::mouseClick(update, Qt::LeftButton);
        });
        // Fires while the transfer runs, well before it could finish.
        QTimer::singleShot(600, f.dialog, [&] {
            auto *update = f.dialog->findChild<QPushButton *>("updateCloseButton");
            auto *download = f.dialog->findChild<QPushButton *>("downloadButton");
            // Both buttons must be off while the transfer runs.
            offMeanwhile = !update->isEnabled() && !download->isEnabled();
            // A click on a disabled button does nothing; the single request counted below shows no
            // second transfer began.
            QTest::mouseClick(update, Qt::LeftButton); // a second press
            if (escape)
                QTest::keyClick(f.dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(f.dialog->findChild<QToolButton *>("paletteCloseButton"), Qt::LeftButton);
        });
        QElapsedTimer took;
        took.start();
        f.dialog->exec();
        // Far below the roughly 2.7 seconds the transfer needs.
        QVERIFY2(took.elapsed() < 2500, "the dialog closed at once, not after the transfer");
        QVERIFY(offMeanwhile);
        // Gives a transfer still running in the background time to finish and write or start
        // something.
        QTest::qWait(3500); // longer than the transfer would have taken
        QVERIFY(f.started.isEmpty());
        QCOMPARE(filesIn(f.updates()), QStringList());
        QCOMPARE(f.server.Requests().size(), 1);
        // After cancelling, the update button is on again for a later try.
        QVERIFY(f.dialog->findChild<QPushButton *>("updateCloseButton")->isEnabled());
    }

    // Without an update server, or before the server named its version, no button fetches.
    void nothingToFetchWithoutAServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("result");
        QTest::newRow("no update server") << "" << int(CheckResult::None);
        // A typed host without scheme is no server, even when the check claims a newer version.
        QTest::newRow("an address without scheme") << "updates.example.org/" << int(CheckResult::Greater);
        // Uses the stub's real address, so any request would be seen.
        QTest::newRow("no check ran") << "stub" << int(CheckResult::None);
    }
    void nothingToFetchWithoutAServer()
    {
        QFETCH(QString, server);
        QFETCH(int, result);
        HttpStub stub;
        QWidget main;
        // No Fixture: no folders are set and nothing may be fetched or saved.
        UpdateDialog dialog(server == "stub" ? stub.Address() : server, QStringLiteral("0.1.7.15"), &main);
        dialog.SetCheck({CheckResult(result), {}, {}});
        // An empty script that records folder questions instead of showing them.
        UserDialogs::Script noDialogs;
        QTimer::singleShot(0, &dialog, [&] {
            for (const char *name : {"updateCloseButton", "downloadButton"}) {
                auto *button = dialog.findChild<QPushButton *>(QLatin1String(name));
                QVERIFY(!button->isEnabled());
                QTest::mouseClick(button, Qt::LeftButton);
            }
            dialog.reject();
        });
        dialog.exec();
        // Gives any request set off time to reach the stub before Requests is read.
        QTest::qWait(100);
        QVERIFY(stub.Requests().isEmpty());
        QVERIFY(noDialogs.folderDialogs.isEmpty());
    }

    // At start-up the window looks for a newer version once and offers it once.
    void windowChecksAtStartUp_data()
    {
        QTest::addColumn<QByteArray>("versionFile");
        QTest::addColumn<bool>("serverSet");
        QTest::addColumn<bool>("wanted"); // "Beim Start nach Updates suchen"
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("dialogs");
        // Nine is above any build's version, so the dialog offers it exactly once.
        QTest::newRow("newer") << QByteArray("9.0.0.0\r\n") << true << true
                               << "Neue Version 9.0.0.0 ist verfügbar !" << 1;
        // The build's own version: the panel says current and no dialog opens.
        QTest::newRow("same") << QByteArray(WENDRIX_VERSION) << true << true
                              << "Version " WENDRIX_VERSION " ist aktuell !" << 0;
        QTest::newRow("no update server: no check") << QByteArray("9.0.0.0") << false << true << "" << 0;
        QTest::newRow("switched off: no check") << QByteArray("9.0.0.0") << true << false << "" << 0;
    }
    void windowChecksAtStartUp()
    {
        QFETCH(QByteArray, versionFile);
        QFETCH(bool, serverSet);
        QFETCH(bool, wanted);
        QFETCH(QString, panel);
        QFETCH(int, dialogs);
        HttpStub server;
        server.Set("/download/Wendrix/ver_Wendrix.txt", {200, versionFile, {}, false});
        QTemporaryDir settingsFolder;
        // The window reads its settings from this ini file, which stays empty when no server is
        // set.
        testSettings = {settingsFolder.filePath("Wendrix.ini")};
        if (serverSet) {
            QSettings stored(testSettings.iniFile, QSettings::IniFormat);
            // The update address and whether to look at start-up, under the settings group "1.0".
            stored.setValue("1.0/UpdateURL", server.Address());
            stored.setValue("1.0/UpdateSuchen", wanted ? 1 : 0);
        }
        int shown = 0;
        QTimer closer;
        // Every 20 ms an open update dialog is counted and closed, so a second offer would count
        // twice.
        connect(&closer, &QTimer::timeout, this, [&shown] {
            if (auto *dialog = qobject_cast<UpdateDialog *>(QApplication::activeModalWidget())) {
                ++shown;
                dialog->reject();
            }
        });
        closer.start(20);
        // Links planted at the names the check could write, in the shared temporary folder
        // and in its own: whatever they point to stays as it is.
        QTemporaryDir shared;
        // Saved so it can be put back once the window has run.
        const QByteArray oldTemporary = qgetenv("TMPDIR");
        // Points the shared temporary folder at a folder this test owns.
        qputenv("TMPDIR", QFile::encodeName(shared.path()));
        QTemporaryDir victimFolder;
        const QString victim = WriteTestFile(victimFolder.filePath("wichtig.txt"), "unberührt");
        QVERIFY(QFile::link(victim, shared.filePath("ver_Wendrix.tmp")));
        QDir().mkpath(UpdateDownloadFolder());
        // Cleared first, since QFile::link fails on a name that already exists.
        QFile::remove(UpdateDownloadFolder() + "/ver_Wendrix.tmp");
        QVERIFY(QFile::link(victim, UpdateDownloadFolder() + "/ver_Wendrix.tmp"));
        // Building the window starts the check.
        Window w;
        if (serverSet && wanted)
            QTRY_COMPARE_WITH_TIMEOUT(w.window->StatusBarPanels()->Text(1), panel, 10000);
        // Time for the dialog to come, and to come back if it would.
        QTest::qWait(2500);
        // Put back before the comparisons, since a failing QCOMPARE returns at once.
        qputenv("TMPDIR", oldTemporary);
        QCOMPARE(shown, dialogs);
        QCOMPARE(w.window->StatusBarPanels()->Text(1), panel);
        // One request when the check ran, none when it was off.
        QCOMPARE(server.Requests().size(), serverSet && wanted ? 1 : 0);
        QCOMPARE(ContentOf(victim), QByteArray("unberührt"));
        // Without an update server the menu item says why it is off.
        QAction *update = action(*w.window, "updateAction");
        // The menu item is on only with an update server set.
        QCOMPARE(update->isEnabled(), serverSet);
        if (!serverSet)
            QCOMPARE(update->statusTip(), "Kein Update-Server eingestellt (\"UpdateURL\" in Wendrix.conf)");
    }
};

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
