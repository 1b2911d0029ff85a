// The commands on files and on the list against the class alone: no window, no widget but
// the menus of the recent files. Every question goes through the dialog seam.

#include "records/fieldnoteslist.h"
#include "settings/settingslocation.h"
#include "settings/settingsstore.h"
#include "shell/filecommands.h"
#include "support/devicevisits.h"
#include "testfiles.h"
#include "timezones/localtime.h"
#include "ui/userdialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using UserDialogs::Kind;

namespace {

const QString Visits = QStringLiteral(WENDRIX_SOURCE_DIR "/tests/app/fixtures/geocache_visits.txt");
const QString SaveChangesText = QStringLiteral("Daten wurden geändert!\rMöchten Sie die Datei speichern ?");

// What a window gives the commands: a list, the settings, the recent files' menus.
struct Document
{
    explicit Document(const SettingsLocation &location)
        : settings(QStringLiteral("/nirgends/Dokumente"), location)
    {
        settings.Load();
        files.SetRecentFileMenus(&submenu, &dropDown);
    }

    void Import(const QString &path)
    {
        UserDialogs::Script script;
        script.ChooseFile(path);
        files.importVisitsFile();
    }

    FieldNotesList list;
    SettingsStore settings;
    // Empty templates: the exports write a line per marked entry all the same.
    FileCommands files{list, settings, nullptr, {{}, {}, [] { return TemplateTexts{}; }}};
    QMenu submenu;
    QMenu dropDown;
};

} // namespace

class TestFileCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        LocalTime::setUserZone(QTimeZone("Europe/Berlin"));
        // A device plugged into the machine running the tests must not change what they see.
        SetDeviceMountRootsSource([] { return QStringList(); });
    }

    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_location = {inFolder("settings/Wendrix.ini")};
        ForgetExports();
    }

    // Every command that may drop unsaved work, with every answer the user can give.
    // The list was imported and saved once as a working file, then changed; "Speichern
    // unter" rows were only imported, so saving needs a name.
    void unsavedChangesAreAskedAbout_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("written");

        const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
        for (const char *command : {"import", "close", "quit", "drop-down"}) {
            const bool close = qstrcmp(command, "close") == 0 || qstrcmp(command, "drop-down") == 0;
            auto row = [command](const char *what) -> QTestData & {
                return QTest::addRow("%s: %s", command, what) << QString::fromLatin1(command);
            };
            row("nothing changed, nothing asked") << QString("unchanged") << 0 << true << false;
            row("Ja saves and goes on") << QString("saved") << yes << true << true;
            row("Ja, the save fails: stops, keeps the work")
                << QString("save fails") << yes << false << false;
            // Closing the list goes on after a cancelled Save As; import and quit stop.
            row("Ja, Save As cancelled") << QString("save as") << yes << close << false;
            row("Nein goes on without saving") << QString("saved") << no << true << false;
            // Quitting too: Escape answers "Abbrechen", and only "Nein" gives the work up.
            row("Abbrechen stops") << QString("saved") << cancel << false << false;
        }
    }
    void unsavedChangesAreAskedAbout()
    {
        QFETCH(QString, command);
        QFETCH(QString, situation);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, written);

        QDir(m_folder->path()).mkdir("work");
        const QString working = inFolder("work/GCTemp.txt");
        const QString otherVisits =
            WriteTestFile(inFolder("visits_2016.txt"), "GC9,2016-10-01T10:00Z,Found it,\"\"\r\n");
        const QString otherWorking =
            WriteTestFile(inFolder("GCTemp_b.txt"), "\x02"
                                                    "2\x03\r\n\x02GCB,2016-09-26,10:15,Found "
                                                    "it,\x02\x03\x02\x03\x02\x03"
                                                    "1\r\n");
        Document d(m_location);
        d.Import(Visits);
        if (situation != "save as") {
            UserDialogs::Script script;
            script.ChooseFile(working);
            QVERIFY(d.files.save());
        }
        const QString before = d.list.CurrentFile();
        const QByteArray savedBytes = ContentOf(working);
        if (situation != "unchanged")
            d.list.ItemChecked(0, !d.list.IsTicked(0)); // the user changed a box
        if (situation == "save fails")
            QVERIFY(QDir(inFolder("work")).removeRecursively());

        UserDialogs::Script script;
        if (command == "drop-down")
            script.Answer(QMessageBox::Yes); // replace the open file
        if (situation != "unchanged")
            script.Answer(QMessageBox::StandardButton(answer));
        if (answer == QMessageBox::Yes && situation == "save fails")
            script.Answer(QMessageBox::Ok); // the error
        if (answer == QMessageBox::Yes && situation == "saved" && command != "quit")
            script.Answer(QMessageBox::Ok); // "Datei wurde gespeichert !"
        if (answer == QMessageBox::Yes && situation == "save as")
            script.ChooseFile(QString());
        if (command == "import" && goesOn)
            script.ChooseFile(otherVisits);

        bool wentOn = false;
        if (command == "import") {
            d.files.importVisitsFile();
            wentOn = d.list.CurrentFile() == otherVisits;
        } else if (command == "close") {
            wentOn = d.files.closeList();
            QCOMPARE(d.list.Count() == 0, wentOn);
        } else if (command == "quit") {
            wentOn = d.files.QuitAllowed();
        } else {
            d.files.openRecentFromDropDown(otherWorking);
            wentOn = d.list.CurrentFile() == otherWorking;
        }

        const int asked = command == "drop-down" ? 1 : 0;
        if (situation == "unchanged") {
            QCOMPARE(script.questions.size(), asked);
        } else {
            QCOMPARE(script.questions.value(asked).text, SaveChangesText);
            QCOMPARE(script.questions.value(asked).kind, Kind::Confirmation);
            QCOMPARE(script.questions.value(asked).defaultButton, QMessageBox::Yes);
            QCOMPARE(script.questions.value(asked).buttons,
                     QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        }
        QVERIFY2(script.answers.isEmpty(), "a question was not asked");
        QVERIFY2(script.files.isEmpty(), "a file dialog was not shown");
        QCOMPARE(wentOn, goesOn);
        if (situation != "save fails" && situation != "save as")
            QCOMPARE(ContentOf(working) != savedBytes, written);
        if (!goesOn) {
            QCOMPARE(d.list.Count(), 5);
            QCOMPARE(d.list.CurrentFile(), before);
            QVERIFY(d.list.IsModified());
            QVERIFY(d.files.SaveEnabled());
        } else if (command != "quit") {
            QVERIFY(!d.list.IsModified());
        }
        QCOMPARE(ContentOf(Visits).size(), QFileInfo(Visits).size()); // the device file is read only
    }

    // "Speichern unter" and "Export" open where the user's files are: beside the working
    // file, else in the active base folder; never on the device an import came from.
    void saveDialogsStartWhereTheFilesAre_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("baseFolder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("imported, base folder set") << "imported"
                                                   << "base"
                                                   << "base";
        QTest::newRow("imported, first run") << "imported" << QString() << QString();
        QTest::newRow("working file elsewhere") << "working"
                                                << "base"
                                                << "evening";
        QTest::newRow("working file, first run") << "working" << QString() << "evening";
    }
    void saveDialogsStartWhereTheFilesAre()
    {
        QFETCH(QString, list);
        QFETCH(QString, baseFolder);
        QFETCH(QString, expected);
        const auto folder = [this](const QString &name) { return name.isEmpty() ? name : inFolder(name); };
        QDir(m_folder->path()).mkdir("evening");
        Document d(m_location);
        d.settings.SetText(Setting::TmpGCPfad2, folder(baseFolder));
        d.Import(Visits);
        if (list == "working") {
            UserDialogs::Script script;
            script.ChooseFile(inFolder("evening/GCTemp.txt"));
            QVERIFY(d.files.saveAs());
        }
        UserDialogs::Script script;
        script.ChooseFile(QString());
        script.ChooseFile(QString());
        d.files.saveAs();
        d.files.exportUploadFile();
        QCOMPARE(script.fileDialogs.size(), 2);
        QCOMPARE(script.fileDialogs[0].title, QStringLiteral("Speichern unter"));
        QCOMPARE(script.fileDialogs[0].folder, folder(expected));
        QCOMPARE(script.fileDialogs[1].title, QStringLiteral("Export UploadGC"));
        QCOMPARE(script.fileDialogs[1].folder, folder(expected));
    }

    // Whatever is at the chosen name is asked about first, a link that leads nowhere too:
    // writing would create a file wherever it points.
    void everyTakenNameIsAskedAbout_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        for (const char *command : {"save as", "export", "export for opencaching"}) {
            QTest::addRow("%s, Abbrechen", command)
                << QString::fromLatin1(command) << int(QMessageBox::Cancel);
            QTest::addRow("%s, Ja", command) << QString::fromLatin1(command) << int(QMessageBox::Yes);
        }
    }
    void everyTakenNameIsAskedAbout()
    {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QDir(m_folder->path()).mkdir("ziel");
        const QString leadsTo = inFolder("ziel/abend.txt");
        const QString chosen = inFolder("GCUpload_2016_09_25.txt");
        QVERIFY(QFile::link(leadsTo, chosen));
        Document d(m_location);
        d.Import(Visits);
        UserDialogs::Script script;
        script.ChooseFile(chosen);
        script.Answer(QMessageBox::StandardButton(answer));
        script.Answer(QMessageBox::Ok); // the webcam photo Opencaching does not take
        if (command == "save as")
            d.files.saveAs();
        else if (command == "export")
            d.files.exportUploadFile();
        else
            d.files.exportOpencachingFile();
        QCOMPARE(script.questions[0].text,
                 QStringLiteral("Die Datei existiert schon!\rMöchtest du die Datei überschreiben ?"));
        // The user's own link in the user's own folder: written through once the user agrees.
        QCOMPARE(QFileInfo::exists(leadsTo), answer == QMessageBox::Yes);
        QVERIFY(QFileInfo(chosen).isSymLink());
    }

    // An evening exported; the device's file imported again the next evening.
    void exportedVisitsComeUnmarkedOnTheNextImport_data()
    {
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<QString>("nextEvening");
        QTest::addColumn<QString>("marks");
        QTest::addColumn<QString>("told");
        // The second visit, a "Didn't find it", is left unmarked by the type filter: it was
        // never exported.
        QTest::newRow("imported: unmarked") << true << "import" << "00000"
                                            << "4 Besuche nicht markiert: schon für geocaching.com exportiert.";
        QTest::newRow("switched off: marked as the types say") << false << "import" << "10111" << "";
        // The marks stored in a working file are the user's own.
        QTest::newRow("working file opened: its marks") << true << "open" << "10111" << "";
    }
    void exportedVisitsComeUnmarkedOnTheNextImport()
    {
        QFETCH(bool, switchOn);
        QFETCH(QString, nextEvening);
        QFETCH(QString, marks);
        QFETCH(QString, told);
        const QString working = inFolder("GCTemp.txt");
        const QString upload = inFolder("GCUpload.txt");
        {
            Document d(m_location);
            d.Import(Visits);
            UserDialogs::Script script;
            script.ChooseFile(working);
            script.ChooseFile(upload);
            QVERIFY(d.files.saveAs());
            d.files.exportUploadFile();
            QCOMPARE(script.questions.size(), 0);
            QCOMPARE(ContentOf(upload).count(",2016-09-25T"), 4);
        }
        Document d(m_location);
        d.settings.SetOn(Setting::bExportierteAuslassen, switchOn);
        QSignalSpy messages(&d.files, &FileCommands::message);
        if (nextEvening == "import") {
            d.Import(Visits);
        } else {
            UserDialogs::Script script;
            script.ChooseFile(working);
            d.files.openWorkingFile();
        }
        QString got;
        for (int i = 0; i < d.list.Count(); ++i)
            got += d.list.IsTicked(i) ? u'1' : u'0';
        QCOMPARE(got, marks);
        QCOMPARE(messages.isEmpty() ? QString() : messages.last().at(0).toString(), told);
        // Whatever was marked, the list shows what was exported, and when.
        const QString today = TodayOfExports();
        for (int i = 0; i < d.list.Count(); ++i)
            QCOMPARE(d.list.index(i, FieldNotesList::ColExported).data().toString(), i == 1 ? QString() : today);
        QVERIFY(!d.list.IsModified());

        // A tick of the user's wins: the next export writes it, and records it again.
        if (!d.list.IsTicked(0))
            d.list.ItemChecked(0, true);
        for (int i = 1; i < d.list.Count(); ++i) {
            if (d.list.IsTicked(i))
                d.list.ItemChecked(i, false);
        }
        UserDialogs::Script script;
        script.ChooseFile(inFolder("GCUpload_2.txt"));
        d.files.exportUploadFile();
        QCOMPARE(script.questions.size(), 0);
        QVERIFY(ContentOf(inFolder("GCUpload_2.txt")).startsWith(QByteArray(d.list.Entry(0).cacheCode().toLatin1() + ',')));
        QCOMPARE(ContentOf(inFolder("GCUpload_2.txt")).count(",2016-09-25T"), 1);
    }

    // The record out of use: the work goes on, and the user is told what that means.
    void aRecordOutOfUseIsToldAndStaysOutOfTheWay()
    {
        const QString dataFolder = QFileInfo(UploadRecord::DefaultPath()).absolutePath();
        QDir(dataFolder).removeRecursively();
        QDir().mkpath(QFileInfo(dataFolder).absolutePath());
        WriteTestFile(dataFolder, "kein Ordner");
        Document d(m_location);
        QSignalSpy messages(&d.files, &FileCommands::message);
        d.Import(Visits);
        QCOMPARE(d.list.MarkedCount(), 4);
        QVERIFY2(messages.last().at(0).toString().startsWith(
                     QStringLiteral("Der Exportvermerk lässt sich nicht lesen: Der Ordner")),
                 qPrintable(messages.last().at(0).toString()));

        UserDialogs::Script script;
        script.ChooseFile(inFolder("GCUpload.txt"));
        script.Answer(QMessageBox::Ok);
        d.files.exportUploadFile();
        QCOMPARE(ContentOf(inFolder("GCUpload.txt")).count(",2016-09-25T"), 4);
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].kind, Kind::Warning);
        QVERIFY2(script.questions[0].text.startsWith(QStringLiteral("Dieser Export wurde nicht vermerkt: ")),
                 qPrintable(script.questions[0].text));
        QCOMPARE(messages.last().at(0).toString(), QStringLiteral("4 Logs exportiert nach"));
    }

private:
    QString inFolder(const QString &name) const { return m_folder->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_folder;
    SettingsLocation m_location;
};

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
