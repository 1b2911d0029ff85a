/*
 * Drives the main window through its recovery copy of unsaved work. Text is typed into editors,
 * WriteNow forces a write, and then either the copy's file is read back or a fresh Window is
 * offered the copy through OfferRecovery. A crash is played by letting a Window go out of scope
 * without closing it, or by a helper process that must end in a crash exit. Scripted dialog
 * answers (UserDialogs::Script) stand in for the user. Each test starts with a new temporary
 * folder and with the copy's folder removed, so a copy from one test never reaches the next.
 */
#include "plantedlinks.h"
#include "records/fieldnoteslist.h"
#include "records/recoverycopy.h"
#include "records/workingfile.h"
#include "shell/recovery.h"
#include "shell/statuspanels.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using UserDialogs::Kind;

namespace {

// The bytes the list would have as a working file. Tests compare these bytes to prove that a
// restored list equals the crashed one in every field the working file holds.
QByteArray saved(const FieldNotesList &list)
{
    return EncodeWorkingFile(BuildWorkingFile(list));
}

// Makes the window active and focuses the named editor as a mouse click would, then appends.
// Moving the cursor to the end first is why the expected text is the old content plus the typed
// text: a header of "X" becomes "XMoin".
void typeInto(Window &w, const char *editorName, const QString &text)
{
    auto *editor = child<QPlainTextEdit>(*w, editorName);
    QApplication::setActiveWindow(w.window.get());
    editor->setFocus(Qt::MouseFocusReason);
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, text);
}

// Names of files beside the copy that match the pattern passed to entryList. A damaged copy is
// expected to land under exactly one such name instead of being deleted.
QStringList setAside()
{
    return QDir(QFileInfo(RecoveryCopyPath()).absolutePath())
        .entryList({QStringLiteral("Wiederherstellung.wdx.*")}, QDir::Files);
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program's own data folder, below this test's XDG_DATA_HOME.
        QCoreApplication::setOrganizationName(QStringLiteral("Orbel"));
        QCoreApplication::setApplicationName(QStringLiteral("Wendrix"));
    }

    // Runs before each test: a new temporary folder holds this test's settings file, and whatever
    // sits where the copy's folder belongs is cleared. Both removals are needed, because a test
    // may leave a plain file at that path (aCopyThatCannotBeWrittenIsTold) or a folder with a copy
    // in it.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        testSettings = {m_folder->filePath("settings/Wendrix.ini")};
        const QString folder = QFileInfo(RecoveryCopyPath()).absolutePath();
        QFile::remove(folder);
        QDir(folder).removeRecursively();
    }

    void editorTextNotYetLeftIsInTheCopy_data()
    {
        // Each row names the editor that gets the text; the other two fields of the entry must
        // come back unchanged.
        QTest::addColumn<QString>("editor");
        QTest::newRow("header") << "headerEditor";
        QTest::newRow("notes") << "notesEditor";
        QTest::newRow("footer") << "footerEditor";
    }
    void editorTextNotYetLeftIsInTheCopy()
    {
        QFETCH(QString, editor);
        Window w;
        import(w);
        const FieldNote before = w.list().Entry(0);
        typeInto(w, qPrintable(editor), "Moin");
        // Typing alone has not produced a file yet, so the copy read below is the one WriteNow
        // wrote.
        QVERIFY(!QFile::exists(RecoveryCopyPath()));
        QVERIFY(w.window->Recovery()->WriteNow());

        // The copy must parse undamaged, and only the edited field gains the text; for the footer
        // row, for example, header and notes equal their old values.
        const RecoveryCopy copy = ParseRecoveryCopy(ContentOf(RecoveryCopyPath()));
        QVERIFY(!copy.damaged);
        const FieldNote &kept = copy.content.entries.at(0);
        QCOMPARE(kept.header(), before.header() + (editor == "headerEditor" ? "Moin" : ""));
        QCOMPARE(kept.notes(), before.notes() + (editor == "notesEditor" ? "Moin" : ""));
        QCOMPARE(kept.footer(), before.footer() + (editor == "footerEditor" ? "Moin" : ""));
        // Taken into the copy, not written into the entry before the editor is left.
        QCOMPARE(w.list().Entry(0).header(), before.header());
        QCOMPARE(w.list().Entry(0).footer(), before.footer());
    }

    // The user's unsent notes: for no one else to read, and never written where another
    // user's link points.
    void theCopyIsTheUsersAlone_data()
    {
        QTest::addColumn<QString>("before"); // what an older run or another user left
        QTest::newRow("nothing yet") << "";
        QTest::newRow("an older copy and folder left readable") << "readable";
        QTest::newRow("another user's link at the copy's name") << "link";
    }
    void theCopyIsTheUsersAlone()
    {
        QFETCH(QString, before);
        if (before == "link" && !Planted::CanActAsAnotherUser())
            QSKIP("a link of another user can only be made by root");
        const QString folder = QFileInfo(RecoveryCopyPath()).absolutePath();
        QTemporaryDir elsewhere;
        const QString letter = WriteTestFile(elsewhere.filePath("brief.txt"), "Lieber Brief");
        // Every row but the first makes the folder beforehand with mode 0755, so the test shows
        // that a write tightens an existing folder to 0700 rather than only creating a new one
        // that way.
        if (!before.isEmpty()) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        }
        // A left-over copy readable by others must come out as 0600. The link row instead plants a
        // symbolic link, owned by another user, that points at a file outside the folder.
        if (before == "readable") {
            WriteTestFile(RecoveryCopyPath(), "alt");
            QVERIFY(::chmod(QFile::encodeName(RecoveryCopyPath()).constData(), 0644) == 0);
        } else if (before == "link") {
            QVERIFY(QFile::link(letter, RecoveryCopyPath()));
            QVERIFY(Planted::GiveToAnotherUser(RecoveryCopyPath()));
        }
        Window w;
        import(w);
        typeInto(w, "notesEditor", "Moin");
        const bool written = w.window->Recovery()->WriteNow();
        // In every row the file the link could reach keeps its bytes, and the folder ends at 0700.
        QCOMPARE(ContentOf(letter), QByteArray("Lieber Brief"));
        QCOMPARE(Planted::ModeOf(folder), 0700);
        // With the foreign link in place, WriteNow reports failure and the link is left as it was
        // rather than replaced.
        if (before == "link") {
            QVERIFY(!written);
            QVERIFY(Planted::IsLink(RecoveryCopyPath()));
            return;
        }
        QVERIFY(written);
        QCOMPARE(Planted::ModeOf(RecoveryCopyPath()), 0600);
    }

    void noCopyWithoutUnsavedWork()
    {
        Window w;
        import(w);
        // With nothing unsaved, WriteNow counts as success even though no file is written.
        QVERIFY(w.window->Recovery()->WriteNow());
        QVERIFY(!QFile::exists(RecoveryCopyPath()));
    }

    void theCopyGoesWhenTheWorkIsSavedOrGivenUp_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("saved") << "save";
        QTest::newRow("closed without saving") << "close";
        QTest::newRow("quit without saving") << "quit";
        QTest::newRow("quit and saved") << "quit and save";
    }
    void theCopyGoesWhenTheWorkIsSavedOrGivenUp()
    {
        QFETCH(QString, how);
        Window w;
        import(w);
        typeInto(w, "notesEditor", "!");
        QVERIFY(w.window->Recovery()->WriteNow());
        QVERIFY(QFile::exists(RecoveryCopyPath()));

        // The script holds the answers the dialogs will take. "save" picks a file in the save
        // dialog, "close" answers No to saving, "quit" answers No, and "quit and save" answers Yes
        // and then picks the file.
        UserDialogs::Script script;
        const QString target = m_folder->filePath("GCTemp_neu.txt");
        if (how == "save") {
            script.ChooseFile(target);
            QVERIFY(w.window->save());
        } else if (how == "close") {
            script.Answer(QMessageBox::No);
            QVERIFY(w.window->closeList());
        } else {
            script.Answer(how == "quit" ? QMessageBox::No : QMessageBox::Yes);
            if (how != "quit")
                script.ChooseFile(target);
            QVERIFY(w.window->close());
        }
        QVERIFY(!QFile::exists(RecoveryCopyPath()));
        // No timer left running writes it again.
        QTest::qWait(RecoveryKeeper::DelayMs + 300);
        QVERIFY(!QFile::exists(RecoveryCopyPath()));
    }

    void theNextStartOffersTheWorkBack_data()
    {
        QTest::addColumn<bool>("fromWorkingFile");
        QTest::addColumn<int>("answer");
        // fromWorkingFile chooses whether the crashed list is first saved as a working file;
        // answer is the button given to the start-up question.
        QTest::newRow("imported, restored") << false << int(QMessageBox::Yes);
        QTest::newRow("working file, restored") << true << int(QMessageBox::Yes);
        QTest::newRow("declined") << false << int(QMessageBox::No);
        // Escape and the close box answer "Abbrechen".
        QTest::newRow("put off") << false << int(QMessageBox::Cancel);
    }
    void theNextStartOffersTheWorkBack()
    {
        QFETCH(bool, fromWorkingFile);
        QFETCH(int, answer);
        const int typedNumber = 4711;
        // A name with an umlaut and a line break, so the check that the question contains the
        // current file shows the name survives unaltered.
        const QString workingFile = m_folder->filePath("Grüße\nneu.txt");
        QByteArray expected;
        QString currentFile;
        QStringList shown; // the local date and time of each row
        {
            // Everything the restored run must match is recorded inside this block: the copy's
            // expected bytes, the current file, and each row's local date and time.
            Window crashed;
            import(crashed);
            // For the working-file row the list is saved under workingFile first, so its current
            // file and kind become that file rather than the imported one.
            if (fromWorkingFile) {
                UserDialogs::Script script;
                script.ChooseFile(workingFile);
                QVERIFY(crashed.window->saveAs());
            }
            typeInto(crashed, "notesEditor", "Danke fuer den Cache");
            // The running number typed before the crash comes back with the entries.
            auto *number = child<QLineEdit>(*crashed, "runningNumberEdit");
            number->setFocus(Qt::MouseFocusReason);
            number->selectAll();
            QTest::keyClicks(number, QString::number(typedNumber));
            // Tab leaves the field, which commits the number to the list, as the comparison after
            // it checks.
            QTest::keyClick(number, Qt::Key_Tab);
            QCOMPARE(crashed.list().RunningNumber(), typedNumber);
            QVERIFY(crashed.window->Recovery()->WriteNow());
            expected = saved(crashed.list());
            currentFile = crashed.list().CurrentFile();
            for (int i = 0; i < crashed.list().Count(); ++i)
                shown << crashed.list().Entry(i).localDate() + u' ' + crashed.list().Entry(i).localTime();
        } // gone without closing, as in a crash

        Window w;
        UserDialogs::Script script;
        script.Answer(QMessageBox::StandardButton(answer));
        // OfferRecovery returns true only when the work was taken back, that is for Yes; No and
        // Cancel both return false.
        QCOMPARE(w.window->OfferRecovery(), answer == QMessageBox::Yes);
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].kind, Kind::Confirmation);
        const QString question = script.questions[0].text;
        QVERIFY2(question.contains(currentFile), qPrintable(question));
        QVERIFY(question.contains(QDate::currentDate().toString("dd.MM.yyyy")));
        // What "Nein" would throw away is said before it is answered.
        QVERIFY2(question.contains("mit 5 Einträgen") && question.contains("\"Nein\" verwirft"),
                 qPrintable(question));
        QCOMPARE(script.questions[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Declining throws the work away: the list is empty and unmodified, no copy remains and
        // nothing is put off.
        if (answer == QMessageBox::No) {
            QCOMPARE(w.list().Count(), 0);
            QVERIFY(!w.list().IsModified());
            QVERIFY(!QFile::exists(RecoveryCopyPath()));
            QVERIFY(CopiesPutOff().isEmpty());
            return;
        }
        if (answer == QMessageBox::Cancel) {
            // Not now: the window starts empty, the work waits where this run's copies do
            // not overwrite it, and the next start asks again.
            QCOMPARE(w.list().Count(), 0);
            QVERIFY(!w.list().IsModified());
            // Cancel keeps exactly one put-off copy. This run then imports, types, writes its own
            // copy and discards it, and the put-off one must still be there.
            QCOMPARE(CopiesPutOff().size(), 1);
            script.ChooseFile(Visits); // this run's own evening, in the one script there is
            w.window->importVisitsFile();
            typeInto(w, "notesEditor", "Dieser Lauf");
            QVERIFY(w.window->Recovery()->WriteNow());
            w.window->Recovery()->Discard(); // this run's work given up
            QCOMPARE(CopiesPutOff().size(), 1);
            // A later start answered with Yes restores the put-off work, not this run's discarded
            // one: its bytes equal those of the crashed run.
            Window next;
            script.Answer(QMessageBox::Yes);
            QVERIFY(next.window->OfferRecovery());
            QCOMPARE(script.questions.size(), 2);
            QCOMPARE(saved(next.list()), expected);
            QVERIFY(CopiesPutOff().isEmpty());
            // Kept as this run's copy until the restored work is saved or given up.
            QVERIFY(QFile::exists(RecoveryCopyPath()));
            return;
        }
        // With Yes the bytes, the typed number and the modified state all come back, with five
        // rows shown as in the imported list.
        QCOMPARE(saved(w.list()), expected);
        QCOMPARE(w.list().RunningNumber(), typedNumber);
        QVERIFY(w.list().IsModified());
        // The entries changed, not only the running number: "Update | Close" asks first.
        QVERIFY(w.list().HasUnsavedEntryChanges());
        // The working file holds the device's times; the local ones are worked out again.
        QStringList shownAgain;
        for (int i = 0; i < w.list().Count(); ++i)
            shownAgain << w.list().Entry(i).localDate() + u' ' + w.list().Entry(i).localTime();
        QCOMPARE(shownAgain, shown);
        // Guards against the two lists being equal only because both have empty local times.
        QVERIFY(!shown.value(0).endsWith(u' '));
        QVERIFY(w.list().IsOpen());
        QCOMPARE(w.list().CurrentFile(), currentFile);
        QCOMPARE(w.list().CurrentKind(),
                 fromWorkingFile ? CurrentFileKind::WorkingFile : CurrentFileKind::DeviceFile);
        QCOMPARE(w.window->ListView()->model()->rowCount(), 5);
        QVERIFY(action(*w, "saveAction")->isEnabled());
        // Until saved it stays: a second crash loses nothing either.
        QVERIFY(QFile::exists(RecoveryCopyPath()));

        // The next save goes where it would have gone.
        if (!fromWorkingFile)
            script.ChooseFile(QString());
        // An imported list is saved through a file dialog, which the empty choice cancels. A
        // working file is written in place with no dialog, after which the copy is gone.
        w.window->save();
        QCOMPARE(script.fileDialogs.size(), fromWorkingFile ? 0 : 1);
        if (fromWorkingFile) {
            QCOMPARE(ContentOf(workingFile), expected);
            QVERIFY(!QFile::exists(RecoveryCopyPath()));
        }
    }

    // A copy in which only the running number changed comes back as that: the entries are
    // as saved, and "Update | Close" has nothing to ask about them.
    void aCopyOfTheNumberAloneRestoresTheNumberAlone()
    {
        // The list is saved as a working file first, so its entries are unchanged, and then only
        // the running number is typed. The crashed run is modified without unsaved entry changes,
        // and the restored run must be the same.
        const QString workingFile = m_folder->filePath("abend.txt");
        QByteArray expected;
        {
            Window crashed;
            import(crashed);
            UserDialogs::Script script;
            script.ChooseFile(workingFile);
            QVERIFY(crashed.window->saveAs());
            auto *number = child<QLineEdit>(*crashed, "runningNumberEdit");
            number->setFocus(Qt::MouseFocusReason);
            number->selectAll();
            QTest::keyClicks(number, "321");
            QTest::keyClick(number, Qt::Key_Tab);
            QVERIFY(crashed.list().IsModified());
            QVERIFY(!crashed.list().HasUnsavedEntryChanges());
            QVERIFY(crashed.window->Recovery()->WriteNow());
            expected = saved(crashed.list());
        }
        Window w;
        UserDialogs::Script script;
        script.Answer(QMessageBox::Yes);
        QVERIFY(w.window->OfferRecovery());
        QCOMPARE(saved(w.list()), expected);
        QCOMPARE(w.list().RunningNumber(), 321);
        QVERIFY(w.list().IsModified());
        QVERIFY(!w.list().HasUnsavedEntryChanges());
    }

    // A data folder that takes no copy (read-only, full) is told once, with the folder and
    // the reason; a mark stays while it lasts, and it is told again when it fails again
    // after having worked.
    void aCopyThatCannotBeWrittenIsTold()
    {
        const QString folder = QFileInfo(RecoveryCopyPath()).absolutePath();
        // Makes the parent but not the folder itself; the folder's path is then taken by a plain
        // file, so creating the folder fails for any user.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir(folder).removeRecursively();
        // A file where the folder should be: writing fails for root as for anyone.
        WriteTestFile(folder, "kein Ordner");
        Window w;
        import(w);
        // The status-bar mark that shows while no copy can be written; it is hidden before the
        // first failed write.
        auto *mark = child<QLabel>(*w, "noRecoveryCopyLabel");
        QVERIFY(!mark->isVisibleTo(w.window.get()));
        typeInto(w, "notesEditor", "eins");
        QVERIFY(!w.window->Recovery()->WriteNow());
        const QString told = w.window->StatusBarPanels()->Message();
        QVERIFY2(told.startsWith("Keine Sicherungskopie ungespeicherter Daten möglich:") &&
                     told.contains(folder),
                 qPrintable(told));
        QVERIFY(mark->isVisibleTo(w.window.get()));
        QCOMPARE(mark->toolTip(), told);
        // Not again at the next change while it still fails.
        w.window->StatusBarPanels()->ShowMessage(QStringLiteral("anderes"));
        typeInto(w, "notesEditor", "zwei");
        QVERIFY(!w.window->Recovery()->WriteNow());
        QCOMPARE(w.window->StatusBarPanels()->Message(), QStringLiteral("anderes"));
        QVERIFY(mark->isVisibleTo(w.window.get()));
        // Works again: the mark goes. Fails again: told again.
        QVERIFY(QFile::remove(folder));
        QVERIFY(w.window->Recovery()->WriteNow());
        QVERIFY(!mark->isVisibleTo(w.window.get()));
        // The folder the successful write created is removed and the file is put back, so the next
        // write fails again.
        QVERIFY(QDir(folder).removeRecursively());
        WriteTestFile(folder, "kein Ordner");
        typeInto(w, "notesEditor", "drei");
        QVERIFY(!w.window->Recovery()->WriteNow());
        QCOMPARE(w.window->StatusBarPanels()->Message(), told);
        QVERIFY(mark->isVisibleTo(w.window.get()));
        QFile::remove(folder);
    }

    void aDamagedCopyIsSetAsideNeverLoaded_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("cut short") << "cut";
        QTest::newRow("a byte changed") << "byte";
        QTest::newRow("no header") << "header";
        QTest::newRow("sound checksum over no working file") << "body";
    }
    void aDamagedCopyIsSetAsideNeverLoaded()
    {
        QFETCH(QString, damage);
        QByteArray bytes;
        {
            Window crashed;
            import(crashed);
            typeInto(crashed, "notesEditor", "!");
            QVERIFY(crashed.window->Recovery()->WriteNow());
            bytes = ContentOf(RecoveryCopyPath());
            // For the header row the bytes are a plain working file, without what the copy adds
            // around it.
            if (damage == "header")
                bytes = saved(crashed.list());
        }
        // "cut" drops the last 12 bytes, and "byte" flips bit 0x20 of the byte 20 from the end.
        // "body" encodes a copy whose checksum is sound but whose content "kaputt" is no working
        // file.
        if (damage == "cut")
            bytes.chop(12);
        else if (damage == "byte")
            bytes[bytes.size() - 20] = bytes[bytes.size() - 20] ^ 0x20;
        else if (damage == "body")
            bytes = EncodeRecoveryCopy(
                {Visits, CurrentFileKind::DeviceFile, true, QDateTime::currentDateTimeUtc()}, {"kaputt"});
        WriteTestFile(RecoveryCopyPath(), bytes);

        Window w;
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        // Every kind of damage gives one warning that mentions damage, an empty unmodified list,
        // and no copy left under its own name.
        QVERIFY(!w.window->OfferRecovery());
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].kind, Kind::Warning);
        QVERIFY(script.questions[0].text.contains("beschädigt"));
        QCOMPARE(w.list().Count(), 0);
        QVERIFY(!w.list().IsModified());
        QVERIFY(!QFile::exists(RecoveryCopyPath()));
        // The damaged bytes are moved aside, not deleted: one file beside the copy, named in the
        // warning, holding exactly the written bytes.
        const QStringList aside = setAside();
        QCOMPARE(aside.size(), 1);
        QVERIFY(script.questions[0].text.contains(aside[0]));
        QCOMPARE(ContentOf(QFileInfo(RecoveryCopyPath()).absoluteDir().filePath(aside[0])), bytes);
        // Reported once, not at every start.
        QVERIFY(!w.window->OfferRecovery());
        QCOMPARE(script.questions.size(), 1);
    }

    void workTypedBeforeAKillComesBack()
    {
        const QString expectedPath = m_folder->filePath("expected.txt");
        // A separate program plays the crashed run, given its own settings file, a path and the
        // text to type. It leaves at that path the bytes the restored list must equal, and it must
        // end by crashing rather than exiting.
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(RECOVERY_HELPER),
                     {m_folder->filePath("helper/Wendrix.ini"), expectedPath, "Schoener Cache, danke!"});
        // The helper gets up to 60 seconds; its standard output is logged so a failure can be
        // followed.
        QVERIFY(helper.waitForFinished(60000));
        const QByteArray report = helper.readAllStandardOutput();
        qInfo("%s", report.trimmed().constData());
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFile::exists(expectedPath));
        const QByteArray expected = ContentOf(expectedPath);
        QVERIFY(expected.contains("Schoener Cache, danke!"));

        Window w;
        UserDialogs::Script script;
        script.Answer(QMessageBox::Yes);
        QVERIFY(w.window->OfferRecovery());
        QCOMPARE(script.questions.size(), 1);
        // The question names the file the crashed run had open, and the restored list keeps it as
        // its current file.
        QVERIFY(script.questions[0].text.contains(Visits));
        QCOMPARE(saved(w.list()), expected);
        QVERIFY(w.list().IsModified());
        QCOMPARE(w.list().CurrentFile(), Visits);
    }

private:
    // Recreated for every test in init; the old directory and the settings file in it are removed
    // when it is replaced.
    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
