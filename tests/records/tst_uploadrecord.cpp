// The upload record on a scratch database: what it keeps, for which site, and how it stays
// out of the way when it cannot be used.

#include "records/fieldnoteslist.h"
#include "records/uploadrecord.h"
#include "testfiles.h"
#include "timezones/localtime.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// 20:15 UTC; the tooltip test shows it as 22:15 in the Berlin zone.
const QDateTime Evening(QDate(2016, 9, 25), QTime(20, 15), Qt::UTC);
// The next day at 21:00 UTC, shown as 23:00 in Berlin; it is always the later of the two times.
const QDateTime NextEvening(QDate(2016, 9, 26), QTime(21, 0), Qt::UTC);

// Three visits as the device gives them; the code of the second in small letters.
void fill(FieldNotesList &list)
{
    // Entry 0 gets only geocaching exports in most tests, entry 1 carries the lower-case code, and
    // entry 2 is used where two different visits are needed.
    std::vector<FieldNote> entries;
    entries.push_back(DeviceEntry("GC1AAA", "2016-09-25", "10:15", "Found it", true));
    entries.push_back(DeviceEntry("oc2bbb", "2016-09-25", "11:40", "Didn't find it", true));
    entries.push_back(DeviceEntry("GC3CCC", "2016-09-25", "12:30", "Write note", true));
    list.ReplaceEntries(std::move(entries));
}

// Returns the permission bits of the path, setuid, setgid and sticky included, so a file for the
// owner alone reads 0600; -1 when stat fails.
int modeOf(const QString &path)
{
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

// Each test gets a fresh temporary folder and record path from init, so no record carries over
// from one test to the next.
class TestUploadRecord : public QObject
{
    Q_OBJECT

private slots:
    // Berlin is set once for all tests; only the tooltip texts depend on it.
    void initTestCase() { LocalTime::setUserZone(QTimeZone("Europe/Berlin")); }

    void init()
    {
        // Replacing the pointer removes the previous test's folder and makes a new one.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        // The two subfolders do not exist yet: the record must create them, as this test's first
        // Add shows.
        m_path = m_folder->filePath("Daten/Wendrix/Exportiert.sqlite");
        // init runs before every test and fills the same member list again each time.
        fill(m_list);
    }

    void keepsEachSiteApart()
    {
        UploadRecord record(m_path);
        // Geocaching gets entries 0 and 2, Opencaching 1 and 2, so three visits are recorded and
        // only entry 2 carries both sites.
        QCOMPARE(record.Add(UploadSite::Geocaching, m_list, {0, 2}, m_folder->filePath("GCUpload.txt"), Evening),
                 QString());
        QCOMPARE(record.Add(UploadSite::Opencaching, m_list, {1, 2}, m_folder->filePath("OCUpload.txt"),
                            NextEvening),
                 QString());

        // Read by another record, as the command line reads what the window wrote.
        UploadRecord other(m_path);
        // Starting from a non-empty text proves that Read clears the problem when all goes well.
        QString problem = QStringLiteral("unset");
        const ExportedVisits visits = other.Read(&problem);
        QCOMPARE(problem, QString());
        QCOMPARE(visits.size(), 3);
        // A visit key is the code with the time in the upload form, here GC1AAA at
        // 2016-09-25T10:15Z.
        const ExportedVisit first = visits.value(VisitKeyOf(u"GC1AAA", u"2016-09-25T10:15Z"));
        QCOMPARE(first.geocaching, Evening);
        QVERIFY(!first.opencaching.isValid());
        // Looked up in capitals, whatever the device wrote.
        QCOMPARE(VisitKeyOf(m_list.Entry(1)), VisitKeyOf(u"OC2BBB", u"2016-09-25T11:40Z"));
        const ExportedVisit second = visits.value(VisitKeyOf(m_list.Entry(1)));
        QVERIFY(!second.geocaching.isValid());
        QCOMPARE(second.opencaching, NextEvening);
        const ExportedVisit third = visits.value(VisitKeyOf(m_list.Entry(2)));
        QCOMPARE(third.geocaching, Evening);
        QCOMPARE(third.opencaching, NextEvening);
        // Latest is the later of the two site times, NextEvening here.
        QCOMPARE(third.Latest(), NextEvening);

        // What else each row holds: the type and the file, for whoever looks into it.
        {
            // A separate named connection; the block ends before removeDatabase so that look and
            // query no longer exist when the connection is removed.
            QSqlDatabase look = QSqlDatabase::addDatabase("QSQLITE", "look");
            look.setDatabaseName(m_path);
            QVERIFY(look.open());
            QSqlQuery query(look);
            // The stored code is in capitals and the site is written as the lower-case word
            // opencaching.
            QVERIFY(query.exec("SELECT type, file FROM uploads WHERE site = 'opencaching' AND code = 'OC2BBB'"));
            QVERIFY(query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("Didn't find it"));
            QCOMPARE(query.value(1).toString(), m_folder->filePath("OCUpload.txt"));
        }
        QSqlDatabase::removeDatabase("look");
    }

    void aLogExportedAgainIsRecordedAgain()
    {
        UploadRecord record(m_path);
        // Two exports of the same visit to the same site keep one row with the later time, not two
        // rows.
        QCOMPARE(record.Add(UploadSite::Geocaching, m_list, {0}, "a.txt", Evening), QString());
        QCOMPARE(record.Add(UploadSite::Geocaching, m_list, {0}, "b.txt", NextEvening), QString());
        const ExportedVisits visits = record.Read(nullptr);
        QCOMPARE(visits.size(), 1);
        QCOMPARE(visits.value(VisitKeyOf(m_list.Entry(0))).geocaching, NextEvening);
    }

    // A log uploaded as a draft keeps that through a later file export of it; one exported
    // only has no upload.
    void anUploadOutlivesALaterExport()
    {
        UploadRecord record(m_path);
        // Entry 0 is first uploaded as a draft, then exported to a file together with entry 2.
        QCOMPARE(record.AddUploaded({RecordedLogOf(m_list.Entry(0))}, "GCUpload.txt", Evening), QString());
        QCOMPARE(record.Add(UploadSite::Geocaching, m_list, {0, 2}, "b.txt", NextEvening), QString());
        const ExportedVisits visits = record.Read(nullptr);
        const ExportedVisit uploaded = visits.value(VisitKeyOf(m_list.Entry(0)));
        QCOMPARE(uploaded.uploaded, Evening);
        QCOMPARE(uploaded.geocaching, NextEvening);
        QVERIFY(!visits.value(VisitKeyOf(m_list.Entry(2))).uploaded.isValid());
        // The upload wins the column text although the export is later: hochgeladen with the
        // upload date, 2016-09-25.
        QCOMPARE(ExportedColumnText(uploaded), QStringLiteral("hochgeladen 2016-09-25"));
        // Entry 2 was only exported, so only the export date is shown.
        QCOMPARE(ExportedColumnText(visits.value(VisitKeyOf(m_list.Entry(2)))), QStringLiteral("2016-09-26"));
    }

    // A record written before uploads were kept is read and written on, its rows as they were.
    void aRecordWithoutUploadsGainsThem()
    {
        // The test makes the folder itself here, as it writes the old table before any record
        // exists.
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        {
            QSqlDatabase old = QSqlDatabase::addDatabase("QSQLITE", "old");
            old.setDatabaseName(m_path);
            QVERIFY(old.open());
            QSqlQuery query(old);
            // The old table has the same key of site, code and visit but no column for uploads.
            QVERIFY(query.exec("CREATE TABLE uploads (site TEXT NOT NULL, code TEXT NOT NULL, visit TEXT NOT "
                               "NULL, type TEXT NOT NULL, exported INTEGER NOT NULL, file TEXT NOT NULL, "
                               "PRIMARY KEY (site, code, visit))"));
            // The export time is stored as whole seconds since the epoch.
            QVERIFY(query.exec(QStringLiteral("INSERT INTO uploads VALUES ('geocaching', 'GC1AAA', "
                                              "'2016-09-25T10:15Z', 'Found it', %1, 'a.txt')")
                                   .arg(Evening.toSecsSinceEpoch())));
            // The connection is closed and removed before the record opens the same file.
            old.close();
        }
        QSqlDatabase::removeDatabase("old");
        UploadRecord record(m_path);
        QString problem;
        // The old row is read as it was, and no problem is reported for the missing upload column.
        QCOMPARE(record.Read(&problem).value(VisitKeyOf(m_list.Entry(0))).geocaching, Evening);
        QCOMPARE(problem, QString());
        QCOMPARE(record.AddUploaded({RecordedLogOf(m_list.Entry(2))}, "c.txt", NextEvening), QString());
        const ExportedVisits visits = record.Read(nullptr);
        // The old row and the new upload row make two visits; the old one still has no upload
        // time.
        QCOMPARE(visits.size(), 2);
        QVERIFY(!visits.value(VisitKeyOf(m_list.Entry(0))).uploaded.isValid());
        QCOMPARE(visits.value(VisitKeyOf(m_list.Entry(2))).uploaded, NextEvening);
    }

    void isTheUsersAlone()
    {
        UploadRecord record(m_path);
        QCOMPARE(record.Add(UploadSite::Geocaching, m_list, {0}, "a.txt", Evening), QString());
        // Read and write for the owner only, on the file as well as on the folder the record
        // created.
        QCOMPARE(modeOf(m_path), 0600);
        QCOMPARE(modeOf(QFileInfo(m_path).absolutePath()), 0700);
    }

    void aDamagedRecordIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Plain text, repeated a hundred times so the file is not tiny.
        QTest::newRow("no database") << QByteArray("Einkaufsliste\nBrot\nMilch\n").repeated(100);
        QByteArray header("SQLite format 3");
        header.append('\0');
        // Begins with the 16-byte header string every SQLite file starts with, then breaks off
        // with 200 0xFF bytes.
        QTest::newRow("cut-off database") << header + QByteArray(200, '\xff');
    }
    void aDamagedRecordIsSetAside()
    {
        QFETCH(QByteArray, content);
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        WriteTestFile(m_path, content);

        UploadRecord record(m_path);
        QString problem;
        // Read gives nothing and a problem that names where the damaged file now lies.
        QVERIFY(record.Read(&problem).isEmpty());
        QVERIFY2(problem.startsWith(QStringLiteral("Der Exportvermerk war beschädigt; er liegt nun unter \"")),
                 qPrintable(problem));
        const QStringList aside =
            QDir(QFileInfo(m_path).absolutePath()).entryList({"Exportiert.sqlite.beschaedigt-*"}, QDir::Files);
        // Exactly one copy is set aside, under the record's name followed by beschaedigt- and
        // more.
        QCOMPARE(aside.size(), 1);
        QVERIFY(problem.contains(aside[0]));
        // Nothing of it is lost, and a new record is begun at once.
        QCOMPARE(ContentOf(QFileInfo(m_path).absoluteDir().filePath(aside[0])), content);
        // The next Add starts a new record in the old place at once.
        QCOMPARE(record.Add(UploadSite::Geocaching, m_list, {0}, "a.txt", Evening), QString());
        QCOMPARE(record.Read(&problem).size(), 1);
        // A problem that Read set earlier is cleared again once the record reads well.
        QCOMPARE(problem, QString());
    }

    void aDamagedRecordFoundOnExportIsToldAndBegunAnew()
    {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        WriteTestFile(m_path, "kein SQLite");
        UploadRecord record(m_path);
        // The export is still recorded in the new record, even though Add returns a message.
        const QString told = record.Add(UploadSite::Geocaching, m_list, {0, 2}, "a.txt", Evening);
        QVERIFY2(told.startsWith(QStringLiteral("Der Exportvermerk war beschädigt")), qPrintable(told));
        // Both entries of this Add are there, so a non-empty return does not mean nothing was
        // kept.
        QCOMPARE(record.Read(nullptr).size(), 2);
    }

    // The other program holds the record while it writes: the export is told it was not
    // recorded, and the record is used again once the other is done.
    void aLockedRecordIsTold()
    {
        UploadRecord first(m_path);
        QCOMPARE(first.Add(UploadSite::Geocaching, m_list, {0}, "a.txt", Evening), QString());
        {
            // The block ends before removeDatabase, so the connection and lock are gone when it is
            // removed.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
            other.setDatabaseName(m_path);
            QVERIFY(other.open());
            QSqlQuery lock(other);
            // Another connection holds the file exclusively until the rollback.
            QVERIFY(lock.exec("BEGIN EXCLUSIVE"));

            UploadRecord record(m_path, 100);
            const QString told = record.Add(UploadSite::Geocaching, m_list, {1}, "b.txt", NextEvening);
            QCOMPARE(told, QStringLiteral("Dieser Export wurde nicht vermerkt: Ein anderes Wendrix hält den "
                                          "Exportvermerk gerade fest. Die Datei ist geschrieben; beim nächsten "
                                          "Import sind diese Besuche wieder markiert."));
            QString problem;
            QVERIFY(record.Read(&problem).isEmpty());
            QCOMPARE(problem, QStringLiteral("Der Exportvermerk lässt sich nicht lesen: Ein anderes Wendrix hält "
                                             "den Exportvermerk gerade fest."));
            QVERIFY(lock.exec("ROLLBACK"));
            // After the rollback the same record writes again; Read then finds entry 0 from the
            // first record and entry 1 from this one.
            QCOMPARE(record.Add(UploadSite::Geocaching, m_list, {1}, "b.txt", NextEvening), QString());
            QCOMPARE(record.Read(&problem).size(), 2);
        }
        QSqlDatabase::removeDatabase("other");
        // Nothing was set aside: a locked record is no damaged one.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList({"*beschaedigt*"}), QStringList());
    }

    void anUnusableDataFolderIsTold_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::newRow("a file where the folder belongs") << "file";
        QTest::newRow("a folder the user may not write to") << "read-only";
    }
    void anUnusableDataFolderIsTold()
    {
        QFETCH(QString, situation);
        // The record's folder, Daten/Wendrix inside the temporary folder.
        const QString folder = QFileInfo(m_path).absolutePath();
        if (situation == QLatin1String("file")) {
            QDir().mkpath(QFileInfo(folder).absolutePath());
            // A file sits where the record's folder should be, so the folder cannot be made.
            WriteTestFile(folder, "kein Ordner");
        } else {
            // Root writes anywhere.
            if (::geteuid() == 0)
                QSKIP("root may write into any folder");
            QDir().mkpath(folder);
            // Owner may read and enter but not write.
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        }
        UploadRecord record(m_path);
        const QString told = record.Add(UploadSite::Geocaching, m_list, {0}, "a.txt", Evening);
        // Both parts of the message are fixed; what lies between them may differ with the cause.
        QVERIFY2(told.startsWith(QStringLiteral("Dieser Export wurde nicht vermerkt: ")), qPrintable(told));
        QVERIFY2(told.endsWith(QStringLiteral(" Die Datei ist geschrieben; beim nächsten Import sind diese Besuche "
                                              "wieder markiert.")),
                 qPrintable(told));
        QString problem;
        QVERIFY(record.Read(&problem).isEmpty());
        QVERIFY2(problem.startsWith(QStringLiteral("Der Exportvermerk lässt sich nicht lesen: ")),
                 qPrintable(problem));
        // Gives back the owner write permission that the read-only case took away.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void theTooltipNamesSitesAndTimes()
    {
        // No times give no tooltip at all.
        QCOMPARE(ExportedTooltip({}), QString());
        // Local time of the user's zone: 20:15 UTC is 22:15 in Berlin in September.
        QCOMPARE(ExportedTooltip({Evening, {}, {}}),
                 QStringLiteral("Exportiert für geocaching.com am 25.09.2016 um 22:15"));
        // The braces give the geocaching, opencaching and upload times in that order; one line per
        // time that is set.
        QCOMPARE(ExportedTooltip({Evening, NextEvening, {}}),
                 QStringLiteral("Exportiert für geocaching.com am 25.09.2016 um 22:15\n"
                                "Exportiert für opencaching.de am 26.09.2016 um 23:00"));
        // An upload gets its own line, even at the same time as an export.
        QCOMPARE(ExportedTooltip({Evening, {}, Evening}),
                 QStringLiteral("Exportiert für geocaching.com am 25.09.2016 um 22:15\n"
                                "Als Entwurf hochgeladen zu geocaching.com am 25.09.2016 um 22:15"));
    }

private:
    // Held by pointer so init can make a new folder for each test.
    std::unique_ptr<QTemporaryDir> m_folder;
    // The record file inside m_folder, two folders below it.
    QString m_path;
    // The three visits from fill, read by index in every test.
    FieldNotesList m_list;
};

QTEST_GUILESS_MAIN(TestUploadRecord)
#include "tst_uploadrecord.moc"
