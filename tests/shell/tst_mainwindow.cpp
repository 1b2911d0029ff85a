/*
 * Drives the main window through its file commands as a user would, using the Window fixture. Each
 * test builds a window over a settings file in a fresh temporary folder, brings a list in by
 * importing or opening test files, and then checks the list, menus, status panels and files on
 * disk. File dialogs and questions go through UserDialogs::Script, which records what was asked
 * and answers from what the test queued. Answers and chosen files are therefore queued before the
 * command runs, in the order they will be asked. initTestCase fixes the time zone once; init gives
 * each test its own folder and settings file.
 */
#include "records/composition.h"
#include "records/fieldnoteslist.h"
#include "settings/settingslocation.h"
#include "settings/settingsstore.h"
#include "shell/mainwindow.h"
#include "shell/recentfiles.h"
#include "shell/startup.h"
#include "shell/statuspanels.h"
#include "testfiles.h"
#include "timezones/localtime.h"
#include "ui/userdialogs.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <memory>

using UserDialogs::Kind;

namespace {

// The window's questions and messages, word for word as the user reads them.
const QString SaveChangesText = QStringLiteral("Daten wurden geändert!\rMöchten Sie die Datei speichern ?");
const QString SavedText = QStringLiteral("Datei wurde gespeichert !");
const QString OverwriteText =
    QStringLiteral("Die Datei existiert schon!\rMöchtest du die Datei überschreiben ?");
// Unlike the other texts, this one breaks its lines with \r\n followed by a space. The comparisons
// are exact, so the break and the space must be kept.
const QString ReplaceOpenFileText =
    QStringLiteral("Eine Datei ist schon geöffnet!\r\n Diese Datei schließen und die gewählte öffnen ?");
const QString WrongFormatText = QStringLiteral("Falsches Format !");

// The refusal text with the device file's path inserted. Save as and export show it when they are
// pointed at the imported device file.
QString deviceFileRefusedText(const QString &path)
{
    return QStringLiteral("Datei \"%1\" ist eine Feldnotiz-Datei des GPS-Geräts und wird nicht "
                          "überschrieben.\rBitte einen anderen Dateinamen wählen.")
        .arg(path);
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // A fixed user zone makes the local times in the list the same on each machine. The visits are
    // stored as UTC, so 10:15 in the saved file shows as 12:15 under Berlin summer time.
    void initTestCase()
    {
        LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
        UseIconThemeFallback();
    }

    void init()
    {
        // Every test starts as a first run, in a folder of its own.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // The fixture's testSettings names the ini file that RecentFiles and the QSettings checks
        // read back. It points into the new folder, so no test sees another test's recent files or
        // stored widths.
        testSettings = {inFolder("settings/Wendrix.ini")};
        ForgetExports();
    }

    void startsWithTheListCommandsDisabled()
    {
        // A window with no list: only the commands that bring a list in, plus settings and info,
        // are enabled.
        Window w;
        // As the window manager shows it: the change mark's place is empty.
        QCOMPARE(w.window->windowHandle()->title(), QStringLiteral("Wendrix"));
        // A first run has no update server, so "Update..." is off too.
        for (const char *name : {"saveAsAction", "closeAction", "exportAction", "saveAction",
                                 "resortButton", "signInAction", "signOutAction", "numberGeneratorAction", "updateAction"})
            QVERIFY2(!action(*w, name)->isEnabled(), name);
        for (const char *name : {"importAction", "openAction", "settingsAction", "infoAction"})
            QVERIFY2(action(*w, name)->isEnabled(), name);
        QVERIFY(!child<QToolButton>(*w, "uploadPageButton")->isEnabled());
        // The count labels pad their number with one space on each side.
        QCOMPARE(text(*w, "loggableCountLabel"), QStringLiteral(" 0 "));
        QCOMPARE(text(*w, "signedInLabel"), QStringLiteral("Du bist nicht eingeloggt!"));
        QCOMPARE(text(*w, "runningNumberEdit"), QStringLiteral("0"));
        QCOMPARE(text(*w, "endNumberLabel"), QStringLiteral("0"));
        QCOMPARE(text(*w, "localTimeLabel"), QStringLiteral("Ortszeit"));
        QVERIFY(!child<QLineEdit>(*w, "cacheCodeEdit")->isEnabled());
        // Before the clock fills it, the first panel holds only the two leading spaces that the
        // clock text also starts with.
        QVERIFY(w.window->StatusBarPanels()->Text(0).startsWith(QStringLiteral("  ")));
        QVERIFY(!w.list().IsModified());
    }

    // SetClock replaces the time source that the one-second timer reads. The test can then move
    // the time by one second and wait for the next tick instead of sleeping. The format is
    // day.month.two-digit year and then the time, so 2026-12-12 18:46:33 reads "12.12.26
    // 18:46:33".
    void clockShowsDateAndTimeEverySecond()
    {
        Window w;
        QDateTime now(QDate(2026, 12, 12), QTime(18, 46, 33));
        w.window->SetClock([&now] { return now; });
        // The real one-second timer shows the set clock's time: no wall-clock window to miss.
        QTRY_COMPARE_WITH_TIMEOUT(w.window->StatusBarPanels()->Text(0), QStringLiteral("  12.12.26 18:46:33"),
                                  10000);
        now = now.addSecs(1);
        QTRY_COMPARE_WITH_TIMEOUT(w.window->StatusBarPanels()->Text(0), QStringLiteral("  12.12.26 18:46:34"),
                                  10000);
        auto *timer = w.window->findChild<QTimer *>(QStringLiteral("clockTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 1000);
    }

    // After importing the fixture's visits file (Visits), the five visits fill the list and the
    // first row fills the editor.
    void importShowsTheVisits()
    {
        Window w;
        import(w);
        QCOMPARE(w.list().Count(), 5);
        QCOMPARE(w.window->ListView()->model()->rowCount(), 5);
        QCOMPARE(text(*w, "cacheCodeEdit"), QStringLiteral("GC1A2B3"));
        // The time is shown in local time. The saved working file holds 10:15 for this visit (see
        // the save test), and Berlin summer time adds two hours.
        QCOMPARE(text(*w, "timeEdit"), QStringLiteral("12:15"));
        QCOMPARE(child<QComboBox>(*w, "logTypeBox")->currentText(), QStringLiteral("Found it"));
        QCOMPARE(child<QPlainTextEdit>(*w, "notesEditor")->toPlainText(),
                 QStringLiteral("Dziękuję! Było miło – ł ę ś"));
        QCOMPARE(text(*w, "loggableCountLabel"), QStringLiteral(" 3 "));
        QCOMPARE(text(*w, "endNumberLabel"), QStringLiteral("2"));
        QCOMPARE(w.window->StatusBarPanels()->Text(2), Visits);
        // Save is enabled even though the list is unchanged. The imported file is not a working
        // file yet; after the first save, save turns off.
        for (const char *name :
             {"saveAction", "saveAsAction", "closeAction", "exportAction", "resortButton"})
            QVERIFY2(action(*w, name)->isEnabled(), name);
        QVERIFY(!w.list().IsModified());
        QVERIFY(w.list().IsOpen());
    }

    // Choosing no file, which is an empty path, imports nothing. The filter uses the
    // pipe-separated form of alternating label and patterns.
    void importAsksInTheFileDialogsFolder()
    {
        Window w;
        UserDialogs::Script script;
        script.ChooseFile(QString());
        w.window->importVisitsFile();
        QCOMPARE(script.fileDialogs.size(), 1);
        QCOMPARE(script.fileDialogs[0].fileName, QStringLiteral("geocache_visits.txt"));
        QCOMPARE(script.fileDialogs[0].filter,
                 QStringLiteral("geocache_visits, geocache_logs (*.txt *.xml)|*.txt;*.xml|Alle Dateien (*.*)|*.*"));
        QCOMPARE(w.list().Count(), 0);
    }

    // The mount-roots source lists a root without a device folder first and then the device. The
    // dialog opens in the device's folder and offers its file's own name.
    void importStartsOnTheDevice()
    {
        Window w;
        const QString device = inFolder("stick");
        QVERIFY(QDir().mkpath(device + "/GARMIN"));
        const QString onDevice = device + "/GARMIN/Geocache_Visits.TXT";
        QVERIFY(QFile::copy(Visits, onDevice));
        const QDateTime modified = QFileInfo(onDevice).lastModified();
        SetDeviceMountRootsSource([&] { return QStringList{inFolder("empty"), device}; });
        UserDialogs::Script script;
        script.ChooseFile(onDevice);
        w.window->importVisitsFile();
        // The source is reset right after the import, so later tests see no device.
        SetDeviceMountRootsSource([] { return QStringList(); });
        QCOMPARE(script.fileDialogs.size(), 1);
        QCOMPARE(script.fileDialogs[0].folder, device + "/GARMIN");
        QCOMPARE(script.fileDialogs[0].fileName, QStringLiteral("Geocache_Visits.TXT"));
        QCOMPARE(w.list().Count(), 5);
        // Only read: the device's file and folder are as they were.
        QCOMPARE(ContentOf(onDevice), ContentOf(Visits));
        QCOMPARE(QFileInfo(onDevice).lastModified(), modified);
        // The folder listing includes hidden entries, so an import that left any lock or backup
        // file beside the device file would fail here.
        QCOMPARE(QDir(device + "/GARMIN").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"Geocache_Visits.TXT"});
    }

    // A file the importer cannot read as visits brings one "Falsches Format !" error. The five
    // imported entries and the current file stay as they were.
    void badImportKeepsTheList()
    {
        Window w;
        import(w);
        const QString broken = WriteTestFile(inFolder("GCTemp.txt"), "\x02"
                                                                     "1\x03\r\nkaputt\r\n");
        UserDialogs::Script script;
        script.ChooseFile(broken);
        script.Answer(QMessageBox::Ok);
        w.window->importVisitsFile();
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].kind, Kind::Error);
        QCOMPARE(script.questions[0].text, WrongFormatText);
        QCOMPARE(w.list().Count(), 5);
        QCOMPARE(w.list().CurrentFile(), Visits);
    }

    void importFirstOffersToSaveChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("imported");
        QTest::newRow("cancel stops the import") << int(QMessageBox::Cancel) << false;
        QTest::newRow("no imports without saving") << int(QMessageBox::No) << true;
    }
    // Ticking row 0 makes the list modified, so importing first asks whether to save. The question
    // comes before the file dialog, so the answer is queued before the file. With Cancel no file
    // dialog opens, so the queued file choice is still in script.files afterwards. With No the
    // other file's one visit replaces the five.
    void importFirstOffersToSaveChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, imported);
        Window w;
        import(w);
        clickBox(w.window->ListView(), 0);
        QVERIFY(w.list().IsModified());
        const QString other = WriteTestFile(inFolder("other.txt"), "GC9,2016-10-01T10:00Z,Found it,\"\"\r\n");
        UserDialogs::Script script;
        script.Answer(QMessageBox::StandardButton(answer));
        script.ChooseFile(other);
        w.window->importVisitsFile();
        QCOMPARE(script.questions.value(0).text, SaveChangesText);
        QCOMPARE(script.questions.value(0).buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(script.questions.value(0).defaultButton, QMessageBox::Yes);
        QCOMPARE(w.list().Count(), imported ? 1 : 5);
        QCOMPARE(script.files.size(), imported ? 0 : 1);
    }

    // Unticking row 3 drops the end number from 2 to 1, and ticking it again restores 2. The
    // clicked row becomes the selected row, and the change enables save.
    void tickingFollowsTheCountingRule()
    {
        Window w;
        import(w);
        QTableView *view = w.window->ListView();
        // Row 3 is "Found it" GC5XK2P, marked and ticked.
        QCOMPARE(w.list().Entry(3).cacheCode(), QStringLiteral("GC5XK2P"));
        clickBox(view, 3);
        QVERIFY(!w.list().Entry(3).isMarked());
        QCOMPARE(text(*w, "endNumberLabel"), QStringLiteral("1"));
        QVERIFY(view->selectionModel()->isRowSelected(3, QModelIndex()));
        QVERIFY(w.list().IsModified());
        QVERIFY(action(*w, "saveAction")->isEnabled());
        clickBox(view, 3);
        QVERIFY(w.list().Entry(3).isMarked());
        QCOMPARE(text(*w, "endNumberLabel"), QStringLiteral("2"));
    }

    // The first save has no working file, so it opens the dialog. The dialog proposes "GCTemp_"
    // plus the visits' date, without an extension. Saving makes the file current, turns save off
    // and puts the file first in the recent files.
    void firstSaveAsksForANameThenSavesWithout()
    {
        Window w;
        import(w);
        const QString path = inFolder("GCTemp_2016_09_25.txt");
        {
            UserDialogs::Script script;
            script.ChooseFile(path);
            QVERIFY(w.window->save());
            QCOMPARE(script.fileDialogs.value(0).fileName, QStringLiteral("GCTemp_2016_09_25"));
            QCOMPARE(script.fileDialogs.value(0).filter,
                     QStringLiteral("GCTemp_X (*.txt)|*.txt|Alle Dateien (*.*)|*.*"));
        }
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(w.list().CurrentFile(), path);
        QVERIFY(!action(*w, "saveAction")->isEnabled());
        QCOMPARE(RecentFiles(testSettings).value(0), path);

        clickBox(w.window->ListView(), 0);
        // The script has nothing queued, so the second save passes only if it writes to the
        // current file without any dialog or question.
        UserDialogs::Script none; // a second save asks nothing
        QVERIFY(w.window->save());
        QVERIFY(!w.list().IsModified());
        // The saved line keeps the visit's date and its UTC time of 10:15.
        QVERIFY(ContentOf(path).contains("GC1A2B3,2016-09-25,10:15,Found it,\x02\x03\x02"));
    }

    void saveAsOntoAnExistingFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes replaces") << int(QMessageBox::Yes);
        QTest::newRow("cancel keeps everything") << int(QMessageBox::Cancel);
    }
    // Save as onto an existing file asks with a warning, and Cancel is the default. Yes writes the
    // list there, makes that file current and leaves the list unmodified. Cancel leaves the old
    // content, keeps Visits as the current file and keeps the change unsaved.
    void saveAsOntoAnExistingFile()
    {
        QFETCH(int, answer);
        Window w;
        import(w);
        clickBox(w.window->ListView(), 0);
        const QString existing = WriteTestFile(inFolder("alt.txt"), "alter Inhalt");
        UserDialogs::Script script;
        script.ChooseFile(existing);
        script.Answer(QMessageBox::StandardButton(answer));
        const bool written = w.window->saveAs();
        QCOMPARE(script.questions.value(0).text, OverwriteText);
        QCOMPARE(script.questions.value(0).kind, Kind::Warning);
        QCOMPARE(script.questions.value(0).defaultButton, QMessageBox::Cancel);
        QCOMPARE(written, answer == QMessageBox::Yes);
        QCOMPARE(ContentOf(existing) == "alter Inhalt", answer == QMessageBox::Cancel);
        QCOMPARE(w.list().CurrentFile(), answer == QMessageBox::Yes ? existing : Visits);
        QCOMPARE(w.list().IsModified(), answer == QMessageBox::Cancel);
        QCOMPARE(action(*w, "saveAction")->isEnabled(), answer == QMessageBox::Cancel);
    }

    void closeAsksAboutUnsavedChanges_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("saved");
        QTest::newRow("cancel keeps the list") << int(QMessageBox::Cancel) << false << false;
        QTest::newRow("no closes without saving") << int(QMessageBox::No) << true << false;
        QTest::newRow("yes saves, tells, closes") << int(QMessageBox::Yes) << true << true;
    }
    // The list is first saved to a working file, so that Yes at close saves without a file dialog.
    // Yes then brings a second message, "saved", which needs its own Ok. No closes without
    // writing, and Cancel keeps the list. A closed list empties the counts, the file panel and the
    // editor and disables the list commands again.
    void closeAsksAboutUnsavedChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(bool, saved);
        Window w;
        const QString path = inFolder("GCTemp.txt");
        import(w);
        {
            UserDialogs::Script script;
            script.ChooseFile(path);
            QVERIFY(w.window->save());
        }
        const QByteArray before = ContentOf(path);
        clickBox(w.window->ListView(), 0);
        UserDialogs::Script script;
        script.Answer(QMessageBox::StandardButton(answer));
        if (saved)
            script.Answer(QMessageBox::Ok);
        QCOMPARE(w.window->closeList(), closed);
        QCOMPARE(script.questions.value(0).text, SaveChangesText);
        if (saved)
            QCOMPARE(script.questions.value(1).text, SavedText);
        QCOMPARE(ContentOf(path) != before, saved);
        QCOMPARE(w.list().Count(), closed ? 0 : 5);
        if (closed) {
            QCOMPARE(text(*w, "loggableCountLabel"), QStringLiteral(" 0 "));
            QCOMPARE(w.window->StatusBarPanels()->Text(2), QString());
            QVERIFY(!child<QLineEdit>(*w, "cacheCodeEdit")->isEnabled());
            for (const char *name :
                 {"saveAction", "saveAsAction", "closeAction", "exportAction", "resortButton"})
                QVERIFY2(!action(*w, name)->isEnabled(), name);
        }
    }

    // Removing the saved file's folder after the first save makes the save at close fail. Yes
    // tries to save, and Ok answers the error that follows. closeList then returns false and keeps
    // the list, still modified.
    void closeStopsWhenTheSaveFails()
    {
        Window w;
        import(w);
        const QString path = inFolder("weg/GCTemp.txt");
        QDir(m_folder->path()).mkdir("weg");
        {
            UserDialogs::Script script;
            script.ChooseFile(path);
            QVERIFY(w.window->save());
        }
        QDir(inFolder("weg")).removeRecursively();
        clickBox(w.window->ListView(), 0);
        UserDialogs::Script script;
        script.Answer(QMessageBox::Yes);
        script.Answer(QMessageBox::Ok);
        QVERIFY(!w.window->closeList());
        QCOMPARE(script.questions.value(1).kind, Kind::Error);
        QVERIFY(script.questions.value(1).text.startsWith(
            QStringLiteral("Datei \"%1\" kann nicht erstellt werden.").arg(path)));
        QCOMPARE(w.list().Count(), 5);
        QVERIFY(w.list().IsModified());
    }

    // A working file opened from disk is already saved, so save stays off while close turns on.
    // The running number 77 and the one entry come from the file. Menu entries are numbered from
    // &0.
    void openLoadsAWorkingFile()
    {
        const QString path =
            WriteTestFile(inFolder("GCTemp_a.txt"),
                          "\x02"
                          "77\x03\r\n\x02GC1,2016-09-25,10:15,Found it,\x02\x03\x02Notiz\x03\x02\x03"
                          "1\r\n");
        Window w;
        UserDialogs::Script script;
        script.ChooseFile(path);
        w.window->openWorkingFile();
        QCOMPARE(w.list().Count(), 1);
        QCOMPARE(text(*w, "runningNumberEdit"), QStringLiteral("77"));
        QCOMPARE(text(*w, "cacheCodeEdit"), QStringLiteral("GC1"));
        QVERIFY(!action(*w, "saveAction")->isEnabled());
        QVERIFY(action(*w, "closeAction")->isEnabled());
        QCOMPARE(RecentFiles(testSettings).value(0), path);
        QCOMPARE(child<QMenu>(*w, "recentFilesMenu")->actions().value(0)->text(), "&0 " + path);
    }

    // Eleven saves as, each to a new name. prepend keeps saved.first() as the newest. The menu
    // keeps ten entries: the newest is &0, saved[9] is &9, and the first name saved falls out. The
    // drop-down holds the same ten.
    void recentFilesKeepTheLastTen()
    {
        Window w;
        import(w);
        QStringList saved;
        for (int i = 0; i < 11; ++i) {
            saved.prepend(inFolder(QStringLiteral("GCTemp_%1.txt").arg(i)));
            UserDialogs::Script script;
            script.ChooseFile(saved.first());
            QVERIFY(w.window->saveAs());
        }
        const QList<QAction *> items = child<QMenu>(*w, "recentFilesMenu")->actions();
        QCOMPARE(items.size(), 10);
        QCOMPARE(items.first()->text(), "&0 " + saved.first());
        QCOMPARE(items.last()->text(), "&9 " + saved[9]);
        QCOMPARE(child<QMenu>(*w, "recentFilesDropDown")->actions().size(), 10);
    }

    void dropDownAsksBeforeReplacingAnOpenFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no keeps the open file") << int(QMessageBox::No);
        QTest::newRow("yes closes and opens") << int(QMessageBox::Yes);
    }
    void dropDownAsksBeforeReplacingAnOpenFile()
    {
        QFETCH(int, answer);
        const QString first =
            WriteTestFile(inFolder("a.txt"), "\x02"
                                             "1\x03\r\n\x02GCA,2016-09-25,10:15,Found it,1\r\n");
        const QString second =
            WriteTestFile(inFolder("b.txt"), "\x02"
                                             "2\x03\r\n\x02GCB,2016-09-26,10:15,Found it,1\r\n");
        Window w;
        // No list is open yet, so opening the first file asks nothing.
        w.window->openRecentFile(first);
        {
            UserDialogs::Script none; // the open file itself: nothing happens, nothing is asked
            w.window->openRecentFromDropDown(first);
        }
        UserDialogs::Script script;
        script.Answer(QMessageBox::StandardButton(answer));
        // Another file from the drop-down asks before replacing the open one, with No as the
        // default. Either way one file of one entry is open afterwards.
        w.window->openRecentFromDropDown(second);
        QCOMPARE(script.questions.value(0).text, ReplaceOpenFileText);
        QCOMPARE(script.questions.value(0).defaultButton, QMessageBox::No);
        QCOMPARE(w.list().CurrentFile(), answer == QMessageBox::Yes ? second : first);
        QCOMPARE(w.list().Count(), 1);
    }

    void removeAsksForTheCode_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel keeps it") << int(QMessageBox::Cancel);
        QTest::newRow("yes removes it") << int(QMessageBox::Yes);
    }
    // A click in column 2 of row 1 selects that row without touching its tick box. Remove asks
    // with the row's code and Cancel as the default. Yes removes the row, so the former row 2,
    // GC3MM41, moves up to row 1, and the list becomes modified.
    void removeAsksForTheCode()
    {
        QFETCH(int, answer);
        Window w;
        import(w);
        QTableView *view = w.window->ListView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(1, 2)).center());
        QCOMPARE(text(*w, "cacheCodeEdit"), QStringLiteral("GC7QW9E"));
        UserDialogs::Script script;
        script.Answer(QMessageBox::StandardButton(answer));
        QTest::mouseClick(child<QPushButton>(*w, "removeButton"), Qt::LeftButton);
        QCOMPARE(script.questions.value(0).text, QStringLiteral("GC7QW9E löschen ?"));
        QCOMPARE(script.questions.value(0).defaultButton, QMessageBox::Cancel);
        const bool removed = answer == QMessageBox::Yes;
        QCOMPARE(w.list().Count(), removed ? 4 : 5);
        QCOMPARE(w.list().Entry(1).cacheCode(),
                 removed ? QStringLiteral("GC3MM41") : QStringLiteral("GC7QW9E"));
        QCOMPARE(w.list().IsModified(), removed);
    }

    // Selecting row 3 and then resorting selects the first row again and counts as a change.
    void reSortSelectsTheFirstRow()
    {
        Window w;
        import(w);
        QTableView *view = w.window->ListView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(3, 2)).center());
        QCOMPARE(text(*w, "cacheCodeEdit"), QStringLiteral("GC5XK2P"));
        action(*w, "resortButton")->trigger();
        QCOMPARE(text(*w, "cacheCodeEdit"), QStringLiteral("GC1A2B3"));
        QVERIFY(w.list().IsModified());
        QVERIFY(action(*w, "saveAction")->isEnabled());
    }

    // The export dialog proposes "GCUpload_" plus the date and asks no question. The file is
    // UTF-16LE after a two-byte byte order mark; mid(2) skips those two bytes before decoding.
    // Each exported log line starts with a code and a date followed by T, and four such lines are
    // expected. The export saves nothing to the list, which stays unmodified.
    void exportWritesTheMarkedEntries()
    {
        Window w;
        import(w);
        const QString path = inFolder("GCUpload.txt");
        {
            UserDialogs::Script script;
            script.ChooseFile(path);
            w.window->exportUploadFile();
            QCOMPARE(script.fileDialogs.value(0).fileName, QStringLiteral("GCUpload_2016_09_25"));
            QVERIFY(script.questions.isEmpty());
        }
        QCOMPARE(w.window->LastUploadFile(), path);
        // Every entry but the "Didn't find it", which an import leaves unmarked.
        const QString upload = QStringDecoder(QStringConverter::Utf16LE).decode(ContentOf(path).mid(2));
        QCOMPARE(upload.count(QRegularExpression("^GC\\w+,\\d{4}-\\d\\d-\\d\\dT",
                                                 QRegularExpression::MultilineOption)),
                 4);
        QCOMPARE(w.window->StatusBarPanels()->Message(), "4 Logs exportiert nach " + path);
        QVERIFY(ContentOf(path).startsWith("\xFF\xFE"));
        QVERIFY(!w.list().IsModified());
        // A second export onto a file that now exists asks to overwrite it. Cancel leaves that
        // file's content as it was.
        UserDialogs::Script again;
        again.ChooseFile(path);
        again.Answer(QMessageBox::Cancel);
        WriteTestFile(path, "alt");
        w.window->exportUploadFile();
        QCOMPARE(again.questions.value(0).text, OverwriteText);
        QCOMPARE(ContentOf(path), QByteArray("alt"));
    }

    // "Export für Opencaching ..." in "Datei": the marked entries of the types Opencaching
    // takes, the same bytes the command line writes for the same list.
    void exportForOpencachingThroughTheMenu()
    {
        Window w;
        import(w);
        clickBox(w.window->ListView(), 1); // a "Didn't find it" too
        const QString path = inFolder("OCUpload.txt");
        // The first menu in the menu bar is taken to be the Datei menu.
        auto *datei = w.window->menuBar()->findChildren<QMenu *>().value(0);
        QVERIFY(datei);
        QVERIFY(datei->actions().contains(action(*w, "exportOpencachingAction")));
        {
            UserDialogs::Script script;
            script.ChooseFile(path);
            script.Answer(QMessageBox::Ok);
            action(*w, "exportOpencachingAction")->trigger();
            QCOMPARE(script.fileDialogs.value(0).title, QStringLiteral("Export für Opencaching"));
            QCOMPARE(script.fileDialogs.value(0).fileName, QStringLiteral("OCUpload_2016_09_25"));
            // The webcam photo is named, with why it stayed out.
            QCOMPARE(script.questions.size(), 1);
            QCOMPARE(script.questions[0].kind, Kind::Information);
            QCOMPARE(script.questions[0].text,
                     QStringLiteral("Nicht in der Upload-Datei für opencaching.de:\rGC2WEBC: Typ \"WebCam Photo "
                                    "taken\", den Opencaching nicht nimmt"));
        }
        // The expected bytes come from the same composing and encoding functions the command line
        // uses, so the menu export must match them byte for byte.
        const SiteUpload expected = ComposeSiteUpload(w.list(), w.window->Templates(), UploadSite::Opencaching);
        QCOMPARE(ContentOf(path), EncodeSiteUpload(UploadSite::Opencaching, expected.lines));
        QVERIFY(ContentOf(path).startsWith("\xFF\xFE"));
        QVERIFY(w.window->StatusBarPanels()->Message().endsWith(" exportiert nach " + path));
        QVERIFY(w.list().IsModified()); // the tick stays unsaved: the export saves nothing
    }

    // The inner scope destroys the window after close, so the settings are read only once the
    // window is gone. Close asks to save, and No quits without writing. Column 0's width of 90 is
    // stored, the notes column is stored as -1, bFound as "1", and no GCPW key is written. A new
    // window reads the width of 90 back.
    void quittingAsksAndKeepsTheSettings()
    {
        {
            Window w;
            import(w);
            clickBox(w.window->ListView(), 0);
            w.window->ListView()->horizontalHeader()->resizeSection(0, 90);
            UserDialogs::Script script;
            script.Answer(QMessageBox::No);
            QVERIFY(w.window->close());
            QCOMPARE(script.questions.value(0).text, SaveChangesText);
            QCOMPARE(script.questions.value(0).buttons,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        }
        QSettings stored(testSettings.iniFile, QSettings::IniFormat);
        QCOMPARE(stored.value("1.0/LW_GCNummer").toInt(), 90);
        QCOMPARE(stored.value("1.0/LW_GCNotes").toInt(), -1);
        QCOMPARE(stored.value("1.0/bFound").toString(), QStringLiteral("1"));
        QVERIFY(!stored.contains("1.0/GCPW"));
        Window again;
        QCOMPARE(again.window->ListView()->horizontalHeader()->sectionSize(0), 90);
    }

    void qtsOwnTextsAreGerman()
    {
        // The translations are installed on the application object, so they stay in place for the
        // tests that run after this one. The menu text is compared without its & and without the
        // shortcut after the tab.
        InstallGermanTranslations(*qApp);
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        QLineEdit field;
        QScopedPointer<QMenu> menu(field.createStandardContextMenu());
        QCOMPARE(menu->actions().value(0)->text().remove(u'&').section(u'\t', 0, 0),
                 QStringLiteral("Rückgängig"));
    }

    // With the focus in the notes and nothing selected, copy is off and select all is on. After
    // select all, copy and cut turn on. After copy the clipboard holds text, so paste turns on.
    void editCommandsFollowTheFocusedField()
    {
        Window w;
        import(w);
        auto *notes = child<QPlainTextEdit>(*w, "notesEditor");
        notes->setFocus();
        QTRY_VERIFY(notes->hasFocus());
        QVERIFY(!action(*w, "copyAction")->isEnabled());
        QVERIFY(action(*w, "selectAllAction")->isEnabled());
        action(*w, "selectAllAction")->trigger();
        QVERIFY(action(*w, "copyAction")->isEnabled());
        QVERIFY(action(*w, "cutAction")->isEnabled());
        action(*w, "copyAction")->trigger();
        QVERIFY(action(*w, "pasteAction")->isEnabled());
    }

    // The submenu loads the chosen file into the open list without a question; changes
    // made before are still unsaved after it.
    // The type box turns yellow with the focus like the fields; Tab goes the Part's way; a
    // type chosen moves the focus on; the buttons have the panel's font; a growing end
    // number moves nothing.
    void editorPanelLooksAndTabOrder()
    {
        Window w;
        import(w);
        // Focus and key events reach the window's widgets only once it is the active window.
        QApplication::setActiveWindow(w.window.get());
        auto *box = child<QComboBox>(*w, "logTypeBox");
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        // The box is sampled at its horizontal middle, four pixels above its bottom edge. High red
        // and green with low blue there means yellow.
        const QImage focused = box->grab().toImage();
        const QColor inside = focused.pixelColor(focused.width() / 2, focused.height() - 4);
        QVERIFY2(inside.red() > 200 && inside.green() > 200 && inside.blue() < 120,
                 qPrintable(inside.name()));

        // The four view buttons are one choice: Tab stops at the one that is down.
        QStringList order;
        // Eight Tab presses starting from the type box record the focus order.
        for (int i = 0; i < 8; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order,
                 (QStringList{"textBlocksButton", "templatesButton", "writeHeaderButton", "writeFooterButton",
                              "editorsButton", "addButton", "removeButton", "headerEditor"}));

        box->setFocus(Qt::TabFocusReason);
        // Alt+Down opens the list of types, and Down then Return picks the next type. Once the
        // popup closes, the focus has moved on to the first button.
        QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClick(box->view(), Qt::Key_Down);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
        QTRY_VERIFY(w.window->focusWidget() && w.window->focusWidget()->objectName() == "textBlocksButton");

        // The buttons' pixel size must equal that of the panel's line edit.
        const QFont panelFont = child<QLineEdit>(*w, "cacheCodeEdit")->font();
        for (const char *name : {"addButton", "removeButton", "updateCloseButton"})
            QCOMPARE(child<QPushButton>(*w, name)->font().pixelSize(), panelFont.pixelSize());
        // The update button's left edge is taken before the number grows. A running number of
        // 99999 makes the end number six characters long. After events are processed the button
        // has not moved, and the end label's text still fits in the gap to its left.
        auto *update = child<QPushButton>(*w, "updateCloseButton");
        const int updateLeft = update->x();
        auto *number = child<QLineEdit>(*w, "runningNumberEdit");
        QApplication::setActiveWindow(w.window.get());
        number->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(number->hasFocus());
        number->selectAll();
        QTest::keyClicks(number, "99999");
        QTest::keyClick(number, Qt::Key_Tab);
        QCOMPARE(text(*w, "endNumberLabel").size(), 6);
        QCoreApplication::processEvents();
        QCOMPARE(update->x(), updateLeft);
        auto *end = child<QLabel>(*w, "endNumberLabel");
        QVERIFY(end->fontMetrics().horizontalAdvance(end->text()) < update->x() - end->x());
    }

    // Opening a working file onto an open list asks first: its entries join the open ones
    // (kept unsaved), or the open list is closed first (with its own question), or nothing.
    void openingOntoAnOpenListAsks_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("modified");
        // Yes adds the file's one entry to the open five, giving 6, and the list stays unsaved. No
        // first closes the open list; its own save question is also answered No, which leaves 1
        // entry from a saved file. Cancel and Escape keep the five entries and the earlier tick
        // unsaved.
        QTest::newRow("Ja adds its entries") << false << int(QMessageBox::Yes) << 6 << true << true;
        QTest::newRow("Nein closes the open list first")
            << false << int(QMessageBox::No) << 1 << true << false;
        QTest::newRow("Abbrechen opens nothing") << false << int(QMessageBox::Cancel) << 5 << false << true;
        QTest::newRow("Escape opens nothing") << true << 0 << 5 << false << true;
    }
    void openingOntoAnOpenListAsks()
    {
        QFETCH(bool, escape);
        QFETCH(int, answer);
        QFETCH(int, count);
        QFETCH(bool, opened);
        QFETCH(bool, modified);
        const QString other = workingFileWithOneFind("GCTemp_b.txt", "GCB");
        Window w;
        import(w);
        clickBox(w.window->ListView(), 0);
        const QString before = w.list().CurrentFile();
        UserDialogs::Script script;
        if (escape)
            script.PressEscape();
        else
            script.Answer(QMessageBox::StandardButton(answer));
        // Only the No row needs the second answer. The Escape row's answer of 0 never equals No.
        if (answer == QMessageBox::No)
            script.Answer(QMessageBox::No); // the close's own question: do not save
        w.window->openRecentFile(other);
        // Every queued answer must be used up, so each expected question was really asked.
        QVERIFY2(script.answers.isEmpty(), "a question was not asked");
        QCOMPARE(script.questions[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(w.list().Count(), count);
        QCOMPARE(w.list().CurrentFile(), opened ? other : before);
        QCOMPARE(w.list().IsModified(), modified);
        QCOMPARE(action(*w, "saveAction")->isEnabled(), modified);
    }

    // Save after importing a device file, by Ctrl+S as a user does, always asks for a name:
    // whatever the device file is called, it is never written.
    void saveAfterImportNeverWritesTheDeviceFile_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::newRow("geocache_visits.txt") << "geocache_visits.txt";
        QTest::newRow("dated copy") << "visits_2016.txt";
        QTest::newRow("FAT device in capitals") << "GEOCACHE_VISITS.TXT";
    }
    // Ctrl+S is sent as a key press, so the shortcut runs the save. After an import it always
    // opens "Speichern unter" with the dated name, whatever the device file is called, including
    // capitals. The device file keeps its bytes, and only the working file enters the recent
    // files.
    void saveAfterImportNeverWritesTheDeviceFile()
    {
        QFETCH(QString, deviceName);
        const QByteArray device = ContentOf(Visits);
        const QString path = WriteTestFile(inFolder(deviceName), device);
        Window w;
        import(w, path);
        clickBox(w.window->ListView(), 0);
        const QString working = inFolder("GCTemp_2016_09_25.txt");
        {
            UserDialogs::Script script;
            script.ChooseFile(working);
            QTest::keyClick(w.window.get(), Qt::Key_S, Qt::ControlModifier);
            QCOMPARE(script.fileDialogs.size(), 1);
            QCOMPARE(script.fileDialogs[0].title, QStringLiteral("Speichern unter"));
            QCOMPARE(script.fileDialogs[0].fileName, QStringLiteral("GCTemp_2016_09_25"));
        }
        QCOMPARE(ContentOf(path), device);
        QVERIFY(ContentOf(working).contains("\x02GC1A2B3,2016-09-25,10:15,Found it,"));
        QCOMPARE(w.list().CurrentFile(), working);
        QCOMPARE(RecentFiles(testSettings), QStringList{working});

        // Once saved, Ctrl+S writes to the working file without asking.
        clickBox(w.window->ListView(), 0);
        UserDialogs::Script none;
        QTest::keyClick(w.window.get(), Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!w.list().IsModified());
        QCOMPARE(ContentOf(path), device);
    }

    // Answering "Ja" to everything still leaves the device file as it was.
    void saveAsOrExportOntoTheDeviceFileIsRefused_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("save as") << "save as";
        QTest::newRow("export") << "export";
    }
    // The device file itself is chosen as the target, and Yes is queued for any overwrite
    // question. Only one question comes: the refusal error. The device file keeps its bytes, it
    // stays the current file, and the list stays modified.
    void saveAsOrExportOntoTheDeviceFileIsRefused()
    {
        QFETCH(QString, command);
        const QByteArray device = ContentOf(Visits);
        const QString path = WriteTestFile(inFolder("visits_2016.txt"), device);
        Window w;
        import(w, path);
        clickBox(w.window->ListView(), 0);
        UserDialogs::Script script;
        script.ChooseFile(path);
        script.Answer(QMessageBox::Yes);
        if (command == "save as")
            QVERIFY(!w.window->saveAs());
        else
            w.window->exportUploadFile();
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].kind, Kind::Error);
        QCOMPARE(script.questions[0].text, deviceFileRefusedText(path));
        QCOMPARE(ContentOf(path), device);
        QCOMPARE(w.list().CurrentFile(), path);
        QVERIFY(w.list().IsModified());
    }

    // "Nein" drops the changes: the imported list is new and asks nothing at the next quit.
    void noAtTheImportQuestionLeavesAnUnchangedList()
    {
        // No drops the tick made before the import. The new list of one visit is then unmodified,
        // so close needs no answer and returns true.
        Window w;
        import(w);
        clickBox(w.window->ListView(), 0);
        const QString other = WriteTestFile(inFolder("other.txt"), "GC9,2016-10-01T10:00Z,Found it,\"\"\r\n");
        {
            UserDialogs::Script script;
            script.Answer(QMessageBox::No);
            script.ChooseFile(other);
            w.window->importVisitsFile();
        }
        QCOMPARE(w.list().Count(), 1);
        QVERIFY(!w.list().IsModified());
        UserDialogs::Script none;
        QVERIFY(w.window->close());
    }

    // Choosing the open file again loads nothing and asks nothing.
    void choosingTheOpenFileAgainChangesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("open") << "open";
        QTest::newRow("recent files submenu") << "submenu";
        QTest::newRow("recent files drop-down") << "drop-down";
    }
    // Each of the three routes to the file that is already open leaves its one entry untouched.
    // None of them asks anything, each keeps save off, and the status message says the file is
    // already open.
    void choosingTheOpenFileAgainChangesNothing()
    {
        QFETCH(QString, command);
        const QString path = workingFileWithOneFind("GCTemp_a.txt", "GCA");
        Window w;
        w.window->openRecentFile(path);
        QCOMPARE(w.list().Count(), 1);
        UserDialogs::Script script;
        if (command == "open") {
            script.ChooseFile(path);
            w.window->openWorkingFile();
        } else if (command == "submenu") {
            w.window->openRecentFile(path);
        } else {
            w.window->openRecentFromDropDown(path);
        }
        QVERIFY(script.questions.isEmpty());
        QCOMPARE(w.list().Count(), 1);
        QVERIFY(!w.list().IsModified());
        QVERIFY(!action(*w, "saveAction")->isEnabled());
        QCOMPARE(w.window->StatusBarPanels()->Message(), QStringLiteral("Die Datei ist schon geöffnet."));
    }

    // Qt never opens a submenu again that was opened while empty: an empty one is disabled.
    void recentFilesSubmenuOpensOnceItHasEntries()
    {
        // With no recent files the submenu has no actions, and its menu action is disabled.
        Window w;
        QMenu *submenu = child<QMenu>(*w, "recentFilesMenu");
        QMenu *file = child<QMenu>(*w, "fileMenu");
        QVERIFY(submenu->actions().isEmpty());
        QVERIFY(!submenu->menuAction()->isEnabled());

        import(w);
        const QString path = inFolder("GCTemp_2016_09_25.txt");
        {
            UserDialogs::Script script;
            script.ChooseFile(path);
            QVERIFY(w.window->save());
        }
        // The first save adds one recent file, which enables the submenu.
        QVERIFY(submenu->menuAction()->isEnabled());
        // The Datei menu is opened through the menu bar, and the Right key then opens the submenu
        // the way a user does. The two Escapes close both menus so that no popup stays open.
        w.window->menuBar()->setActiveAction(file->menuAction());
        QTRY_VERIFY(file->isVisible());
        file->setActiveAction(submenu->menuAction());
        QTest::keyClick(file, Qt::Key_Right);
        QTRY_VERIFY(submenu->isVisible());
        QCOMPARE(submenu->actions().size(), 1);
        QCOMPARE(submenu->actions()[0]->text(), "&0 " + path);
        QTest::keyClick(submenu, Qt::Key_Escape);
        QTest::keyClick(file, Qt::Key_Escape);
    }

    void dialogsStartInTheActiveBaseFolder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("import") << "import";
        QTest::newRow("open") << "open";
        QTest::newRow("save as") << "save as";
    }
    void dialogsStartInTheActiveBaseFolder()
    {
        QFETCH(QString, command);
        {
            // Two base folders are stored, and the index 2 picks the second. Import, open and save
            // as each start their dialog in that folder. Save as needs a list, so that row imports
            // first, and choosing an empty path cancels each dialog.
            QSettings stored(testSettings.iniFile, QSettings::IniFormat);
            stored.setValue("1.0/TmpGCPfad", "/media/gps");
            stored.setValue("1.0/TmpGCPfad2", "/home/anna/Feldnotizen");
            stored.setValue("1.0/xTmpGCPfad", 2);
        }
        Window w;
        if (command == "save as")
            import(w);
        UserDialogs::Script script;
        script.ChooseFile(QString());
        if (command == "import")
            w.window->importVisitsFile();
        else if (command == "open")
            w.window->openWorkingFile();
        else
            w.window->saveAs();
        QCOMPARE(script.fileDialogs.value(0).folder, QStringLiteral("/home/anna/Feldnotizen"));
    }

    // Stored widths apply to the other columns; the notes column fills the rest, so the list
    // never scrolls sideways, whatever an earlier version stored for it.
    void notesColumnFillsTheRest_data()
    {
        QTest::addColumn<QVariant>("storedNotesWidth");
        QTest::newRow("first run") << QVariant();
        QTest::newRow("stored as filling the rest") << QVariant(-1);
        QTest::newRow("stored as the width without a scroll bar") << QVariant(760);
        QTest::newRow("stored wider than the window") << QVariant(2000);
    }
    // The first row stores nothing; the others store -1, a width that fits, or one wider than the
    // window. 200 visits force a vertical scroll bar, and the notes column must still end exactly
    // at the viewport's right edge. The visit line for i = 5 reads "GC105,2016-09-25T10:05Z,…".
    // Closing then stores -1 whatever was stored before.
    void notesColumnFillsTheRest()
    {
        QFETCH(QVariant, storedNotesWidth);
        if (storedNotesWidth.isValid()) {
            QSettings stored(testSettings.iniFile, QSettings::IniFormat);
            stored.setValue("1.0/LW_GCNotes", storedNotesWidth);
        }
        QByteArray many;
        for (int i = 0; i < 200; ++i)
            many += QStringLiteral("GC%1,2016-09-25T10:%2Z,Found it,\"Notiz\"\r\n")
                        .arg(i + 100)
                        .arg(i % 60, 2, 10, QLatin1Char('0'))
                        .toLatin1();
        const QString path = WriteTestFile(inFolder("visits.txt"), many);
        Window w;
        import(w, path);
        QTableView *view = w.window->ListView();
        QTRY_VERIFY(view->verticalScrollBar()->isVisible());
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        QHeaderView *header = view->horizontalHeader();
        QCOMPARE(header->sectionViewportPosition(FieldNotesList::ColNotes) +
                     header->sectionSize(FieldNotesList::ColNotes),
                 view->viewport()->width());
        UserDialogs::Script none;
        QVERIFY(w.window->close());
        QCOMPARE(QSettings(testSettings.iniFile, QSettings::IniFormat).value("1.0/LW_GCNotes").toInt(), -1);
    }

    // Hints of what the mouse is over leave the clock, the check's result and the file shown.
    void hintsLeaveTheStatusPanelsShown()
    {
        // showStatusText puts the action's tip into the panels' Hint, not into the status bar's
        // own message. That message stays empty, and panel 2 keeps the file's path.
        Window w;
        import(w);
        QWidget *button = child<QWidget>(*w, "importToolButton");
        QTest::mouseMove(button);
        action(*w, "importAction")->showStatusText(button);
        QCOMPARE(w.window->StatusBarPanels()->Hint(), QStringLiteral("Importiere geocache_visits.txt"));
        QVERIFY(w.window->StatusBarPanels()->isVisible());
        QCOMPARE(w.window->statusBar()->currentMessage(), QString());
        QCOMPARE(w.window->StatusBarPanels()->Text(2), Visits);
    }

    // A message takes the room the file name leaves; its path yields first, then its end, so
    // that what was done stays readable; what is cut is whole in the tooltip. Which logs were
    // left out, and why, comes whole in a message.
    void longMessagesStayReadable_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("the window as it first opens") << 0;
        QTest::newRow("a wide window") << 1590;
    }
    // The imported list has four marked entries. The Opencaching export leaves out the webcam
    // photo and writes the other 3. Clearing the hint lets the message be drawn. At the middle of
    // the drawn note, CutTextAt gives the whole message when the note was cut and nothing when it
    // was drawn whole. In a window 1590 wide it is drawn whole.
    void longMessagesStayReadable()
    {
        QFETCH(int, width);
        Window w;
        if (width > 0)
            w.window->resize(width, w.window->height());
        import(w); // its webcam photo goes to no Opencaching
        {
            UserDialogs::Script script;
            script.ChooseFile(QDir(m_folder->path()).filePath("OCUpload_2016_09_25.txt"));
            script.Answer(QMessageBox::Ok);
            w.window->exportOpencachingFile();
            QVERIFY(script.questions.value(0).text.contains("GC2WEBC"));
        }
        StatusPanels *panels = w.window->StatusBarPanels();
        panels->SetHint(QString()); // the mouse over no button
        panels->repaint();
        const QString message = panels->Message();
        const QString done = QStringLiteral("1 Eintrag ausgelassen. 3 Logs exportiert nach ");
        QVERIFY2(message.startsWith(done), qPrintable(message));
        const QString drawn = panels->DrawnNote();
        // Only the path yields, and only as much as it must.
        QVERIFY2(drawn.startsWith(done), qPrintable(drawn));
        const int x = panels->DrawnNoteArea().center().x();
        QCOMPARE(panels->CutTextAt(x), drawn == message ? QString() : message);
        if (width >= 1590)
            QCOMPARE(drawn, message);
    }

    // The clock and the version check's result are never cut: their panels grow with them.
    // The clock speaks German as everything else.
    void panelsAreAsWideAsTheirText()
    {
        // With a 1400-pixel bar, a bold version panel and a long version text, sampling every
        // fifth pixel across the bar must find no cut text anywhere.
        StatusPanels panels;
        panels.resize(1400, panels.sizeHint().height());
        panels.SetBold(1, true);
        panels.ShowClock(QDateTime(QDate(2026, 12, 13), QTime(17, 39, 30)));
        panels.SetText(1, QStringLiteral("Diese Version 10.200.3000.40000 ist neuer ! (Testserver der Woche)"));
        panels.SetText(2, QStringLiteral("/home/kirrow/GCTemp_2016_09_25.txt"));
        QImage image(panels.size(), QImage::Format_ARGB32);
        panels.render(&image);
        QCOMPARE(panels.Text(0), QStringLiteral("  13.12.26 17:39:30"));
        for (int x = 0; x < panels.width(); x += 5)
            QVERIFY2(panels.CutTextAt(x).isEmpty(), qPrintable(QString::number(x)));
    }

    // A bold panel before it does not turn the hint bold: measured in the plain font, it
    // would lose its beginning to the panel's edge.
    void hintIsDrawnInThePlainFont()
    {
        // Each call draws the same panels on white, once with panel 1 bold and once plain. Only
        // the strip from 600 to 900 is compared, where the hint is drawn; equal images mean the
        // bold panel left the hint's drawing unchanged.
        auto draw = [](bool boldPanel) {
            StatusPanels panels;
            panels.resize(900, panels.sizeHint().height());
            panels.SetText(0, QStringLiteral("12.12.26 18:46:33"));
            panels.SetText(2, QStringLiteral("/home/kirrow/GCTemp_2016_09_25.txt"));
            panels.SetBold(1, boldPanel);
            panels.SetText(1, QStringLiteral("Version 1.0.0.0"));
            panels.SetHint(QStringLiteral("Vorhandene Datei öffnen"));
            QImage image(panels.size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            panels.render(&image);
            // The hint, at the right of the last panel.
            return image.copy(QRect(600, 0, 300, panels.height()));
        };
        QCOMPARE(draw(true), draw(false));
    }

    // Every toolbar command has a picture of its own that looks different when disabled.
    void toolbarPicturesComeFromAnIconTheme()
    {
        Window w;
        // The icon's name must equal the theme name. The 16-pixel normal picture must exist,
        // differ from the disabled one and differ from every earlier command's picture.
        const QList<QPair<const char *, const char *>> pictures = {
            {"importAction", "document-import"}, {"exportAction", "document-export"},
            {"openAction", "document-open"},           {"saveAction", "document-save"},
            {"saveAsAction", "document-save-as"},      {"closeAction", "document-close"},
            {"resortButton", "view-refresh"},    {"signInAction", "network-connect"},
            {"signOutAction", "network-disconnect"},      {"exitAction", "application-exit"}};
        QList<QImage> seen;
        for (const auto &[name, themeName] : pictures) {
            const QIcon icon = action(*w, name)->icon();
            QCOMPARE(icon.name(), QLatin1String(themeName));
            const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
            QVERIFY2(!normal.isNull(), name);
            QVERIFY2(normal != icon.pixmap(16, QIcon::Disabled).toImage(), name);
            QVERIFY2(!seen.contains(normal), name);
            seen << normal;
        }
    }

    // The messages of the file commands that the tests above do not provoke, word for word.
    void messagesAreGerman_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("one line skipped") << "skipped" << int(Kind::Information)
                                          << "1 Zeile der Datei ist keine Feldnotiz und wurde übersprungen.";
        QTest::newRow("no field notes")
            << "no field notes" << int(Kind::Error) << "Datei \"%1\" enthält keine Feldnotizen.";
        QTest::newRow("missing file") << "missing" << int(Kind::Error)
                                      << "Datei \"%1\" kann nicht gelesen werden. Die Datei existiert nicht.";
        QTest::newRow("device file opened as working file")
            << "open device file" << int(Kind::Error) << "Falsches Format !";
    }
    // The "missing" row never writes the file, and "open device file" opens the visits file as a
    // working file. A %1 in the expected text is replaced by the chosen path, and each message
    // offers only OK.
    void messagesAreGerman()
    {
        QFETCH(QString, situation);
        QFETCH(int, kind);
        QFETCH(QString, text);
        Window w;
        const QString path = inFolder("visits.txt");
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        if (situation == "open device file") {
            script.ChooseFile(Visits);
            w.window->openWorkingFile();
        } else {
            if (situation == "skipped")
                WriteTestFile(path, "GC1,2016-09-25T10:15Z,Found it,\"\"\r\nkaputt\r\n");
            else if (situation == "no field notes")
                WriteTestFile(path, "Einkaufsliste\r\nMilch\r\n");
            script.ChooseFile(path);
            w.window->importVisitsFile();
        }
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(int(script.questions[0].kind), kind);
        QCOMPARE(script.questions[0].text, text.contains("%1") ? text.arg(path) : text);
        QCOMPARE(script.questions[0].buttons, QMessageBox::Ok);
    }

private:
    // The path of a name inside this test's temporary folder.
    QString inFolder(const QString &name) const { return m_folder->filePath(name); }

    // A working file of one marked find with this code, running number 2.
    QString workingFileWithOneFind(const QString &name, const QByteArray &code) const
    {
        return WriteTestFile(inFolder(name), "\x02"
                                             "2\x03\r\n\x02" +
                                                 code +
                                                 ",2016-09-26,10:15,Found it,\x02\x03\x02\x03\x02\x03"
                                                 "1\r\n");
    }

    // init replaces the folder before each test. The old QTemporaryDir is destroyed and, by
    // default, removes its folder.
    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
