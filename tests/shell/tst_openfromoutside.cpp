// A file named on the command line or handed over by a second start, opened by the real window.

#include "records/fieldnoteslist.h"
#include "records/filemessages.h"
#include "shell/mainwindow.h"
#include "shell/recentfiles.h"
#include "testfiles.h"
#include "timezones/localtime.h"
#include "ui/userdialogs.h"
#include "windowfixture.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using UserDialogs::Kind;

namespace {

// Working-file content shared by several tests. It loads as one entry, and the same bytes under
// the device-file name are refused with the wrong-format error.
const QByteArray WorkingFileBytes =
    "\x02"
    "77\x03\r\n\x02GC1,2016-09-25,10:15,Found it,\x02\x03\x02Notiz\x03\x02\x03"
    "1\r\n";

} // namespace

// Each test gets a fresh temporary folder and settings path. It opens files through
// OpenFileFromOutside on a real Window, then checks the list, the recent files and any scripted
// questions.
class TestOpenFromOutside : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    // Valid only after init() has created m_folder for the running test.
    QString inFolder(const QString &name) const { return m_folder->filePath(name); }

private slots:
    void initTestCase() { LocalTime::setUserZone(QTimeZone("Europe/Berlin")); }

    void init()
    {
        // A new folder for each test, so files from one row never serve another. Replacing the
        // pointer deletes the previous QTemporaryDir with its contents.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // The window's settings go into the folder, so RecentFiles(testSettings) at the end reads
        // only what this test wrote.
        testSettings = {inFolder("settings/Wendrix.ini")};
    }

    void opensAsTheCommandsDo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("recent"); // opened as a working file: it heads the recent files
        const QByteArray visits = ContentOf(Visits);
        // The kind follows the name. A GCTemp_ name with working-file bytes opens as a working
        // file and heads the recent files. The visits content opens as a device file under its own
        // name or another, and is not added as recent. The last row puts a UTF-8 byte-order mark
        // before the same bytes and still expects a working file.
        QTest::newRow("working file")
            << "GCTemp_a.txt" << WorkingFileBytes << int(CurrentFileKind::WorkingFile) << 1 << true;
        QTest::newRow("device file") << "geocache_visits.txt" << visits << int(CurrentFileKind::DeviceFile)
                                     << 5 << false;
        QTest::newRow("device file under another name")
            << "garmin.txt" << visits << int(CurrentFileKind::DeviceFile) << 5 << false;
        QTest::newRow("working file marker after a byte-order mark")
            << "GCTemp_b.txt"
            << "\xEF\xBB\xBF" + WorkingFileBytes << int(CurrentFileKind::WorkingFile) << 1 << true;
    }
    void opensAsTheCommandsDo()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, kind);
        QFETCH(int, count);
        QFETCH(bool, recent);
        const QString path = WriteTestFile(inFolder(name), content);
        Window w;
        UserDialogs::Script script; // nothing to ask on an empty list
        w.window->OpenFileFromOutside(path);
        // Neither a question nor a file dialog appears, because the window starts with an empty
        // list and has nothing unsaved.
        QCOMPARE(script.questions.size(), 0);
        QCOMPARE(script.fileDialogs.size(), 0);
        QCOMPARE(w.list().Count(), count);
        QCOMPARE(int(w.list().CurrentKind()), kind);
        QCOMPARE(w.list().CurrentFile(), path);
        // value(0) of an empty list is an empty string, never equal to path, so device files check
        // false here.
        QCOMPARE(RecentFiles(testSettings).value(0) == path, recent);
        QVERIFY(action(*w, "closeAction")->isEnabled());
    }

    // The device file's name decides, whatever the file holds: it is imported, and its
    // working-file lines are no visits.
    void theDeviceFileNameIsAlwaysImported()
    {
        // The upper-case name must still count as the device file, so the name is matched
        // regardless of letter case.
        const QString path = WriteTestFile(inFolder("GEOCACHE_VISITS.TXT"), WorkingFileBytes);
        Window w;
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        w.window->OpenFileFromOutside(path);
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].kind, Kind::Error);
        QCOMPARE(script.questions[0].text, WrongFormatMessage());
        QCOMPARE(w.list().Count(), 0);
    }

    void unreadableFileIsToldAndTheWindowStays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::newRow("missing") << "fehlt.txt" << false;
        QTest::newRow("missing device file") << "geocache_visits.txt" << false;
        QTest::newRow("a folder") << "Ordner" << true;
    }
    void unreadableFileIsToldAndTheWindowStays()
    {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        const QString path = inFolder(name);
        // A folder at the path cannot be read as a file; the other rows leave the path absent.
        if (folder)
            QVERIFY(QDir().mkpath(path));
        Window w;
        import(w);
        // Visits is imported (five entries) and the first row's box is clicked to make the list
        // modified. A failed open must then neither ask about the changes nor lose them.
        clickBox(w.window->ListView(), 0);
        QVERIFY(w.list().IsModified());
        UserDialogs::Script script;
        script.Answer(QMessageBox::Ok);
        w.window->OpenFileFromOutside(path);
        // Only the message: no question about the unsaved changes for a file that cannot be read.
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].kind, Kind::Error);
        // The error must name the path; the full text is printed on failure.
        QVERIFY2(script.questions[0].text.contains(path), qPrintable(script.questions[0].text));
        QVERIFY(w.window->isVisible());
        QCOMPARE(w.list().Count(), 5);
        QCOMPARE(w.list().CurrentFile(), Visits);
        QVERIFY(w.list().IsModified());
    }

    void deviceFileAsksAboutUnsavedChangesFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("imported");
        // Cancel keeps the five modified entries; No drops them without saving, and the one-line
        // file replaces them unmodified.
        QTest::newRow("cancel keeps the list") << int(QMessageBox::Cancel) << false;
        QTest::newRow("no imports without saving") << int(QMessageBox::No) << true;
    }
    void deviceFileAsksAboutUnsavedChangesFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, imported);
        // other.txt is not named like a working file, so it is opened the device-file way; its
        // single line gives one entry.
        const QString other = WriteTestFile(inFolder("other.txt"), "GC9,2016-10-01T10:00Z,Found it,\"\"\r\n");
        Window w;
        import(w);
        clickBox(w.window->ListView(), 0);
        UserDialogs::Script script;
        script.Answer(QMessageBox::StandardButton(answer));
        w.window->OpenFileFromOutside(other);
        QCOMPARE(script.questions.size(), 1);
        QCOMPARE(script.questions[0].text, SaveChangesQuestion());
        // Yes, No and Cancel are offered; no file dialog opens, since neither scripted answer
        // saves.
        QCOMPARE(script.questions[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(script.fileDialogs.size(), 0);
        QCOMPARE(w.list().Count(), imported ? 1 : 5);
        QCOMPARE(w.list().CurrentFile(), imported ? other : Visits);
        QCOMPARE(w.list().IsModified(), !imported);
    }

    // "Öffnen" adds a working file's entries to the list and asks nothing; so does a working file
    // from outside, and the changes stay unsaved.
    void workingFileAsksThenMergesLikeTheOpenCommand()
    {
        const QString path = WriteTestFile(inFolder("GCTemp_a.txt"), WorkingFileBytes);
        Window w;
        import(w);
        clickBox(w.window->ListView(), 0);
        UserDialogs::Script script;
        script.Answer(QMessageBox::Yes); // add its entries to the open ones
        w.window->OpenFileFromOutside(path);
        QCOMPARE(script.questions.size(), 1);
        // The question begins with the number of open entries, five from the import.
        QVERIFY(script.questions[0].text.startsWith("Es sind schon 5 Einträge geöffnet."));
        // Merged, 5 + 1 = 6; the working file becomes current while IsModified stays true.
        QCOMPARE(w.list().Count(), 6);
        QCOMPARE(w.list().CurrentFile(), path);
        QVERIFY(w.list().IsModified());
    }

    // The first open runs in its own scope so its Script is gone, questions and all, before the
    // second is set up. Opening the current file again then asks nothing and does not add its
    // entry twice.
    void theOpenFileAgainChangesNothing()
    {
        const QString path = WriteTestFile(inFolder("GCTemp_a.txt"), WorkingFileBytes);
        Window w;
        {
            UserDialogs::Script script;
            w.window->OpenFileFromOutside(path);
        }
        UserDialogs::Script script;
        w.window->OpenFileFromOutside(path);
        QCOMPARE(script.questions.size(), 0);
        QCOMPARE(w.list().Count(), 1);
    }
};

QTEST_MAIN(TestOpenFromOutside)
#include "tst_openfromoutside.moc"
