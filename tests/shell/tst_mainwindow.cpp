#include "records/fieldnoteslist.h"
#include "records/filemessages.h"
#include "shell/mainwindow.h"
#include "shell/recentfiles.h"
#include "shell/settingsstore.h"
#include "shell/startup.h"
#include "shell/statuspanels.h"
#include "shell/userdialogs.h"
#include "testfiles.h"
#include "timezones/localtime.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using UserDialogs::Kind;

namespace {

const QString Visits = QStringLiteral(WENDRIX_SOURCE_DIR "/tests/app/fixtures/geocache_visits.txt");

QAction *action(QWidget &window, const char *name)
{
    auto *found = window.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

template <typename T> T *child(QWidget &window, const char *name)
{
    auto *found = window.findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no widget %s", name);
    return found;
}

QString text(QWidget &window, const char *name)
{
    if (auto *label = window.findChild<QLabel *>(QLatin1String(name)))
        return label->text();
    return child<QLineEdit>(window, name)->text();
}

// The window as the program creates it, over the settings of this test's own folder.
struct Window
{
    Window()
    {
        settings.Load();
        window = std::make_unique<TfrmWDXMain>(settings);
        window->LoadTemplates();
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qFatal("the window did not show");
    }

    FieldNotesList &list() { return *window->List(); }
    TfrmWDXMain &operator*() { return *window; }

    SettingsStore settings{QCoreApplication::applicationDirPath()};
    std::unique_ptr<TfrmWDXMain> window;
};

void import(Window &w, const QString &path = Visits)
{
    UserDialogs::Script script;
    script.ChooseFile(path);
    w.window->actImportGCvisitsExecute();
}

// Ticks or clears the box of a row the way a user does: a click on it.
void clickBox(QTableView *view, int row)
{
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(cell.left() + 10, cell.center().y()));
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { LocalTime::setUserZone(QTimeZone("Europe/Berlin")); }

    void init()
    {
        // Every test starts as a first run.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orbel", "Wendrix").clear();
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void startsWithTheListCommandsDisabled()
    {
        Window w;
        QCOMPARE(w.window->windowTitle(), QStringLiteral("Wendrix"));
        for (const char *name : {"FileSaveAs1", "actClose", "actExportUploadGC", "actSave",
                                 "tbtnAktualisieren", "actLogin", "actLogout", "actZahlenGen"})
            QVERIFY2(!action(*w, name)->isEnabled(), name);
        for (const char *name :
             {"actImportGCvisits", "FileOpen1", "actEinstellungen", "actUpdate", "actInfo"})
            QVERIFY2(action(*w, name)->isEnabled(), name);
        QVERIFY(!child<QToolButton>(*w, "sbtnUpFN")->isEnabled());
        QCOMPARE(text(*w, "lblAnzLogCaches"), QStringLiteral(" 0 "));
        QCOMPARE(text(*w, "lblSignedIn"), QStringLiteral("Du bist nicht eingeloggt!"));
        QCOMPARE(text(*w, "edtLfdNummer"), QStringLiteral("0"));
        QCOMPARE(text(*w, "lblEndLfdNummer"), QStringLiteral("0"));
        QCOMPARE(text(*w, "lblLocalTime"), QStringLiteral("Ortszeit"));
        QVERIFY(!child<QLineEdit>(*w, "edtGCNummer")->isEnabled());
        QVERIFY(w.window->StatusBarPanels()->Text(0).startsWith(QStringLiteral("  ")));
        QVERIFY(!w.list().IsModified());
    }

    void clockTicksEverySecond()
    {
        Window w;
        const QString first = w.window->StatusBarPanels()->Text(0);
        QTRY_VERIFY_WITH_TIMEOUT(w.window->StatusBarPanels()->Text(0) != first, 2500);
        const QString ticked = w.window->StatusBarPanels()->Text(0);
        QTRY_VERIFY_WITH_TIMEOUT(w.window->StatusBarPanels()->Text(0) != ticked, 1500);
        QVERIFY2(QRegularExpression("^  \\S+ \\d\\d:\\d\\d:\\d\\d$").match(ticked).hasMatch(), qPrintable(ticked));
    }

    void importShowsTheVisits()
    {
        Window w;
        import(w);
        QCOMPARE(w.list().Count(), 5);
        QCOMPARE(w.window->ListView()->model()->rowCount(), 5);
        QCOMPARE(text(*w, "edtGCNummer"), QStringLiteral("GC1A2B3"));
        QCOMPARE(text(*w, "edtZeit"), QStringLiteral("12:15"));
        QCOMPARE(child<QComboBox>(*w, "cboxTyp")->currentText(), QStringLiteral("Found it"));
        QCOMPARE(child<QPlainTextEdit>(*w, "rtfNotes")->toPlainText(),
                 QStringLiteral("Dziękuję! Było miło – ł ę ś"));
        QCOMPARE(text(*w, "lblAnzLogCaches"), QStringLiteral(" 3 "));
        QCOMPARE(text(*w, "lblEndLfdNummer"), QStringLiteral("2"));
        QCOMPARE(w.window->StatusBarPanels()->Text(2), Visits);
        for (const char *name :
             {"actSave", "FileSaveAs1", "actClose", "actExportUploadGC", "tbtnAktualisieren"})
            QVERIFY2(action(*w, name)->isEnabled(), name);
        QVERIFY(!w.list().IsModified());
        QVERIFY(w.list().IsOpen());
    }

    void importAsksInTheFileDialogsFolder()
    {
        Window w;
        UserDialogs::Script script;
        script.ChooseFile(QString());
        w.window->actImportGCvisitsExecute();
        QCOMPARE(script.fileDialogs.size(), 1);
        QCOMPARE(script.fileDialogs[0].fileName, QStringLiteral("geocache_visits.txt"));
        QCOMPARE(script.fileDialogs[0].filter,
                 QStringLiteral("geocache_visits (*.txt)|*.txt|Alle Dateien (*.*)|*.*"));
        QCOMPARE(w.list().Count(), 0);
    }

    void badImportKeepsTheList()
    {
        Window w;
        import(w);
        const QString broken = WriteTestFile(inFolder("GCTemp.txt"), "\x02"
                                                                     "1\x03\r\nkaputt\r\n");
        UserDialogs::Script script;
        script.ChooseFile(broken);
        script.Answer(QMessageBox::Ok);
        w.window->actImportGCvisitsExecute();
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].kind, Kind::Error);
        QCOMPARE(script.questions[0].text, QStringLiteral("Falsches Format !"));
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
        w.window->actImportGCvisitsExecute();
        QCOMPARE(script.questions.value(0).text, SaveChangesQuestion());
        QCOMPARE(script.questions.value(0).buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(script.questions.value(0).defaultButton, QMessageBox::Yes);
        QCOMPARE(w.list().Count(), imported ? 1 : 5);
        QCOMPARE(script.files.size(), imported ? 0 : 1);
    }

    void tickingFollowsTheCountingRule()
    {
        Window w;
        import(w);
        QTableView *view = w.window->ListView();
        // Row 3 is "Found it" GC5XK2P, marked and ticked.
        QCOMPARE(w.list().Entry(3).GetGCNummer(), QStringLiteral("GC5XK2P"));
        clickBox(view, 3);
        QVERIFY(!w.list().Entry(3).GetAngewaehlt());
        QCOMPARE(text(*w, "lblEndLfdNummer"), QStringLiteral("1"));
        QVERIFY(view->selectionModel()->isRowSelected(3, QModelIndex()));
        QVERIFY(w.list().IsModified());
        QVERIFY(action(*w, "actSave")->isEnabled());
        clickBox(view, 3);
        QVERIFY(w.list().Entry(3).GetAngewaehlt());
        QCOMPARE(text(*w, "lblEndLfdNummer"), QStringLiteral("2"));
    }

    void firstSaveAsksForANameThenSavesWithout()
    {
        Window w;
        import(w);
        const QString path = inFolder("GCTemp_2016_09_25.txt");
        {
            UserDialogs::Script script;
            script.ChooseFile(path);
            QVERIFY(w.window->actSaveExecute());
            QCOMPARE(script.fileDialogs.value(0).fileName, QStringLiteral("GCTemp_2016_09_25"));
            QCOMPARE(script.fileDialogs.value(0).filter,
                     QStringLiteral("GCTemp_X (*.txt)|*.txt|Alle Dateien (*.*)|*.*"));
        }
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(w.list().CurrentFile(), path);
        QVERIFY(!action(*w, "actSave")->isEnabled());
        QCOMPARE(RecentFiles().value(0), path);

        clickBox(w.window->ListView(), 0);
        UserDialogs::Script none; // a second save asks nothing
        QVERIFY(w.window->actSaveExecute());
        QVERIFY(!w.list().IsModified());
        QVERIFY(ContentOf(path).contains("GC1A2B3,2016-09-25,10:15,Found it,\x02\x03\x02"));
    }

    void saveAsOntoAnExistingFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes replaces") << int(QMessageBox::Yes);
        QTest::newRow("cancel keeps everything") << int(QMessageBox::Cancel);
    }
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
        const bool written = w.window->FileSaveAs1Execute();
        QCOMPARE(script.questions.value(0).text, OverwriteQuestion());
        QCOMPARE(script.questions.value(0).kind, Kind::Warning);
        QCOMPARE(script.questions.value(0).defaultButton, QMessageBox::Cancel);
        QCOMPARE(written, answer == QMessageBox::Yes);
        QCOMPARE(ContentOf(existing) == "alter Inhalt", answer == QMessageBox::Cancel);
        QCOMPARE(w.list().CurrentFile(), answer == QMessageBox::Yes ? existing : Visits);
        QCOMPARE(w.list().IsModified(), answer == QMessageBox::Cancel);
        QCOMPARE(action(*w, "actSave")->isEnabled(), answer == QMessageBox::Cancel);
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
            QVERIFY(w.window->actSaveExecute());
        }
        const QByteArray before = ContentOf(path);
        clickBox(w.window->ListView(), 0);
        UserDialogs::Script script;
        script.Answer(QMessageBox::StandardButton(answer));
        if (saved)
            script.Answer(QMessageBox::Ok);
        QCOMPARE(w.window->actCloseExecute(), closed);
        QCOMPARE(script.questions.value(0).text, SaveChangesQuestion());
        if (saved)
            QCOMPARE(script.questions.value(1).text, QStringLiteral("Datei wurde gespeichert !"));
        QCOMPARE(ContentOf(path) != before, saved);
        QCOMPARE(w.list().Count(), closed ? 0 : 5);
        if (closed) {
            QCOMPARE(text(*w, "lblAnzLogCaches"), QStringLiteral(" 0 "));
            QCOMPARE(w.window->StatusBarPanels()->Text(2), QString());
            QVERIFY(!child<QLineEdit>(*w, "edtGCNummer")->isEnabled());
            for (const char *name :
                 {"actSave", "FileSaveAs1", "actClose", "actExportUploadGC", "tbtnAktualisieren"})
                QVERIFY2(!action(*w, name)->isEnabled(), name);
        }
    }

    void closeStopsWhenTheSaveFails()
    {
        Window w;
        import(w);
        const QString path = inFolder("weg/GCTemp.txt");
        QDir(m_folder->path()).mkdir("weg");
        {
            UserDialogs::Script script;
            script.ChooseFile(path);
            QVERIFY(w.window->actSaveExecute());
        }
        QDir(inFolder("weg")).removeRecursively();
        clickBox(w.window->ListView(), 0);
        UserDialogs::Script script;
        script.Answer(QMessageBox::Yes);
        script.Answer(QMessageBox::Ok);
        QVERIFY(!w.window->actCloseExecute());
        QCOMPARE(script.questions.value(1).kind, Kind::Error);
        QVERIFY(script.questions.value(1).text.startsWith(
            QStringLiteral("Datei \"%1\" kann nicht erstellt werden.").arg(path)));
        QCOMPARE(w.list().Count(), 5);
        QVERIFY(w.list().IsModified());
    }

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
        w.window->FileOpen1Execute();
        QCOMPARE(w.list().Count(), 1);
        QCOMPARE(text(*w, "edtLfdNummer"), QStringLiteral("77"));
        QCOMPARE(text(*w, "edtGCNummer"), QStringLiteral("GC1"));
        QVERIFY(!action(*w, "actSave")->isEnabled());
        QVERIFY(action(*w, "actClose")->isEnabled());
        QCOMPARE(RecentFiles().value(0), path);
        QCOMPARE(child<QMenu>(*w, "mnuZuletztVerwendet")->actions().value(0)->text(), "&0 " + path);
    }

    void recentFilesKeepTheLastTen()
    {
        Window w;
        import(w);
        QStringList saved;
        for (int i = 0; i < 11; ++i) {
            saved.prepend(inFolder(QStringLiteral("GCTemp_%1.txt").arg(i)));
            UserDialogs::Script script;
            script.ChooseFile(saved.first());
            QVERIFY(w.window->FileSaveAs1Execute());
        }
        const QList<QAction *> items = child<QMenu>(*w, "mnuZuletztVerwendet")->actions();
        QCOMPARE(items.size(), 10);
        QCOMPARE(items.first()->text(), "&0 " + saved.first());
        QCOMPARE(items.last()->text(), "&9 " + saved[9]);
        QCOMPARE(child<QMenu>(*w, "popMRU")->actions().size(), 10);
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
        w.window->MRUClick(first);
        {
            UserDialogs::Script none; // the open file itself: nothing happens, nothing is asked
            w.window->popMRUCLICK(first);
        }
        UserDialogs::Script script;
        script.Answer(QMessageBox::StandardButton(answer));
        w.window->popMRUCLICK(second);
        QCOMPARE(script.questions.value(0).text,
                 QStringLiteral(
                     "Eine Datei ist schon geöffnet!\r\n Diese Datei schließen und die gewählte öffnen ?"));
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
    void removeAsksForTheCode()
    {
        QFETCH(int, answer);
        Window w;
        import(w);
        QTableView *view = w.window->ListView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(1, 2)).center());
        QCOMPARE(text(*w, "edtGCNummer"), QStringLiteral("GC7QW9E"));
        UserDialogs::Script script;
        script.Answer(QMessageBox::StandardButton(answer));
        QTest::mouseClick(child<QPushButton>(*w, "bbtnGCminus"), Qt::LeftButton);
        QCOMPARE(script.questions.value(0).text, QStringLiteral("GC7QW9E löschen ?"));
        QCOMPARE(script.questions.value(0).defaultButton, QMessageBox::Cancel);
        const bool removed = answer == QMessageBox::Yes;
        QCOMPARE(w.list().Count(), removed ? 4 : 5);
        QCOMPARE(w.list().Entry(1).GetGCNummer(),
                 removed ? QStringLiteral("GC3MM41") : QStringLiteral("GC7QW9E"));
        QCOMPARE(w.list().IsModified(), removed);
    }

    void reSortSelectsTheFirstRow()
    {
        Window w;
        import(w);
        QTableView *view = w.window->ListView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(view->model()->index(3, 2)).center());
        QCOMPARE(text(*w, "edtGCNummer"), QStringLiteral("GC5XK2P"));
        action(*w, "tbtnAktualisieren")->trigger();
        QCOMPARE(text(*w, "edtGCNummer"), QStringLiteral("GC1A2B3"));
        QVERIFY(w.list().IsModified());
        QVERIFY(action(*w, "actSave")->isEnabled());
    }

    void exportWritesTheMarkedEntries()
    {
        Window w;
        import(w);
        const QString path = inFolder("GCUpload.txt");
        {
            UserDialogs::Script script;
            script.ChooseFile(path);
            w.window->actExportUploadGCExecute();
            QCOMPARE(script.fileDialogs.value(0).fileName, QStringLiteral("GCUpload_2016_09_25"));
            QVERIFY(script.questions.isEmpty());
        }
        QCOMPARE(w.window->LastUploadFile(), path);
        QVERIFY(ContentOf(path).startsWith("\xFF\xFE"));
        QVERIFY(!w.list().IsModified());
        UserDialogs::Script again;
        again.ChooseFile(path);
        again.Answer(QMessageBox::Cancel);
        WriteTestFile(path, "alt");
        w.window->actExportUploadGCExecute();
        QCOMPARE(again.questions.value(0).text, OverwriteQuestion());
        QCOMPARE(ContentOf(path), QByteArray("alt"));
    }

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
            QCOMPARE(script.questions.value(0).text, SaveChangesQuestion());
            QCOMPARE(script.questions.value(0).buttons, QMessageBox::Yes | QMessageBox::No);
        }
        QSettings stored(QSettings::NativeFormat, QSettings::UserScope, "Orbel", "Wendrix");
        QCOMPARE(stored.value("1.0/LW_GCNummer").toInt(), 90);
        QCOMPARE(stored.value("1.0/bFound").toString(), QStringLiteral("1"));
        QVERIFY(!stored.contains("1.0/GCPW"));
        Window again;
        QCOMPARE(again.window->ListView()->horizontalHeader()->sectionSize(0), 90);
    }

    void qtsOwnTextsAreGerman()
    {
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

    void editCommandsFollowTheFocusedField()
    {
        Window w;
        import(w);
        auto *notes = child<QPlainTextEdit>(*w, "rtfNotes");
        notes->setFocus();
        QTRY_VERIFY(notes->hasFocus());
        QVERIFY(!action(*w, "EditCopy1")->isEnabled());
        QVERIFY(action(*w, "EditSelectAll1")->isEnabled());
        action(*w, "EditSelectAll1")->trigger();
        QVERIFY(action(*w, "EditCopy1")->isEnabled());
        QVERIFY(action(*w, "EditCut1")->isEnabled());
        action(*w, "EditCopy1")->trigger();
        QVERIFY(action(*w, "EditPaste1")->isEnabled());
    }

private:
    QString inFolder(const QString &name) const { return m_folder->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_folder;
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
