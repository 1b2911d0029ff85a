/*
 * Tests SelectFolder, the folder picker. In the first test a UserDialogs::Script answers the
 * dialog and records the request it received, so the title, the start folder and the new-folder
 * flag can be checked. In the second test there is no script, and the real QFileDialog appears; a
 * timer inspects it and rejects it.
 */
#include "support/folderchooser.h"
#include "ui/userdialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestFolderChooser : public QObject
{
    Q_OBJECT

private slots:
    void inOutFolder_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("existing, cancelled") << true << false;
        QTest::newRow("existing, chosen") << true << true;
        QTest::newRow("missing, cancelled") << false << false;
        QTest::newRow("missing, chosen") << false << true;
    }
    void inOutFolder()
    {
        QFETCH(bool, exists);
        QFETCH(bool, confirm);
        QTemporaryDir dir;
        // In the "missing" rows the start folder is a path that is never created. The script then
        // records an empty start folder.
        const QString given = exists ? dir.path() : dir.filePath("gibtsnicht");
        const QString chosen = dir.filePath("neu");
        QVERIFY(QDir().mkpath(chosen));
        QString folder = given;
        UserDialogs::Script script;
        // An empty choice makes the scripted dialog end as cancelled, and SelectFolder then
        // returns false.
        script.ChooseFolder(confirm ? chosen : QString());
        QCOMPARE(SelectFolder(QStringLiteral("Titel"), QStringLiteral("Desktop"), folder, true, false, false),
                 confirm);
        QCOMPARE(script.folderDialogs.size(), 1);
        QCOMPARE(script.folderDialogs[0].folder, exists ? given : QString());
        QCOMPARE(script.folderDialogs[0].title, QStringLiteral("Titel"));
        // With these arguments the dialog must not offer to make a new folder.
        QVERIFY(!script.folderDialogs[0].allowNewFolder);
        // On cancel the variable keeps the start folder if that folder existed, and is emptied
        // otherwise. For example, "missing, cancelled" ends with an empty string.
        QCOMPARE(folder, confirm ? chosen : exists ? given : QString());
    }

    // The real dialog: folders only, preselected, no new folder when not allowed.
    void qtDialogTakesTheOptions()
    {
        QTemporaryDir dir;
        QString folder = dir.path();
        bool checked = false;
        // The zero-time timer fires only once SelectFolder's modal dialog runs its own event loop,
        // so the checks see the open dialog.
        QTimer::singleShot(0, [&] {
            // QTRY keeps the events flowing until the dialog has become the active modal widget.
            QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
            QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
            QVERIFY(dialog->testOption(QFileDialog::ReadOnly));
            QCOMPARE(dialog->directory().absolutePath(), QDir(folder).absolutePath());
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            checked = true;
            // Rejecting closes the dialog and lets SelectFolder return false.
            dialog->reject();
        });
        QVERIFY(!SelectFolder(QString(), QStringLiteral("Desktop"), folder, true, false, false));
        QVERIFY(checked);
        // A cancelled real dialog leaves an existing folder unchanged.
        QCOMPARE(folder, dir.path());
    }
};

QTEST_MAIN(TestFolderChooser)
#include "tst_folderchooser.moc"
