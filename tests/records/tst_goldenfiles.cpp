// Golden folders: each folder of fixtures/golden holds an input (a device visits file or
// a working file), the templates, a settings file and the files the program must write
// from them, byte for byte.

#include "compose/templates.h"
#include "records/composition.h"
#include "records/fieldnoteslist.h"
#include "records/visitsfile.h"
#include "records/workingfile.h"
#include "testfiles.h"
#include "timezones/localtime.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Golden = QStringLiteral(WENDRIX_TEST_FIXTURES "/golden");

} // namespace

class TestGoldenFiles : public QObject
{
    Q_OBJECT

private slots:
    void cleanupTestCase() { LocalTime::resetUserZone(); }

    void writesWhatTheFolderExpects_data()
    {
        QTest::addColumn<QString>("folder");
        const QStringList folders = QDir(Golden).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY(!folders.isEmpty());
        for (const QString &folder : folders)
            QTest::newRow(qPrintable(folder)) << QDir(Golden).filePath(folder);
    }
    void writesWhatTheFolderExpects()
    {
        QFETCH(QString, folder);
        const QDir in(folder);
        // settings.ini: zone (IANA name) and number (the running number, when the input has none).
        const QSettings settings(in.filePath("settings.ini"), QSettings::IniFormat);
        LocalTime::setUserZone(QTimeZone(settings.value("zone", "UTC").toByteArray()));

        FieldNotesList list;
        list.SetRunningNumber(settings.value("number", 0).toInt());
        QCOMPARE(OpenFieldNotesFile(list, in.filePath("input.txt")).error, QString());

        const TemplateFileText found = ReadTemplateFile(in.filePath("found.tmpl"));
        const TemplateFileText notFound = ReadTemplateFile(in.filePath("notfound.tmpl"));
        QCOMPARE(found.error, QString());
        QCOMPARE(notFound.error, QString());

        QTemporaryDir out;
        QCOMPARE(SaveWorkingFile(list, out.filePath("GCTemp.txt")), QString());
        QCOMPARE(ContentOf(out.filePath("GCTemp.txt")), ContentOf(in.filePath("expected-GCTemp.txt")));
        QCOMPARE(ExportUploadFile(list, {found.text, notFound.text}, out.filePath("GCUpload.txt")),
                 QString());
        QCOMPARE(ContentOf(out.filePath("GCUpload.txt")), ContentOf(in.filePath("expected-GCUpload.txt")));

        // The working file written loads back to the same file and the same upload.
        FieldNotesList reopened;
        QCOMPARE(LoadWorkingFile(reopened, out.filePath("GCTemp.txt")), QString());
        QCOMPARE(SaveWorkingFile(reopened, out.filePath("again.txt")), QString());
        QCOMPARE(ContentOf(out.filePath("again.txt")), ContentOf(in.filePath("expected-GCTemp.txt")));
        QCOMPARE(ExportUploadFile(reopened, {found.text, notFound.text}, out.filePath("again-upload.txt")),
                 QString());
        QCOMPARE(ContentOf(out.filePath("again-upload.txt")),
                 ContentOf(in.filePath("expected-GCUpload.txt")));
    }
};

QTEST_GUILESS_MAIN(TestGoldenFiles)
#include "tst_goldenfiles.moc"
