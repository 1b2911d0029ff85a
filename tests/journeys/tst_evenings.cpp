// Whole evenings at the real main window, each with a user's mistakes, from the start to
// the files written: the bytes of the working file and the upload file are checked.

#include "compose/textblocksdialog.h"
#include "evening.h"
#include "plantedlinks.h"
#include "records/filemessages.h"
#include "records/recoverycopy.h"
#include "shell/newfieldnotedialog.h"
#include "shell/recovery.h"
#include "shell/statuspanels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>

namespace {

QByteArray batchRecord(int row, const QByteArray &header, const QByteArray &notes, bool marked)
{
    switch (row) {
    case 0:
        return Record("GC1FOUND", "2016-09-25", "10:00", "Found it", header, notes, "", marked);
    case 1:
        return Record("GC2MAINT", "2016-09-25", "11:00", "Needs Maintenance", header, notes, "", marked);
    default:
        return Record("GC3FOUND", "2016-09-25", "12:00", "Found it", header, notes, "", marked);
    }
}

bool ticked(Evening &e, int row)
{
    return e.List().index(row, FieldNotesList::ColCode).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// Runs user in the new field note dialog once "GC+" has shown it.
void addByHand(Evening &e, const std::function<void(NewFieldNoteDialog &)> &user)
{
    auto *dialog = e->findChild<NewFieldNoteDialog *>();
    QTimer::singleShot(0, dialog, [dialog, user] {
        QTRY_VERIFY(dialog->isVisible());
        QApplication::setActiveWindow(dialog);
        user(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    e.ClickButton("addButton");
}

void typeIntoField(QDialog &dialog, const char *name, const QString &text)
{
    auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(name));
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Opens the type box's list and closes it again without picking, with Escape.
void openAndCloseTypeBox(Evening &e)
{
    auto *box = child<QComboBox>(*e, "logTypeBox");
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCoreApplication::processEvents();
}

} // namespace

class TestEvenings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The program's own data folder (the recovery copy), below this test's XDG_DATA_HOME.
        QCoreApplication::setOrganizationName(QStringLiteral("Orbel"));
        QCoreApplication::setApplicationName(QStringLiteral("Wendrix"));
        SetDeviceMountRootsSource([] { return QStringList(); });
    }
    void init()
    {
        QFile::remove(RecoveryCopyPath());
        for (const QString &putOff : CopiesPutOff())
            QFile::remove(putOff);
        ForgetExports();
    }

    // The user unticks a maintenance log: it stays out of the upload file through saving,
    // reopening, re-sorting and adding by hand. A tick by Space shows in the preview.
    void untickedLogStaysUnticked()
    {
        // As an older version left the preview: readable by everyone.
        const QString preview = WebArea::PreviewFolder() + QStringLiteral("/tmp.html");
        QDir().mkpath(WebArea::PreviewFolder());
        WriteTestFile(preview, "alt");
        ::chmod(QFile::encodeName(WebArea::PreviewFolder()).constData(), 0755);
        ::chmod(QFile::encodeName(preview).constData(), 0644);
        Evening e;
        e.Start();
        e.Import(e.DeviceFile("geocache_visits.txt", Batch));
        QVERIFY(ticked(e, 1));
        e.ClickBox(1);
        QVERIFY(!ticked(e, 1));
        e.Save(e.Path("work.txt"));
        QCOMPARE(ContentOf(e.Path("work.txt")), WorkingFile(100, {batchRecord(0, "", "Schoene Dose", true),
                                                                  batchRecord(1, "", "Logbuch nass", false),
                                                                  batchRecord(2, "", "TFTC", true)}));

        // Closed, the list shows the empty page; opened, the first entry's preview.
        e.Select(2);
        QVERIFY(e.Preview().contains("/TFTC/"));
        // The user's notes before they are sent: for no one else to read.
        QCOMPARE(Planted::ModeOf(preview), 0600);
        QCOMPARE(Planted::ModeOf(WebArea::PreviewFolder()), 0700);
        action(*e, "closeAction")->trigger();
        QCOMPARE(e.Shown(), QStringLiteral("test.html"));
        e.Open(e.Path("work.txt"));
        QCOMPARE(e.List().Count(), 3);
        QCOMPARE(e.Shown(), QStringLiteral("tmp.html"));
        QVERIFY(e.Preview().contains("/Schoene Dose/"));
        QVERIFY(!ticked(e, 1));
        action(*e, "resortButton")->trigger();
        QVERIFY(!ticked(e, 1));

        // Space on the third find renumbers it: the preview follows.
        e.Select(2);
        QVERIFY(e.Preview().contains("/TFTC/ #101 "));
        e->ListView()->setFocus(Qt::MouseFocusReason);
        e.Press(Qt::Key_Space);
        QVERIFY(!ticked(e, 2));
        QVERIFY2(e.Preview().contains("/TFTC/ #0 "), e.Preview().constData());
        e.Press(Qt::Key_Space);
        QVERIFY(e.Preview().contains("/TFTC/ #101 "));

        // A word added to the found template shows as soon as the dialog is closed.
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(qobject_cast<QDialog *>(QApplication::activeModalWidget()));
            QWidget *dialog = QApplication::activeModalWidget();
            auto *found = dialog->findChild<QPlainTextEdit *>(QStringLiteral("foundTemplateEditor"));
            found->setFocus(Qt::MouseFocusReason);
            found->moveCursor(QTextCursor::End);
            QTest::keyClicks(found, QStringLiteral(" Gruss"));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        });
        e.ClickButton("templatesButton");
        QVERIFY2(e.Preview().contains("2016-09-25 12:00 Gruss"), e.Preview().constData());

        addByHand(e, [](NewFieldNoteDialog &dialog) {
            typeIntoField(dialog, "cacheCodeEdit", "gc4new");
            typeIntoField(dialog, "dateEdit", "2016-09-25");
            dialog.findChild<QComboBox *>(QStringLiteral("logTypeBox"))
                ->setCurrentIndex(int(LogType::WriteNote));
            typeIntoField(dialog, "timeEdit", "1330");
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(e.List().Count(), 4);
        QVERIFY(!ticked(e, 1));

        e.Export(e.Path("upload.txt"));
        QCOMPARE(ContentOf(e.Path("upload.txt")),
                 QByteArray(
                     "GC1FOUND,2016-09-25T10:00Z,Found it,\"/Schoene Dose/ #100 2016-09-25 10:00 Gruss\"\r\n"
                     "GC3FOUND,2016-09-25T12:00Z,Found it,\"/TFTC/ #101 2016-09-25 12:00 Gruss\"\r\n"
                     "GC4NEW,2016-09-25T13:30Z,Write Note,\"/{Individuell}/\"\r\n"));
    }

    // A type switched off in the settings holds for the very next import.
    void typeSwitchedOffHoldsForTheNextImport()
    {
        Evening e;
        e.Start();
        QTimer::singleShot(0, [] {
            QTRY_VERIFY(qobject_cast<QDialog *>(QApplication::activeModalWidget()));
            QWidget *dialog = QApplication::activeModalWidget();
            // The page "Anzeigen" first, as the user chooses it in the tree.
            auto *tree = dialog->findChild<QTreeWidget *>();
            const QList<QTreeWidgetItem *> page =
                tree->findItems(QStringLiteral("Anzeigen"), Qt::MatchRecursive);
            QVERIFY(!page.isEmpty());
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                              tree->visualItemRect(page[0]).center());
            auto *box = dialog->findChild<QCheckBox *>(QStringLiteral("needsMaintenanceBox"));
            QTRY_VERIFY(box->isVisible());
            QTest::mouseClick(box, Qt::LeftButton);
            QVERIFY(!box->isChecked());
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("infoOkButton")), Qt::LeftButton);
        });
        action(*e, "settingsAction")->trigger();
        e.Import(e.DeviceFile("geocache_visits.txt", Batch));
        QVERIFY(!ticked(e, 1));
        e.Export(e.Path("upload.txt"));
        QCOMPARE(ContentOf(e.Path("upload.txt")),
                 QByteArray("GC1FOUND,2016-09-25T10:00Z,Found it,\"/Schoene Dose/ #100 2016-09-25 10:00\"\r\n"
                            "GC3FOUND,2016-09-25T12:00Z,Found it,\"/TFTC/ #101 2016-09-25 12:00\"\r\n"));
    }

    // Devices write "Write note"; some logs have types the program does not know. Both
    // keep their text when the type box is opened and closed; "Write note" is a note.
    void typesInAnotherCaseOrUnknownStayAsTheyAre()
    {
        Evening e;
        e.Start();
        e.Import(e.DeviceFile("geocache_visits.txt",
                              "GCA,2016-09-25T10:00Z,Write note,\"klein\"\r\n"
                              "GCB,2016-09-25T11:00Z,Owner Maintenance,\"fremd\"\r\n"));
        QVERIFY(ticked(e, 0)); // marked by the switch of "Write Note"
        auto *box = child<QComboBox>(*e, "logTypeBox");
        e.Select(0);
        QCOMPARE(box->currentText(), QStringLiteral("Write Note"));
        openAndCloseTypeBox(e);
        e.Select(1);
        QCOMPARE(box->currentText(), QStringLiteral("Owner Maintenance"));
        openAndCloseTypeBox(e);
        e.Select(0);
        openAndCloseTypeBox(e);
        QVERIFY(e.Preview().contains("class=\"linkgc\"")); // its heading, as any note's
        e.Save(e.Path("work.txt"));
        QCOMPARE(ContentOf(e.Path("work.txt")),
                 WorkingFile(100, {Record("GCA", "2016-09-25", "10:00", "Write note", "", "klein", "", true),
                                   Record("GCB", "2016-09-25", "11:00", "Owner Maintenance", "", "fremd", "",
                                          false)}));
        e.Export(e.Path("upload.txt"));
        QCOMPARE(ContentOf(e.Path("upload.txt")),
                 QByteArray("GCA,2016-09-25T10:00Z,Write note,\"/klein/\"\r\n"));
    }

    // A double quote would end the log text on the site; pasted, it becomes an apostrophe.
    void pastedQuotesBecomeApostrophes()
    {
        Evening e;
        e.Start();
        e.Import(e.DeviceFile("geocache_visits.txt", Batch));
        e.Select(0);
        e.Paste("notesEditor", QStringLiteral(", er sagte \"Danke\""));
        e.Select(1);
        e.Export(e.Path("upload.txt"));
        QVERIFY2(
            ContentOf(e.Path("upload.txt"))
                .startsWith("GC1FOUND,2016-09-25T10:00Z,Found it,\"/Schoene Dose, er sagte 'Danke'/ #100 "),
            ContentOf(e.Path("upload.txt")).constData());
    }

    // "Kopf schreiben" over an entry's own header asks; only "Ja" replaces it.
    void writingAHeaderOverOwnHeaders_data()
    {
        QTest::addColumn<int>("answer"); // 0: Escape
        QTest::newRow("Ja writes all") << int(QMessageBox::Yes);
        QTest::newRow("Nein writes none") << int(QMessageBox::No);
        QTest::newRow("Escape writes none") << 0;
    }
    void writingAHeaderOverOwnHeaders()
    {
        QFETCH(int, answer);
        Evening e;
        e.Start();
        e.Import(e.DeviceFile("geocache_visits.txt", Batch));
        e.Select(1);
        e.Type("headerEditor", QStringLiteral("Wartungshinweis an den Owner:"));
        {
            UserDialogs::Script script;
            if (answer == 0)
                script.PressEscape();
            else
                script.Answer(QMessageBox::StandardButton(answer));
            e.ClickButton("writeHeaderButton");
            QCOMPARE(script.questions.value(0).text,
                     QStringLiteral("1 Eintrag hat einen eigenen Kopf, der dabei verloren geht.\r"
                                    "Den Kopf trotzdem in alle Einträge schreiben ?"));
            QCOMPARE(script.questions.value(0).defaultButton, QMessageBox::No);
        }
        e.Save(e.Path("work.txt"));
        const bool all = answer == QMessageBox::Yes;
        QCOMPARE(ContentOf(e.Path("work.txt")),
                 WorkingFile(100, {batchRecord(0, all ? HeaderBlock : "", "Schoene Dose", true),
                                   batchRecord(1, all ? HeaderBlock : "Wartungshinweis an den Owner:",
                                               "Logbuch nass", true),
                                   batchRecord(2, all ? HeaderBlock : "", "TFTC", true)}));
    }

    void writingWithoutAChosenBlockSaysSo()
    {
        Evening e;
        e.Start(QByteArray(), QByteArray());
        e.Import(e.DeviceFile("geocache_visits.txt", Batch));
        e.Select(1);
        e.Type("headerEditor", QStringLiteral("eigener Kopf"));
        UserDialogs::Script noQuestions;
        e.ClickButton("writeHeaderButton");
        QCOMPARE(e->StatusBarPanels()->Message(),
                 QStringLiteral("Kein Kopf gewählt: zuerst unter \"Textbausteine\" einen wählen."));
        QCOMPARE(e.List().Entry(1).header(), QStringLiteral("eigener Kopf"));
        QCOMPARE(e.List().Entry(0).header(), QString());
    }

    // After an import, a working file opened: its entries join, or the import is closed
    // first, or nothing happens. Ctrl+S then writes only what the user chose.
    void openingAWorkingFileOntoAnImport_data()
    {
        QTest::addColumn<int>("answer"); // 0: Escape
        QTest::addColumn<int>("count");
        QTest::newRow("Ja adds its entries") << int(QMessageBox::Yes) << 4;
        QTest::newRow("Nein closes the import first") << int(QMessageBox::No) << 1;
        QTest::newRow("Abbrechen opens nothing") << int(QMessageBox::Cancel) << 3;
        QTest::newRow("Escape opens nothing") << 0 << 3;
    }
    void openingAWorkingFileOntoAnImport()
    {
        QFETCH(int, answer);
        QFETCH(int, count);
        Evening e;
        const QByteArray earlier =
            WorkingFile(7, {Record("GCW", "2016-09-20", "09:00", "Found it", "", "alt", "", true)});
        const QString working = WriteTestFile(e.Path("GCTemp_alt.txt"), earlier);
        e.Start();
        e.Import(e.DeviceFile("geocache_visits.txt", Batch));
        {
            UserDialogs::Script script;
            script.ChooseFile(working);
            if (answer == 0)
                script.PressEscape();
            else
                script.Answer(QMessageBox::StandardButton(answer));
            if (answer == QMessageBox::No && e.List().IsModified())
                script.Answer(QMessageBox::No); // the close's own question: the import is given up
            e.Press(Qt::Key_O, Qt::ControlModifier);
            QVERIFY2(script.answers.isEmpty(), "a question was not asked");
        }
        QCOMPARE(e.List().Count(), count);

        // Ctrl+S: into the opened file what the user added; after an import alone, a name
        // is asked for, and the user cancels.
        UserDialogs::Script saving;
        if (count == 3)
            saving.ChooseFile(QString());
        e.Press(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(saving.files.isEmpty());
        QCOMPARE(
            ContentOf(working),
            answer == QMessageBox::Yes
                ? WorkingFile(7, {Record("GCW", "2016-09-20", "09:00", "Found it", "", "alt", "", true),
                                  batchRecord(0, "", "Schoene Dose", true),
                                  batchRecord(1, "", "Logbuch nass", true), batchRecord(2, "", "TFTC", true)})
                : earlier);
    }

    // Escape at the quit question keeps the window, the work and its recovery copy; only
    // "Nein" gives them up.
    void quitWithEscapeThenNein()
    {
        Evening e;
        e.Start();
        e.Import(e.DeviceFile("geocache_visits.txt", Batch));
        e.Select(0);
        e.Type("notesEditor", QStringLiteral(" und ein Kaffee"));
        QVERIFY(e->Recovery()->WriteNow());
        {
            UserDialogs::Script script;
            script.PressEscape();
            QVERIFY(!e->close());
            QCOMPARE(script.questions.value(0).buttons,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        }
        QVERIFY(e->isVisible());
        QCOMPARE(e.List().Entry(0).notes(), QStringLiteral("Schoene Dose und ein Kaffee"));
        QVERIFY(QFile::exists(RecoveryCopyPath()));
        {
            UserDialogs::Script script;
            script.Answer(QMessageBox::No);
            QVERIFY(e->close());
        }
        QVERIFY(!QFile::exists(RecoveryCopyPath()));
        QVERIFY(!QFile::exists(e.Path("work.txt")));
    }

    // A date no calendar has is refused and the dialog keeps what was typed; corrected,
    // the entry is added.
    void addingWithAnImpossibleDate()
    {
        Evening e;
        e.Start();
        e.Import(e.DeviceFile("geocache_visits.txt", Batch));
        QString codeKept;
        QStringList told;
        {
            UserDialogs::Script script;
            script.Answer(QMessageBox::Ok);
            addByHand(e, [&codeKept](NewFieldNoteDialog &dialog) {
                typeIntoField(dialog, "cacheCodeEdit", "gcx");
                typeIntoField(dialog, "timeEdit", "1100");
                dialog.findChild<QComboBox *>(QStringLiteral("logTypeBox"))
                    ->setCurrentIndex(int(LogType::WriteNote));
                typeIntoField(dialog, "dateEdit", "2024-13-45");
                QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
                if (!dialog.isVisible())
                    return;
                codeKept = dialog.findChild<QLineEdit *>(QStringLiteral("cacheCodeEdit"))->text();
                typeIntoField(dialog, "dateEdit", "2024-12-15");
                QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
            });
            for (const UserDialogs::Question &question : script.questions)
                told << question.text;
        }
        QCOMPARE(told, QStringList{QStringLiteral("Kein Datum / Falsches Datumsformat !!!")});
        QCOMPARE(e.List().Count(), 4);
        e.Export(e.Path("upload.txt"));
        const QByteArray upload = ContentOf(e.Path("upload.txt"));
        QVERIFY(upload.endsWith("GCX,2024-12-15T11:00Z,Write Note,\"/{Individuell}/\"\r\n"));
        QVERIFY(!upload.contains("2024-13-45"));
    }

    // A date typed wrong in the panel is refused and stays to be corrected; the corrected
    // evening, saved, reopened and exported, gives the upload it gave before reopening.
    void aDateTypoNeverReachesTheUpload()
    {
        QByteArray firstUpload;
        Evening e;
        e.Start();
        e.Import(e.DeviceFile("geocache_visits.txt", Batch));
        e.Select(0);
        auto *date = child<QLineEdit>(*e, "dateEdit");
        auto *time = child<QLineEdit>(*e, "timeEdit");
        const auto typeInto = [&e](QLineEdit *field, const QString &text) {
            field->setFocus(Qt::MouseFocusReason);
            field->selectAll();
            QTest::keyClicks(field, text);
            e.Press(Qt::Key_Tab);
        };
        for (const QString typo : {"2016-09-31", "2016-09,26"}) {
            UserDialogs::Script script;
            script.Answer(QMessageBox::Ok);
            typeInto(date, typo);
            QCOMPARE(script.questions.value(0).text,
                     QStringLiteral("Kein Datum / Falsches Datumsformat !!!"));
            QCOMPARE(date->text(), typo);
            QTRY_VERIFY(date->hasFocus());
            QCOMPARE(e.List().Entry(0).localDate(), QStringLiteral("2016-09-25"));
        }
        {
            // Corrected: the evening before, late (still the first entry by time).
            UserDialogs::Script none;
            typeInto(date, "2016-09-24");
            typeInto(time, "2330");
        }
        e.Save(e.Path("abend.txt"));
        e.Export(e.Path("upload.txt"));
        firstUpload = ContentOf(e.Path("upload.txt"));
        QVERIFY2(firstUpload.startsWith(
                     "GC1FOUND,2016-09-24T23:30Z,Found it,\"/Schoene Dose/ #100 2016-09-24 23:30\""),
                 firstUpload.constData());
        {
            UserDialogs::Script none;
            QVERIFY(e->close());
        }
        Evening again(e.Folder());
        again.Start();
        again.Open(again.Path("abend.txt"));
        again.Export(again.Path("upload-again.txt"));
        QCOMPARE(ContentOf(again.Path("upload-again.txt")), firstUpload);
    }

    // Escape at the question about the work of a crash means "not now": the window starts
    // empty, a clean quit keeps the work too, and the next start asks again.
    void theRecoveryQuestionPutOff()
    {
        QByteArray beforeTheCrash;
        Evening e;
        e.Start();
        e.Import(e.DeviceFile("geocache_visits.txt", Batch));
        e.Select(0);
        e.Type("notesEditor", QStringLiteral(" am Bach"));
        QVERIFY(e->Recovery()->WriteNow());
        e.Export(e.Path("upload.txt"));
        beforeTheCrash = ContentOf(e.Path("upload.txt"));
        e.Crash();

        e.Start();
        {
            UserDialogs::Script script;
            script.PressEscape();
            QVERIFY(!e->OfferRecovery());
            QCOMPARE(script.questions.size(), 1);
        }
        QCOMPARE(e.List().Count(), 0);
        {
            UserDialogs::Script none;
            QVERIFY(e->close());
        }
        e.Start();
        {
            UserDialogs::Script script;
            script.Answer(QMessageBox::Yes);
            QVERIFY(e->OfferRecovery());
        }
        // What went out before the crash shows as exported; the marks are the user's.
        QCOMPARE(e.List().index(0, FieldNotesList::ColExported).data().toString(),
                 TodayOfExports());
        e.Export(e.Path("upload-again.txt"));
        QCOMPARE(ContentOf(e.Path("upload-again.txt")), beforeTheCrash);
    }

    // Notes typed, the program killed, started again and the work taken back: the upload
    // file is the one the same evening without the crash writes, and "Update | Close"
    // still asks before the work could go.
    void killedAndTakenBack()
    {
        QByteArray uncrashed;
        {
            Evening e;
            e.Start();
            e.Import(e.DeviceFile("geocache_visits.txt", Batch));
            e.Select(0);
            e.Type("notesEditor", QStringLiteral(" am Bach"));
            e.Select(2);
            e.Type("notesEditor", QStringLiteral(" und danke"));
            e.Export(e.Path("upload.txt"));
            uncrashed = ContentOf(e.Path("upload.txt"));
            UserDialogs::Script script;
            script.Answer(QMessageBox::No);
            QVERIFY(e->close());
        }
        QVERIFY(uncrashed.contains("am Bach") && uncrashed.contains("und danke"));
        // The same evening once more, not the next one: nothing of it went to the site yet.
        ForgetExports();

        Evening e;
        QProcess helper;
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start(QStringLiteral(EVENING_HELPER), {e.Folder(), " am Bach", " und danke"});
        QVERIFY(helper.waitForFinished(60000));
        QCOMPARE(helper.exitStatus(), QProcess::CrashExit);

        e.Start();
        {
            UserDialogs::Script script;
            script.Answer(QMessageBox::Yes);
            QVERIFY(e->OfferRecovery());
        }
        e.Export(e.Path("upload-again.txt"));
        QCOMPARE(ContentOf(e.Path("upload-again.txt")), uncrashed);
        UserDialogs::Script script;
        script.Answer(QMessageBox::Cancel);
        e.ClickButton("updateCloseButton");
        QCOMPARE(script.questions.value(0).text, SaveChangesQuestion());
        QCOMPARE(e.List().Count(), 3);
    }

    // The device's file is never emptied. The next evening only the new visits are ticked,
    // the list shows when the others went out, and a tick on an old one brings it back.
    void theNextEveningBringsOnlyItsNewVisits()
    {
        Evening e;
        e.Start();
        QDir(e.Folder()).mkdir("abend1");
        QDir(e.Folder()).mkdir("abend2");
        e.Import(e.DeviceFile("abend1/geocache_visits.txt", Batch));
        e.Export(e.Path("GCUpload_1.txt"));
        QCOMPARE(ContentOf(e.Path("GCUpload_1.txt")).count(",2016-09-25T"), 3);
        const QString today = TodayOfExports();
        QCOMPARE(e.List().index(0, FieldNotesList::ColExported).data().toString(), today);

        const QByteArray nextBatch = "GC4FOUND,2016-09-26T09:00Z,Found it,\"Wieder da\"\r\n"
                                     "GC5FOUND,2016-09-26T10:00Z,Found it,\"\"\r\n"
                                     "GC6NOTE,2016-09-26T11:00Z,Write note,\"\"\r\n";
        // Nothing was changed: the import asks nothing.
        e.Import(e.DeviceFile("abend2/geocache_visits.txt", Batch + nextBatch));
        QCOMPARE(e.List().Count(), 6);
        for (int row = 0; row < 6; ++row) {
            QCOMPARE(ticked(e, row), row >= 3);
            QCOMPARE(e.List().index(row, FieldNotesList::ColExported).data().toString(),
                     row < 3 ? today : QString());
        }
        QCOMPARE(e->StatusBarPanels()->Message(),
                 QStringLiteral("3 Besuche nicht markiert: schon für geocaching.com exportiert."));
        // The column is on screen, wide enough for its date.
        QTableView *view = e->ListView();
        QVERIFY(!view->isColumnHidden(FieldNotesList::ColExported));
        QVERIFY(view->columnWidth(FieldNotesList::ColExported) >= view->fontMetrics().horizontalAdvance(today));

        e.Export(e.Path("GCUpload_2.txt"));
        QCOMPARE(ContentOf(e.Path("GCUpload_2.txt")),
                 QByteArray("GC4FOUND,2016-09-26T09:00Z,Found it,\"/Wieder da/ #100 2016-09-26 09:00\"\r\n"
                            "GC5FOUND,2016-09-26T10:00Z,Found it,\"/{Individuell}/ #101 2016-09-26 10:00\"\r\n"
                            "GC6NOTE,2016-09-26T11:00Z,Write note,\"/{Individuell}/\"\r\n"));

        // The maintenance log of the first evening did not arrive: ticked again, it goes
        // out again, and nothing else does.
        for (int row = 3; row < 6; ++row)
            e.ClickBox(row);
        e.ClickBox(1);
        QVERIFY(ticked(e, 1));
        e.Export(e.Path("GCUpload_3.txt"));
        QCOMPARE(ContentOf(e.Path("GCUpload_3.txt")),
                 QByteArray("GC2MAINT,2016-09-25T11:00Z,Needs Maintenance,\"/Logbuch nass/\"\r\n"));
        UserDialogs::Script script;
        script.Answer(QMessageBox::No);
        QVERIFY(e->close());
    }

    // Geocaching, Opencaching and an Opencaching code of another country (OP) in one
    // evening: each site's file carries only the caches it takes.
    void eachSiteGetsItsOwnCaches()
    {
        Evening e;
        e.Start();
        e.Import(e.DeviceFile("geocache_visits.txt",
                              "GC1FOUND,2016-09-25T10:00Z,Found it,\"Schoene Dose\"\r\n"
                              "OC1234,2016-09-25T11:00Z,Found it,\"Im Wald\"\r\n"
                              "OP5678,2016-09-25T12:00Z,Found it,\"Na granicy\"\r\n"
                              "GC2NOTE,2016-09-25T13:00Z,Write note,\"\"\r\n"));
        {
            UserDialogs::Script script;
            script.ChooseFile(e.Path("GCUpload.txt"));
            script.Answer(QMessageBox::Ok);
            action(*e, "exportAction")->trigger();
            QCOMPARE(script.questions.size(), 1);
            QCOMPARE(script.questions[0].text, QStringLiteral("Nicht in der Upload-Datei für geocaching.com:\r"
                                                             "OC1234: kein GC-Code\rOP5678: kein GC-Code"));
        }
        // The running numbers belong to the finds, whichever file they go to.
        QCOMPARE(ContentOf(e.Path("GCUpload.txt")),
                 QByteArray("GC1FOUND,2016-09-25T10:00Z,Found it,\"/Schoene Dose/ #100 2016-09-25 10:00\"\r\n"
                            "GC2NOTE,2016-09-25T13:00Z,Write note,\"/{Individuell}/\"\r\n"));
        {
            UserDialogs::Script script;
            script.ChooseFile(e.Path("OCUpload.txt"));
            script.Answer(QMessageBox::Ok);
            action(*e, "exportOpencachingAction")->trigger();
            QCOMPARE(script.questions.size(), 1);
            QCOMPARE(script.questions[0].text,
                     QStringLiteral("Nicht in der Upload-Datei für opencaching.de:\rOP5678: weder GC- noch OC-Code"));
        }
        QByteArray expected("\xff\xfe", 2);
        for (const char c : QByteArray("GC1FOUND,2016-09-25T10:00Z,Found it,\"/Schoene Dose/ #100 2016-09-25 10:00\"\r\n"
                                       "OC1234,2016-09-25T11:00Z,Found it,\"/Im Wald/ #101 2016-09-25 11:00\"\r\n"
                                       "GC2NOTE,2016-09-25T13:00Z,Write note,\"/{Individuell}/\"\r\n")) {
            expected += c;
            expected += '\0';
        }
        QCOMPARE(ContentOf(e.Path("OCUpload.txt")), expected);
        // The list tells which went where.
        QCOMPARE(e.List().index(2, FieldNotesList::ColExported).data(Qt::ToolTipRole).toString(), QString());
        QVERIFY(e.List()
                    .index(1, FieldNotesList::ColExported)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("Exportiert für opencaching.de am ")));
        UserDialogs::Script script;
        script.Answer(QMessageBox::No);
        QVERIFY(e->close());
    }
};

QTEST_MAIN(TestEvenings)
#include "tst_evenings.moc"
