#include "httpstub.h"
#include "shell/statuspanels.h"
#include "shell/userdialogs.h"
#include "shell/windowfixture.h"
#include "testfiles.h"
#include "update/updatedialog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

const QByteArray UpdaterPath = "/download/Wendrix/WDXupd.0.1.8.0.exe";

ServerVersion newer(const QByteArray &sha256 = {})
{
    return {CheckResult::Greater, {QStringLiteral("0.1.8.0"), sha256}};
}

// An updater big enough to arrive in several pieces.
QByteArray updater()
{
    QByteArray bytes(600 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 % 251);
    return bytes;
}

struct Fixture
{
    Fixture()
    {
        main.setGeometry(100, 100, 800, 600);
        main.show();
        dialog = new TfrmUpdDL(server.Address(), QStringLiteral("0.1.7.15"), &main);
        dialog->SetFolders(temporary.path(), desktop.path());
        dialog->SetStarter([this](const QString &path) { started << path; });
    }

    // Shows the dialog as the program does and presses button in it.
    void press(const char *button)
    {
        QTimer::singleShot(0, dialog, [this, button] {
            QTRY_VERIFY(dialog->isVisible());
            QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        dialog->exec();
    }

    HttpStub server;
    QWidget main;
    QTemporaryDir temporary;
    QTemporaryDir desktop;
    TfrmUpdDL *dialog;
    QStringList started;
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
        f.dialog->SetCheck({CheckResult(result), {QStringLiteral("0.1.8.0"), {}}});
        f.dialog->show();
        QCOMPARE(f.dialog->findChild<QLabel *>("lbllocalVersion")->text(),
                 QStringLiteral("Programmversion: 0.1.7.15"));
        QCOMPARE(f.dialog->findChild<QLabel *>("lblVersion")->text(), text);
        QCOMPARE(f.dialog->findChild<QPushButton *>("bbtnUpdate")->isEnabled(), update);
        QVERIFY(f.dialog->findChild<QPushButton *>("bbtnDownload")->isEnabled());
        // At the main window's bottom-right corner, 10 pixels in.
        const QRect main = f.main.frameGeometry();
        QCOMPARE(f.dialog->x() + f.dialog->width(), main.x() + main.width() - 10);
        QCOMPARE(f.dialog->y() + f.dialog->height(), main.y() + main.height() - 10);
    }

    // "Update" starts the fetched updater only when it is the one the server names.
    void updateStartsOnlyAVerifiedUpdater_data()
    {
        QTest::addColumn<QByteArray>("sha256");
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("reason");
        QTest::newRow("digest matches")
            << QCryptographicHash::hash(updater(), QCryptographicHash::Sha256) << true << "";
        QTest::newRow("digest differs")
            << QByteArray(32, '\x01') << false
            << "Die Prüfsumme der Datei stimmt nicht mit der des Servers überein.";
        QTest::newRow("no digest named")
            << QByteArray() << false << "Der Server nennt keine Prüfsumme für das Update.";
    }
    void updateStartsOnlyAVerifiedUpdater()
    {
        QFETCH(QByteArray, sha256);
        QFETCH(bool, started);
        QFETCH(QString, reason);
        Fixture f;
        f.server.Set(UpdaterPath, {200, updater(), {}, false});
        f.dialog->SetCheck(newer(sha256));
        UserDialogs::Script script;
        if (!started)
            script.Answer(QMessageBox::Ok);
        f.press("bbtnUpdate");
        const QString target = QDir(f.temporary.path()).filePath("WDXupd.0.1.8.0.exe");
        QCOMPARE(f.started, started ? QStringList{target} : QStringList());
        // Kept either way: a started updater reads it, a refused one is there to look at.
        QCOMPARE(ContentOf(target), updater());
        if (!started) {
            QCOMPARE(script.questions.value(0).text, "Das Update wurde nicht gestartet.\r" + reason +
                                                         "\rDie Datei liegt unter \"" + target + "\".");
            QVERIFY(f.dialog->isHidden() || f.dialog->result() == QDialog::Rejected);
        }
    }

    void downloadSavesWhereTheUserChooses()
    {
        Fixture f;
        f.server.Set(UpdaterPath, {200, updater(), {}, false, 20});
        f.dialog->SetCheck(newer());
        QTemporaryDir chosen;
        UserDialogs::Script script;
        script.ChooseFolder(chosen.path());
        QList<int> progress;
        auto *bar = f.dialog->findChild<QProgressBar *>("ProgressBar1");
        connect(bar, &QProgressBar::valueChanged, this, [&progress](int value) { progress << value; });
        f.press("bbtnDownload");
        QCOMPARE(ContentOf(QDir(chosen.path()).filePath("WDXupd.0.1.8.0.exe")), updater());
        QVERIFY(f.started.isEmpty());
        QCOMPARE(script.folderDialogs.value(0).title,
                 QStringLiteral("Bitte wählen Sie einen Zielordner aus: "));
        QCOMPARE(script.folderDialogs.value(0).folder, f.desktop.path());
        QVERIFY2(progress.size() >= 2, "the bar moved as the bytes came in");
        QCOMPARE(bar->maximum(), updater().size());
        QCOMPARE(progress.last(), updater().size());
    }

    void downloadCancelledGoesToTheDesktop()
    {
        Fixture f;
        f.server.Set(UpdaterPath, {200, "klein", {}, false});
        f.dialog->SetCheck(newer());
        UserDialogs::Script script;
        script.ChooseFolder(QString());
        f.press("bbtnDownload");
        QCOMPARE(ContentOf(QDir(f.desktop.path()).filePath("WDXupd.0.1.8.0.exe")), QByteArray("klein"));
    }

    // A failed transfer keeps nothing, starts nothing and leaves the dialog open.
    void failedDownloadIsTold()
    {
        Fixture f;
        f.dialog->SetCheck(newer());
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        bool stillOpen = false;
        QTimer::singleShot(0, f.dialog, [&] {
            QTRY_VERIFY(f.dialog->isVisible());
            QTest::mouseClick(f.dialog->findChild<QPushButton *>("bbtnUpdate"), Qt::LeftButton);
            stillOpen = f.dialog->isVisible();
            f.dialog->reject();
        });
        f.dialog->exec();
        QVERIFY(stillOpen);
        QCOMPARE(script.questions.value(0).text, "Fehler beim Download von URL: " + f.server.Address() +
                                                     "download/Wendrix/WDXupd.0.1.8.0.exe");
        QVERIFY(f.started.isEmpty());
        QVERIFY(!QFile::exists(QDir(f.temporary.path()).filePath("WDXupd.0.1.8.0.exe")));
    }

    // At start-up the window looks for a newer version once and offers it once.
    void windowChecksAtStartUp_data()
    {
        QTest::addColumn<QByteArray>("versionFile");
        QTest::addColumn<bool>("serverSet");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("newer") << QByteArray("9.0.0.0\r\n") << true << "Neue Version 9.0.0.0 ist verfügbar !"
                               << 1;
        QTest::newRow("same") << QByteArray(WENDRIX_VERSION) << true
                              << "Version " WENDRIX_VERSION " ist aktuell !" << 0;
        QTest::newRow("no update server: no check") << QByteArray("9.0.0.0") << false << "" << 0;
    }
    void windowChecksAtStartUp()
    {
        QFETCH(QByteArray, versionFile);
        QFETCH(bool, serverSet);
        QFETCH(QString, panel);
        QFETCH(int, dialogs);
        HttpStub server;
        server.Set("/download/Wendrix/ver_Wendrix.txt", {200, versionFile, {}, false});
        QTemporaryDir settingsFolder;
        testSettings = {settingsFolder.filePath("Wendrix.ini")};
        if (serverSet) {
            QSettings stored(testSettings.iniFile, QSettings::IniFormat);
            stored.setValue("1.0/UpdateURL", server.Address());
            stored.setValue("1.0/UpdateSuchen", 1);
        }
        int shown = 0;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&shown] {
            if (auto *dialog = qobject_cast<TfrmUpdDL *>(QApplication::activeModalWidget())) {
                ++shown;
                dialog->reject();
            }
        });
        closer.start(20);
        Window w;
        if (serverSet)
            QTRY_COMPARE_WITH_TIMEOUT(w.window->StatusBarPanels()->Text(1), panel, 10000);
        // Time for the dialog to come, and to come back if it would.
        QTest::qWait(2500);
        QCOMPARE(shown, dialogs);
        QCOMPARE(w.window->StatusBarPanels()->Text(1), panel);
        QCOMPARE(server.Requests().size(), serverSet ? 1 : 0);
    }
};

QTEST_MAIN(TestUpdateDialog)
#include "tst_updatedialog.moc"
